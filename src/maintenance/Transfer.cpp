/*
 * Supports copying the records of one database into another. MappableFields builds the choices for
 * the mapping rows from field definition lines, and HalfEvenPercent with TransferStatusText format
 * the progress. TransferRecords first checks every mapping, then builds its copy list: positions 1
 * to 8, cut to the size of both tables, followed by the caller's mappings, so a later entry
 * overwrites an earlier one. Each source record becomes one INSERT of all non-key columns inside a
 * single StoreWriter transaction, and afterwards the target is refreshed.
 */
#include "maintenance/Transfer.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "maintenance/StoreWriter.h"
#include "util/Words.h"

#include <vector>

QList<TransferField> MappableFields(const QStringList &definitionLines)
{
    QList<TransferField> out;
    for (int i = 9; i < definitionLines.size(); ++i) {
        const QString &line = definitionLines.at(i);
        const QString name = FieldAt(line, 1);
        if (name.isEmpty())
            continue; // a blank line defines no field
        const QString display = FieldAt(line, 9);
        out.append({name, display.isEmpty() ? name : display});
    }
    return out;
}

int HalfEvenPercent(qint64 k, qint64 n)
{
    if (n <= 0)
        return 0;
    const qint64 scaled = 100 * k;
    // Example: k=1, n=8 gives q=12 and twiceRest=8=n, and since q is even the result stays 12.
    // With k=3, n=8, q=37 is odd, so it becomes 38.
    qint64 q = scaled / n;
    const qint64 twiceRest = 2 * (scaled % n);
    if (twiceRest > n || (twiceRest == n && q % 2 == 1))
        ++q;
    return int(q);
}

QString TransferStatusText(int k, int n)
{
    return QStringLiteral("%1 Datensäte von %2 (%3 Prozent)")
        .arg(k)
        .arg(n)
        .arg(HalfEvenPercent(k, n));
}

int TransferRecords(Table &target, Table &source, const QList<TransferMapping> &mappings,
                    const std::function<void(int k, int n)> &progress)
{
    const QList<FieldDef> &defs = target.fieldDefs();
    const int keyField = [&] {
        for (int i = 0; i < defs.size(); ++i)
            if (defs.at(i).type == FieldType::AutoInc)
                return i;
        return -1;
    }();
    // Every mapping is checked before anything is written, so a bad position throws with no record
    // added.
    for (const TransferMapping &m : mappings)
        if (m.targetField < 0 || m.targetField >= defs.size() || m.sourceField < 0 ||
            m.sourceField >= source.fieldCount())
            throw TableError(
                QStringLiteral("Die Zuordnung nennt ein Feld, das die Tabelle nicht hat."));
    QList<TransferMapping> copies;
    // Example: a target with 6 fields and a source with 20 gives min(8, 5, 19) = 5, so positions 1
    // to 5 are copied. Position 0 is never copied.
    const int lastPositional =
        std::min({kLastPositionalField, int(defs.size()) - 1, source.fieldCount() - 1});
    for (int p = kFirstPositionalField; p <= lastPositional; ++p)
        copies.append({p, p});
    copies.append(mappings); // a mapping of the ninth field overrides its copy

    int added = 0;
    const int n = source.recordCount();
    {
        StoreWriter writer(target);
        QStringList columns, holders;
        // The counter field is left out so the database assigns it. With no other field, the
        // statement falls back to DEFAULT VALUES.
        for (int i = 0; i < defs.size(); ++i)
            if (i != keyField) {
                columns << QuoteIdentifier(defs.at(i).name);
                holders << QStringLiteral("?");
            }
        SqliteStatement insert = writer.db().prepare(
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO data DEFAULT VALUES")
                : QStringLiteral("INSERT INTO data(%1) VALUES (%2)")
                      .arg(columns.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
        writer.begin();
        std::vector<QVariant> row(size_t(defs.size()));
        for (int k = 0; k < n; ++k) {
            // Each record starts from null values, so fields not in the copy list never carry over
            // from the previous record.
            std::fill(row.begin(), row.end(), QVariant());
            for (const TransferMapping &m : copies)
                row[size_t(m.targetField)] =
                    Table::storedFromText(defs.at(m.targetField), source.textAt(k, m.sourceField));
            // A missing required value throws inside the writer's scope, so its destructor rolls
            // back every record inserted so far.
            for (int i = 0; i < defs.size(); ++i)
                if (i != keyField && defs.at(i).required && row[size_t(i)].isNull())
                    throw TableError(
                        QStringLiteral("Feld „%1“ muss einen Wert haben (Datensatz %2 der Quelle).")
                            .arg(defs.at(i).name)
                            .arg(k + 1));
            insert.reset();
            // SQLite parameters count from 1, and b advances only for non-key fields, in the same
            // order as columns.
            int b = 1;
            for (int i = 0; i < defs.size(); ++i)
                if (i != keyField)
                    insert.bind(b++, row[size_t(i)]);
            insert.exec();
            ++added;
            if (progress)
                progress(k + 1, n);
        }
        // The prepared statement is released before the commit; the connection itself closes with
        // the writer at the end of the block.
        insert = {};
        writer.commit();
    }
    // The refresh runs after the writer is gone, so the table reads the committed rows.
    target.refresh();
    return added;
}
