/*
 * Times three maintenance commands, each on a copy of the base table that copyTable makes in a
 * folder of its own under work. The commands are the duplicate search on Name with its two working
 * files, the transfer of every record into a new empty table of the same definition, and a backup
 * set made while the table is open. Only the command itself is inside the QElapsedTimer. Checks
 * run after the clock stops, and each folder is removed before the result returns. timed here
 * records wall seconds only, so CPU time and bytes written keep BenchResult's defaults.
 */
#include "MaintenanceBench.h"

#include "Measurements.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "maintenance/Backup.h"
#include "maintenance/Duplicates.h"
#include "maintenance/Transfer.h"
#include "util/LineFile.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

namespace {

// Creates folder and copies the base table into it as Adressen.DB. A failed copy throws TableError
// with the reason.
QString copyTable(const QString &baseTable, const QString &folder)
{
    QDir().mkpath(folder);
    const QString to = folder + QStringLiteral("/Adressen.DB");
    QString error;
    if (!CopyFileWhole(baseTable, to, &error))
        throw TableError(QStringLiteral("cannot copy %1: %2").arg(baseTable, error));
    return to;
}

BenchResult timed(double seconds, bool correct, const QString &note)
{
    BenchResult r;
    r.seconds = seconds;
    r.correct = correct;
    r.note = note;
    return r;
}

} // namespace

BenchResult BenchDuplicates(const QString &baseTable, const QString &work, int records)
{
    const QString folder = work + QStringLiteral("/duplicates");
    Table table;
    table.setTableName(copyTable(baseTable, folder));
    table.open();
    QElapsedTimer clock;
    clock.start();
    // The timed span covers collecting the values, writing both line files and building the result
    // list.
    DuplicateScan scan = CollectDuplicates(table, QStringLiteral("Name"));
    const bool written1 = WriteLineFile(folder + QStringLiteral("/Dubletten1.txt"), scan.values);
    scan.result = DuplicateResultList(scan.values);
    const bool written2 =
        WriteLineFile(folder + QStringLiteral("/Dubletten_Ergebnis.txt"), scan.result);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // Every record contributes one value, so the value count must equal records, and some result
    // must have been found.
    bool correct = written1 && written2 && scan.values.size() == records && !scan.result.isEmpty();
    QString check = QStringLiteral("not compared");
    // The pairwise rule compares every value with every other, so its cost grows with the square
    // of the size. It runs only up to 10,000 records, and after seconds were taken, so it is not
    // timed.
    if (records <= 10000) {
        correct = correct && scan.result == PairwiseDuplicateResultList(scan.values);
        check = QStringLiteral("identical to the pairwise rule");
    }
    QDir(folder).removeRecursively();
    return timed(seconds, correct,
                 QStringLiteral("%1 result entries, %2").arg(scan.result.size()).arg(check));
}

BenchResult BenchTransfer(const QString &baseTable, const QString &work, int records,
                          double rawSeconds)
{
    const QString folder = work + QStringLiteral("/transfer");
    Table source;
    source.setTableName(copyTable(baseTable, folder + QStringLiteral("/source")));
    source.open();
    const QString targetPath = folder + QStringLiteral("/Ziel.DB");
    // The target gets the source's fields and indexes, so each mapping can send field f to field
    // f.
    Table::create(targetPath, source.fieldDefs(), source.indexDefs());
    Table target;
    target.setTableName(targetPath);
    target.open();
    QList<TransferMapping> mappings;
    // Fields before kFirstMappableField are left unmapped.
    for (int f = kFirstMappableField; f < source.fieldCount(); ++f)
        mappings.append({f, f});
    QElapsedTimer clock;
    clock.start();
    const int added = TransferRecords(target, source, mappings);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // Both tables move to their last record, so the check compares the last transferred record's
    // Name and Kategorie with the source's last record.
    source.last();
    target.last();
    const bool correct = added == records && target.recordCount() == records &&
                         target.fieldByName(QStringLiteral("Name")).asString() ==
                             source.fieldByName(QStringLiteral("Name")).asString() &&
                         target.fieldByName(QStringLiteral("Kategorie")).asString() ==
                             source.fieldByName(QStringLiteral("Kategorie")).asString();
    QString note = QStringLiteral("%1 records, one transaction").arg(added);
    if (rawSeconds > 0)
        note += QStringLiteral(", x%1 of raw-sqlite-commits").arg(seconds / rawSeconds, 0, 'f', 2);
    source.close();
    target.close();
    QDir(folder).removeRecursively();
    return timed(seconds, correct, note);
}

BenchResult BenchBackup(const QString &baseTable, const QString &work, int records)
{
    const QString folder = work + QStringLiteral("/backup");
    const QString data = folder + QStringLiteral("/Data");
    const QString table = copyTable(baseTable, data);
    // Buttons.ini goes beside Data, holding a header line and one entry.
    WriteLineFile(folder + QStringLiteral("/Buttons.ini"),
                  {QStringLiteral("ANZEIGENAME|BILD|BESCHREIBUNG"),
                   QStringLiteral("Adressen| cddrive.bmp|Adressen.ini")});
    const QString set = folder + QStringLiteral("/Set");
    QDir().mkpath(set);
    Table open; // the table stays open, as in the program
    open.setTableName(table);
    open.open();
    QElapsedTimer clock;
    clock.start();
    // The set is made while the table is still open; it is closed only after the clock stops.
    const QStringList failures = CreateBackupSet(data, folder, set, QStringLiteral("01.01.2025"));
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    open.close();
    Table copy;
    copy.setTableName(set + QStringLiteral("/Adressen.DB"));
    copy.open();
    // The copy in the set is opened and counted, so the check covers a table that actually opens.
    const bool correct = failures.isEmpty() && copy.recordCount() == records;
    const double mb = double(QFileInfo(set + QStringLiteral("/Adressen.DB")).size()) / 1048576.0;
    copy.close();
    QDir(folder).removeRecursively();
    return timed(seconds, correct, QStringLiteral("%1 MB table").arg(mb, 0, 'f', 1));
}
