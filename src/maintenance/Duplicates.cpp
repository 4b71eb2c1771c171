#include "maintenance/Duplicates.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "maintenance/StoreWriter.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Progress texts are built at most this often; the status bar throttles
// its painting anyway, and a million QString::arg calls would not be free.
constexpr int kProgressStep = 256;

bool reportNow(int i, int n)
{
    return i % kProgressStep == 0 || i == n;
}

// The distinct result values in the order of their first entry, each with
// the positions of its records in scan order.
QList<QPair<QString, QList<int>>> groupsOf(const DuplicateScan &scan)
{
    QHash<QString, int> index;
    QList<QPair<QString, QList<int>>> groups;
    for (const QString &v : scan.result)
        if (!index.contains(v)) {
            index.insert(v, int(groups.size()));
            groups.append({v, {}});
        }
    for (int i = 0; i < scan.values.size(); ++i) {
        const auto it = index.constFind(scan.values.at(i));
        if (it != index.constEnd())
            groups[*it].second.append(i);
    }
    return groups;
}

// Walks the result list entry by entry: the first entry of a value hands its
// group's record positions to onGroup; a value that comes again finds
// nothing left to do. Reports "<label>: j von m" after each entry.
template <typename OnGroup>
void walkResultList(const DuplicateScan &scan, const char *label, const DuplicateProgress &progress,
                    OnGroup onGroup)
{
    const auto groups = groupsOf(scan);
    QSet<QString> done;
    int nextGroup = 0;
    const int m = int(scan.result.size());
    for (int j = 0; j < m; ++j) {
        if (!done.contains(scan.result.at(j))) {
            done.insert(scan.result.at(j));
            onGroup(groups.at(nextGroup++).second);
        }
        if (progress)
            progress(QStringLiteral("%1: %2 von %3").arg(QLatin1String(label)).arg(j + 1).arg(m));
    }
}

} // namespace

QString DuplicateValue(const QString &text)
{
    QString v = text;
    // A memo value keeps one line in the working files.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AsciiLower(TrimControl(v));
}

DuplicateScan CollectDuplicates(Table &table, const QString &fieldName,
                                const DuplicateProgress &progress)
{
    DuplicateScan scan;
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
    const SuspendedControls suspended(table);
    table.setFiltered(false);
    table.first();
    const int field = FieldIndexOf(fieldName, &table);
    if (field >= 0) {
        scan.fieldFound = true;
        const FieldDef def = table.fieldDefs().at(field);
        // One read of the column by key, then the table's order by key: the
        // block reads of a walk would fetch every field of every record.
        std::vector<std::pair<qint64, QString>> byKey;
        {
            SqliteConnection db;
            db.open(table.tableName(), false);
            SqliteStatement st =
                db.prepare(QStringLiteral("SELECT %1, %2 FROM data ORDER BY 1")
                               .arg(KeyColumnOf(table), QuoteIdentifier(def.name)));
            while (st.step())
                byKey.emplace_back(st.int64At(0), Table::textOf(def, st.valueAt(1)));
        }
        const int n = table.recordCount();
        scan.values.reserve(n);
        scan.keys.reserve(n);
        for (int i = 0; i < n; ++i) {
            const qint64 key = table.keyAt(i);
            const auto it = std::lower_bound(
                byKey.begin(), byKey.end(), key,
                [](const std::pair<qint64, QString> &e, qint64 k) { return e.first < k; });
            if (it == byKey.end() || it->first != key)
                throw TableError(QStringLiteral("Die Tabelle wurde während des Lesens geändert."));
            scan.keys.append(key);
            scan.values.append(DuplicateValue(it->second));
            if (progress && reportNow(i + 1, n))
                progress(QStringLiteral("Get Data: %1 von %2").arg(i + 1).arg(n));
        }
    }
    table.first();
    table.setFiltered(false);
    return scan;
}

QStringList DuplicateResultList(const QStringList &values, const DuplicateProgress &progress)
{
    QHash<QString, int> counts;
    counts.reserve(values.size());
    for (const QString &v : values)
        ++counts[v];
    // The pairwise hits of record i are k - 1 copies of its value (k records
    // hold it); equal neighbours collapse, so each record of a repeated
    // value stands for one entry, compared with the entry before it.
    QStringList result;
    QString previous;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const QString &v = values.at(i);
        if (counts.value(v) >= 2) {
            if (!TrimControl(v).isEmpty() && v != previous)
                result.append(v);
            previous = v;
        }
        if (progress && reportNow(i + 1, n))
            progress(QStringLiteral("Check doublettes: %1 von %2").arg(i + 1).arg(n));
    }
    return result;
}

int DeleteDuplicates(Table &table, const DuplicateScan &scan, KeepRecord keep,
                     const DuplicateProgress &progress)
{
    const int mark = FieldIndexOf(QStringLiteral("Selected"), &table);
    int deleted = 0;
    {
        StoreWriter writer(table);
        SqliteStatement remove = writer.db().prepare(
            QStringLiteral("DELETE FROM data WHERE %1=?").arg(writer.keyColumn()));
        SqliteStatement unmark;
        if (mark >= 0)
            unmark = writer.db().prepare(
                QStringLiteral("UPDATE data SET %1=0 WHERE %2=?")
                    .arg(QuoteIdentifier(table.fieldDefs().at(mark).name), writer.keyColumn()));
        writer.begin();
        walkResultList(scan, "Delete doublettes", progress, [&](const QList<int> &members) {
            const int kept = keep == KeepRecord::Oldest ? 0 : int(members.size()) - 1;
            for (int p = 0; p < members.size(); ++p) {
                const qint64 key = scan.keys.at(members.at(p));
                if (p == kept) {
                    if (keep == KeepRecord::Newest && unmark.isValid()) {
                        unmark.reset();
                        unmark.bindInt64(1, key);
                        unmark.exec();
                    }
                    continue;
                }
                remove.reset();
                remove.bindInt64(1, key);
                remove.exec();
                ++deleted;
            }
        });
        remove = {};
        unmark = {};
        writer.commit();
    }
    table.refresh();
    return deleted;
}

int MarkDuplicates(Table &table, const DuplicateScan &scan, const DuplicateProgress &progress)
{
    const QString column = QuoteIdentifier(table.fieldByName(QStringLiteral("Selected")).name());
    int marked = 0;
    {
        StoreWriter writer(table);
        writer.begin();
        writer.db().exec(QStringLiteral("UPDATE data SET %1=0").arg(column));
        SqliteStatement set = writer.db().prepare(
            QStringLiteral("UPDATE data SET %1=1 WHERE %2=?").arg(column, writer.keyColumn()));
        walkResultList(scan, "Select doublettes", progress, [&](const QList<int> &members) {
            for (int p : members) {
                set.reset();
                set.bindInt64(1, scan.keys.at(p));
                set.exec();
                ++marked;
            }
        });
        set = {};
        writer.commit();
    }
    table.refresh();
    return marked;
}

QStringList PairwiseDuplicateResultList(const QStringList &values)
{
    QStringList hits;
    for (int i = 0; i < values.size(); ++i)
        for (int j = 0; j < values.size(); ++j)
            if (j != i && values.at(j) == values.at(i))
                hits << values.at(i);
    QStringList result;
    QString previous;
    for (const QString &entry : hits) {
        if (!TrimControl(entry).isEmpty() && entry != previous)
            result << entry;
        previous = entry;
    }
    return result;
}
