/*
 * Carries out one UPDATE statement of a fixed shape on a table file in the data folder. A regular
 * expression takes the table and field names, and the value and optional WHERE are scanned by
 * hand. The field is looked up in the schema SQLite reports, the condition is compiled by
 * CompileCondition, and a parameterised UPDATE on the table "data" is run. It returns the number
 * of changed rows; every fault is thrown as TableError, with syntax faults giving a position
 * counted from 1.
 */
#include "LocalSql.h"

#include "Condition.h"
#include "Sqlite.h"
#include "Table.h"
#include "TableError.h"
#include "util/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

[[noreturn]] void sqlError(int pos, const QString &detail)
{
    throw TableError(
        QStringLiteral("Fehler in der SQL-Anweisung an Position %1: %2").arg(pos).arg(detail));
}

} // namespace

int ExecuteLocalSql(const QString &dataFolder, const QString &statement)
{
    // Each name has three alternative groups, of which exactly one captures, so joining all three
    // later yields the one that matched. For example, UPDATE 'Adr' SET [Ort] = sets group 1 to Adr
    // and group 5 to Ort.
    static const QRegularExpression head(
        QStringLiteral("^\\s*UPDATE\\s+(?:'([^']*)'|\"([^\"]*)\"|([^\\s'\"]+))\\s+SET\\s+"
                       "(?:\"([^\"]+)\"|\\[([^\\]]+)\\]|([\\w]+))\\s*=\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = head.match(statement);
    if (!m.hasMatch())
        sqlError(1, QStringLiteral("erwartet wird UPDATE 'Tabelle.DB' SET Feld = Wert [WHERE …]"));
    QString file = m.captured(1) + m.captured(2) + m.captured(3);
    const QString fieldName = m.captured(4) + m.captured(5) + m.captured(6);
    // Only an empty quoted name such as '' can get here.
    if (file.isEmpty())
        sqlError(m.capturedStart(1) + 1, QStringLiteral("Tabellenname fehlt"));
    // A name without a suffix gets ".DB": Adressen becomes Adressen.DB, while Adr.txt is kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".DB");

    // The value: quoted text, a number or NULL.
    qsizetype i = m.capturedEnd(0);
    const int valuePos = int(i) + 1;
    QString valueText;
    bool isNull = false;
    // A quoted value may hold blanks and doubled quotes; i is moved just past the closing quote.
    if (i < statement.size() && statement.at(i) == u'\'') {
        valueText = ScanQuotedConstant(statement, i, &i, ConditionDialect::Sql);
    } else {
        // An unquoted value runs to the next blank, so 12.5 and NULL in any letter case are whole
        // values; NULL is stored as no value at all.
        const qsizetype start = i;
        while (i < statement.size() && !statement.at(i).isSpace())
            ++i;
        valueText = statement.mid(start, i - start);
        if (valueText.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            isNull = true;
            valueText.clear();
        } else if (valueText.isEmpty()) {
            sqlError(valuePos, QStringLiteral("Wert erwartet"));
        }
    }
    while (i < statement.size() && statement.at(i).isSpace())
        ++i;
    QString where;
    int whereOffset = 0;
    if (i < statement.size()) {
        // Anything after the value must be WHERE followed by a blank or the end, so WHEREX is
        // refused.
        if (statement.mid(i, 5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) != 0 ||
            (i + 5 < statement.size() && !statement.at(i + 5).isSpace()))
            sqlError(int(i) + 1, QStringLiteral("WHERE erwartet"));
        // whereOffset makes condition positions count within the whole statement. In UPDATE T SET
        // F = 1 WHERE A = 2, WHERE starts at index 19, so the offset is 24; A is the 2nd character
        // of the condition text and is reported as 26, its position in the statement.
        whereOffset = int(i) + 5;
        where = statement.mid(i + 5);
    }

    // The file name is matched without regard to letter case.
    const QString path = FindFileNoCase(dataFolder, file);
    if (!QFileInfo::exists(path))
        throw TableError(
            QStringLiteral("Die Tabelle %1 gibt es nicht.").arg(QDir::toNativeSeparators(path)));
    SqliteConnection db;
    db.open(path, false);
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    ReadTableSchema(db, path, &fields, &indexes);
    const auto target = std::find_if(fields.begin(), fields.end(), [&](const FieldDef &f) {
        return f.name.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    // The two groups that did not match give -1 each, so the sum plus 3 is the field's start plus
    // 1. A field at index 13 is reported as 13 - 1 - 1 + 3 = 14.
    if (target == fields.end())
        sqlError(m.capturedStart(4) + m.capturedStart(5) + m.capturedStart(6) + 3,
                 QStringLiteral("unbekanntes Feld „%1“").arg(fieldName));
    if (target->type == FieldType::AutoInc)
        throw TableError(
            QStringLiteral("Das Zählerfeld „%1“ kann nicht geändert werden.").arg(target->name));
    // Text is converted the same way the table's text setters convert it; an empty QVariant binds
    // as SQL NULL.
    const QVariant value = isNull ? QVariant() : Table::storedFromText(*target, valueText);

    CompiledCondition cond;
    // Without WHERE every row is updated; a WHERE with only blanks after it is refused.
    if (!where.trimmed().isEmpty())
        cond = CompileCondition(where, ConditionDialect::Sql, fields, whereOffset);
    else if (!where.isNull())
        sqlError(whereOffset + 1, QStringLiteral("Bedingung fehlt"));
    // The value is parameter 1, and the condition's parameters follow from 2 on in their order.
    QString sql = QStringLiteral("UPDATE data SET %1 = ?").arg(QuoteIdentifier(target->name));
    if (!cond.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.sql;
    SqliteStatement st = db.prepare(sql);
    st.bind(1, value);
    for (int p = 0; p < cond.params.size(); ++p)
        st.bind(p + 2, cond.params.at(p));
    st.exec();
    // The count is the rows changed by this one UPDATE.
    return db.changes();
}
