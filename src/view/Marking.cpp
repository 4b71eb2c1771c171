#include "view/Marking.h"

#include "catalogue/LocalSql.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "util/TextCase.h"

namespace {

const QString SelectedField = QStringLiteral("Selected");

void postPending(Table &table)
{
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
}

// Sets the mark of the current record. False when the record left the
// table's view by it (a filter on the mark), the cursor then standing on
// the record that followed.
bool markCurrent(Table &table, Field &selected)
{
    if (selected.asBoolean())
        return true; // writing the same value again changes nothing
    const Bookmark key = table.bookmark();
    table.edit();
    try {
        selected.setAsBoolean(true);
        table.post();
    } catch (const TableError &) {
        // The walk ends here; the refused record is left as it was.
        table.cancel();
        throw;
    }
    return table.bookmark() == key;
}

} // namespace

QString SqlConditionFromFilter(const QString &filterText)
{
    QString c = filterText;
    c.replace(QLatin1Char('*'), QLatin1Char('%'));
    c.replace(QStringLiteral(" = NULL"), QStringLiteral(" IS NULL"));
    c.replace(QStringLiteral(" <> NULL"), QStringLiteral(" IS NOT NULL"));
    c.replace(QStringLiteral(" = '"), QStringLiteral(" LIKE '"));
    return c;
}

QString BooleanFieldStatement(const QString &tableName, const QString &fieldName, bool value,
                              const Table &table)
{
    QString condition;
    // A blank filter text passes every record: no condition, not an empty WHERE.
    if (table.isFiltered() && !table.filter().trimmed().isEmpty())
        condition = SqlConditionFromFilter(QStringLiteral(" WHERE ") + table.filter());
    return QStringLiteral("UPDATE '") + tableName + QStringLiteral(".DB") + QStringLiteral("'") +
           QStringLiteral(" SET ") + fieldName + QStringLiteral("=") + QStringLiteral("'") +
           (value ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("'") +
           condition;
}

void SetBooleanFieldBySql(Table &table, const QString &dataFolder, const QString &tableName,
                          const QString &fieldName, bool value)
{
    // A pending record would otherwise be written back over the new values.
    postPending(table);
    try {
        ExecuteLocalSql(dataFolder, BooleanFieldStatement(tableName, fieldName, value, table));
    } catch (const TableError &) {
        // The user has to learn that nothing was marked; the table still
        // stands where it would after success.
        table.first();
        throw;
    }
    table.first();
}

int MarkIdRange(Table &table, qint64 startId, qint64 endId, const StatusReport &status)
{
    postPending(table);
    table.setIndexName(QString());
    int marked = 0;
    {
        SuspendedControls suspended(table);
        table.setFilter(QString());
        table.setFiltered(false);
        table.first();
        Field id = table.fieldByName(QStringLiteral("ID"));
        Field selected = table.fieldByName(SelectedField);
        TableBatch batch(table);
        const int n = table.recordCount();
        for (int i = 0; i < n; ++i) {
            const qint64 value = id.asInteger();
            if (value > endId)
                break; // ascending IDs: nothing later is in range
            if (startId <= value) {
                markCurrent(table, selected);
                if (status)
                    status(QStringLiteral("Noch zu markieren: %1 aus %2 Datensätzen")
                               .arg(endId - startId - marked)
                               .arg(table.recordCount()));
                ++marked;
            }
            table.next();
        }
        batch.commit();
        table.first();
    }
    table.close();
    table.open();
    return marked;
}

int MarkMatchingRecords(Table &table, const QString &wording)
{
    const QString wanted = AsciiUpper(wording);
    if (wanted.isEmpty() || !table.isOpen())
        return 0; // an empty wording occurs in no text
    postPending(table);
    if (table.isEmpty())
        return 0;
    SuspendedControls suspended(table);
    // From the current record to the end, as the user walks on with each
    // "OK"; one statement inside the store, all or nothing.
    return table.markWhereContains(table.fieldByName(SelectedField).index(), wanted,
                                   table.position());
}

int DeleteMarkedRecords(Table &table, const StatusReport &status)
{
    postPending(table);
    int deleted = 0;
    {
        SuspendedControls suspended(table);
        table.setFiltered(false);
        table.first();
        // One statement deletes what the walk over every record would, all
        // or nothing; the count is reported per record as before.
        const int selected = table.fieldByName(SelectedField).index();
        deleted = table.deleteWhereTrue(selected, [&status](int k) {
            if (status)
                status(QStringLiteral("Delete: %1").arg(k));
        });
        table.first();
    }
    // The store has dropped the deleted keys from its list and its cache, so
    // the table already stands as a reopened one would. A batch left open by
    // the caller is still taken back by a reopen, as ever.
    if (table.inBatch()) {
        table.close();
        table.open();
    }
    return deleted;
}
