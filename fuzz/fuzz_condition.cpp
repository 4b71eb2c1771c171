// The condition language of filters and of the local SQL WHERE part. What
// compiles must be an SQLite expression that prepares and runs over a table
// of every field type, with one bound value per "?"; what does not compile
// must name a position inside the text.

#include "FuzzSupport.h"

#include "catalogue/Condition.h"
#include "catalogue/Sqlite.h"
#include "catalogue/TableError.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <sqlite3.h>

#include <cmath>

namespace {

// Fields of the AutoInc, String, Boolean, Integer, Currency, Float, Date, Time and Memo types,
// plus names that must be quoted in SQL (an umlaut, quotes and brackets, a leading digit), so
// compiled conditions are tried against awkward identifiers.
const QList<FieldDef> &fields()
{
    // Built once per process; the compiler and the scratch table both take their columns from this
    // list, so the two always agree.
    static const QList<FieldDef> list = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0, false},
        {QStringLiteral("Name"), FieldType::String, 40, false},
        {QStringLiteral("Straße"), FieldType::String, 40, false},
        {QStringLiteral("Selected"), FieldType::Boolean, 0, false},
        {QStringLiteral("Anzahl"), FieldType::Integer, 0, false},
        {QStringLiteral("Betrag"), FieldType::Currency, 0, false},
        {QStringLiteral("Wert"), FieldType::Float, 0, false},
        {QStringLiteral("Geburtstag"), FieldType::Date, 0, false},
        {QStringLiteral("Uhrzeit"), FieldType::Time, 0, false},
        {QStringLiteral("Notiz"), FieldType::Memo, 0, false},
        {QStringLiteral("Feld \"x\" [1]"), FieldType::String, 10, false},
        {QStringLiteral("1st"), FieldType::String, 10, false},
    };
    return list;
}

SqliteConnection &database()
{
    // Opened once and kept for the whole process; CREATE IF NOT EXISTS followed by DELETE lets a
    // scratch file from an earlier run be reused with exactly the two rows below.
    static SqliteConnection *db = [] {
        auto *c = new SqliteConnection;
        c->open(fuzz::scratchFolder() + QStringLiteral("condition.sqlite"), true);
        QStringList columns;
        for (const FieldDef &f : fields())
            columns << QuoteIdentifier(f.name);
        c->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS data (%1)").arg(columns.join(u',')));
        c->exec(QStringLiteral("DELETE FROM data"));
        // One row with a value in every column and one that is all NULL, so each condition runs
        // over filled and empty values; each row has twelve values, one per entry of fields().
        c->exec(QStringLiteral("INSERT INTO data VALUES (1,'Müller','Hauptstr. 1',1,5,12345,"
                               "2.5,'2001-02-03','12:30:00','x',NULL,'a')"));
        c->exec(QStringLiteral("INSERT INTO data VALUES (2,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
                               "NULL,NULL,NULL,NULL)"));
        return c;
    }();
    return *db;
}

// Reads N from " an Position N: " and requires 1+offset ≤ N ≤ length+1+offset; with a text of 5
// characters and offset 20, 21 to 26 pass, 26 being just past the end.
void checkPosition(const QString &message, qsizetype length, int offset)
{
    static const QRegularExpression position(QStringLiteral(" an Position (-?\\d+): "));
    const QRegularExpressionMatch m = position.match(message);
    FUZZ_CHECK(m.hasMatch(), message);
    const qint64 pos = m.captured(1).toLongLong();
    FUZZ_CHECK(pos >= 1 + offset && pos <= length + 1 + offset, message);
}

// Prepares the statement twice: through the raw SQLite API to compare its "?" count with the
// params list, then through SqliteStatement to bind each value at its 1-based index and step once;
// a TableError there fails the run.
void checkCompiled(const CompiledCondition &c)
{
    SqliteConnection &db = database();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM data WHERE ") + c.sql;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &raw, nullptr);
    FUZZ_CHECK(rc == SQLITE_OK,
               sql + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errmsg(db.handle())));
    const int wanted = sqlite3_bind_parameter_count(raw);
    sqlite3_finalize(raw);
    FUZZ_CHECK(wanted == c.params.size(), sql);
    try {
        SqliteStatement st = db.prepare(sql);
        for (int i = 0; i < c.params.size(); ++i)
            st.bind(i + 1, c.params.at(i));
        FUZZ_CHECK(st.step(), sql);
    } catch (const TableError &e) {
        fuzz::fail("compiled condition does not run", sql + QLatin1Char('\n') + e.message());
    }
}

// Starts a scan at every single quote, also at quotes inside earlier constants; a returned value,
// with each quote doubled again, must equal the text between the quotes, e.g. 'a''b' gives a'b and
// end 6.
void checkQuotedConstants(const QString &text, int offset)
{
    for (qsizetype start = text.indexOf(u'\''); start >= 0 && start < text.size();
         start = text.indexOf(u'\'', start + 1)) {
        qsizetype end = -1;
        try {
            const QString value =
                ScanQuotedConstant(text, start, &end, ConditionDialect::Sql, offset);
            FUZZ_CHECK(end > start + 1 && end <= text.size() && text.at(end - 1) == u'\'', text);
            QString quoted = value;
            quoted.replace(QLatin1String("'"), QLatin1String("''"));
            FUZZ_CHECK(text.mid(start + 1, end - start - 2) == quoted, text);
        } catch (const TableError &e) {
            // Only a constant without a closing quote is refused: every quote
            // after the opening one comes in doubled pairs.
            qsizetype i = start + 1;
            // Walks on as the scanner would: a doubled quote is two characters of content, a
            // single one would close. For 'ab''c the walk reaches the end, so refusing it is
            // right.
            while (i < text.size() &&
                   (text.at(i) != u'\'' || (i + 1 < text.size() && text.at(i + 1) == u'\'')))
                i += text.at(i) == u'\'' ? 2 : 1;
            FUZZ_CHECK(i >= text.size(), e.message());
            checkPosition(e.message(), text.size(), offset);
        }
    }
}

// Only a reported success is checked: it must come with a finite number, a valid date or a valid
// time; the boolean result is not looked at.
void checkValueParsers(const QString &text)
{
    bool b = false;
    ParseBooleanText(text, &b);
    double d = 0;
    if (ParseNumberText(text, &d))
        FUZZ_CHECK(std::isfinite(d), text);
    QDate date;
    if (ParseDateText(text, &date))
        FUZZ_CHECK(date.isValid(), text);
    QTime time;
    if (ParseTimeText(text, &time))
        FUZZ_CHECK(time.isValid(), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    fuzz::ensureApplication();
    // Bit 0 of the first byte picks the dialect and bit 1 an offset of 20 that every reported
    // position must carry; the remaining bytes are the condition text.
    const ConditionDialect dialect =
        (data[0] & 1) ? ConditionDialect::Sql : ConditionDialect::Filter;
    const int offset = (data[0] & 2) ? 20 : 0;
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));
    try {
        // Either the text compiles and must run, or the TableError must name a position inside it,
        // shifted by the offset.
        checkCompiled(CompileCondition(text, dialect, fields(), offset));
    } catch (const TableError &e) {
        checkPosition(e.message(), text.size(), offset);
    }
    // Runs whether or not the condition compiled.
    checkQuotedConstants(text, offset);
    if (size < 200)
        checkValueParsers(text);
    return 0;
}
