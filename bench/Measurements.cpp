/*
 * Runs the benchmark. For each configured size it builds a base table from generated addresses,
 * runs every selected operation against it, and prints one line per operation. Each line gives the
 * median time, the growth against the next smaller size, a budget verdict and a correctness flag.
 * appendPosts fills the base table and an Expected tally of records, Berlin and Kunde counts that
 * later checks compare with. runOperation dispatches by name, and report keeps each median in
 * m_seconds. Operations that change data work on freshCopy copies beside the base, which
 * removeCopies deletes after each run; raw- lines time plain SQLite for factors.
 */
#include "Measurements.h"

#include "ExportBench.h"
#include "MaintenanceBench.h"
#include "catalogue/LocalSql.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "contacts/ContactRecords.h"
#include "contacts/VCard.h"
#include "import/DelimitedImport.h"
#include "import/TableFileReader.h"
#include "letters/Greeting.h"
#include "letters/MergeDataFile.h"
#include "platform/ScriptedUserInterface.h"
#include "search/RecordSearch.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"
#include "view/Marking.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <shapefil.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Every table folder holds its table under this file name, and the local SQL UPDATE statements
// name the table by it.
const QString kTableFile = QStringLiteral("Adressen.DB");
// Budget and aim verdicts are given only at this size.
constexpr int kBudgetSize = 100000;
// Also the number of rows per transaction in raw-sqlite-batched.
constexpr int kBatch = 1000;             // records generated ahead of each timed stretch
constexpr double kGrowthAllowance = 1.2; // growth factor 12 for ten times the records
constexpr double kGrowthFloor = 0.02;    // seconds at the smaller size before growth is judged

// Bytes this process handed to write calls so far (Linux /proc/self/io),
// or -1 when the kernel does not tell.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// CPU time (user and system) this process has used so far, in nanoseconds.
qint64 cpuNanoseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval &t) {
        // Microseconds are scaled to nanoseconds; e.g. 2 s and 500 µs give 2000500000.
        return qint64(t.tv_sec) * 1000000000 + t.tv_usec * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Wall time, CPU time and bytes written over one or more timed stretches.
// Wall time well above CPU time is time spent waiting for the disk.
class Stopwatch
{
public:
    // start and stop may pair up several times. Each stop adds its span to the totals, so
    // generate's per-batch stretches sum into one figure.
    void start()
    {
        m_writtenAtStart = bytesWritten();
        m_cpuAtStart = cpuNanoseconds();
        m_timer.start();
    }
    void stop()
    {
        m_nanoseconds += m_timer.nsecsElapsed();
        m_cpu += cpuNanoseconds() - m_cpuAtStart;
        const qint64 now = bytesWritten();
        // Bytes are added only when both readings worked; otherwise the total stays as it was.
        if (now >= 0 && m_writtenAtStart >= 0)
            m_written += now - m_writtenAtStart;
    }
    double seconds() const { return double(m_nanoseconds) / 1e9; }
    double cpuSeconds() const { return double(m_cpu) / 1e9; }
    qint64 written() const { return m_written; }

private:
    QElapsedTimer m_timer;
    qint64 m_nanoseconds = 0;
    qint64 m_cpuAtStart = 0;
    qint64 m_cpu = 0;
    qint64 m_writtenAtStart = 0;
    qint64 m_written = 0;
};

QString tablePath(const QString &folder)
{
    return folder + QLatin1Char('/') + kTableFile;
}

// Marks records through local SQL on the table file name. rest is empty for all records or a WHERE
// clause, e.g. " WHERE Kategorie = 'Kunde'".
QString updateStatement(const QString &rest)
{
    return QStringLiteral("UPDATE '%1' SET Selected='true'").arg(kTableFile) + rest;
}

// A table opened on its file, closed on every way out.
class OpenTable
{
public:
    // The holder does not move to a first record; callers do that when they need it.
    explicit OpenTable(const QString &folder)
    {
        m_table.setTableName(tablePath(folder));
        m_table.open();
    }
    Table &operator*() { return m_table; }
    Table *operator->() { return &m_table; }

private:
    Table m_table;
};

BenchResult result(const Stopwatch &watch, bool correct, const QString &note)
{
    BenchResult r;
    r.seconds = watch.seconds();
    r.cpuSeconds = watch.cpuSeconds();
    r.written = watch.written();
    r.correct = correct;
    r.note = note;
    return r;
}

} // namespace

// Each entry gives the name, the kind, the limit in seconds at kBudgetSize and whether the line is
// repeated. Order matters: append-posts first, because it makes the table, and each raw- line
// before the program line that takes its factor. raw-export-delimited also writes the file that
// export-delimited compares with.
const QList<BenchOperation> &BenchOperations()
{
    using K = BenchOperation::Kind;
    static const QList<BenchOperation> ops = {
        {"append-posts", K::Budget, 5.0, false},
        {"raw-sqlite-commits", K::Reference, 0, false},
        {"raw-sqlite-batched", K::Reference, 0, false},
        {"import-csv", K::Budget, 5.0, false},
        {"open-count", K::Budget, 0.3, true},
        {"raw-walk-read-all", K::Reference, 0, true},
        {"walk-read-all", K::Aim, 1.5, true},
        {"mark-all-sql", K::Budget, 0.5, true},
        {"prefix-filter", K::Budget, 0.2, true},
        {"raw-sort-by-title", K::Reference, 0, true},
        {"sort-by-title", K::Aim, 0.3, true},
        {"mark-filtered-sql", K::Budget, 0.5, true},
        {"delete-marked-walk", K::Aim, 1.5, true},
        {"raw-mark-by-wording", K::Reference, 0, true},
        {"mark-by-wording", K::Budget, 1.5, true},
        {"raw-delete-marked", K::Reference, 0, true},
        {"delete-marked", K::Aim, 1.5, true},
        {"raw-search-exact-miss", K::Reference, 0, true},
        {"search-exact-miss", K::Budget, 1.0, true},
        {"raw-search-fuzzy-miss", K::Reference, 0, true},
        {"search-fuzzy-miss", K::Budget, 2.0, true},
        {"raw-merge-data-file", K::Reference, 0, true},
        {"merge-data-file", K::Budget, 1.5, true},
        {"read-dbf", K::Aim, 1.0, true},
        {"import-dbf", K::Budget, 5.0, false},
        {"raw-export-delimited", K::Reference, 0, true},
        {"export-delimited", K::Budget, 1.5, true},
        {"export-xls", K::Budget, 3.0, true},
        {"export-xlsx", K::Budget, 3.0, true},
        {"report-html", K::Budget, 1.5, true},
        {"duplicates", K::Budget, 1.5, true},
        {"transfer", K::Budget, 5.0, false},
        {"backup", K::Budget, 2.0, true},
        {"import-vcard", K::Budget, 5.0, false},
    };
    return ops;
}

// Mean time in microseconds of one 4096-byte write, flush and fdatasync. Each round writes the
// next page at a new offset, and any failed step returns -1.
double SyncLatencyMicroseconds(const QString &folder, int rounds)
{
    QTemporaryFile file(folder + QStringLiteral("/sync-probe-XXXXXX"));
    if (!file.open())
        return -1;
    const QByteArray page(4096, 'x');
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        file.seek(qint64(i) * page.size());
        if (file.write(page) != page.size() || !file.flush() || fdatasync(file.handle()) != 0)
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1000.0 / rounds;
}

qint64 PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024; // Linux reports kilobytes
}

Measurements::Measurements(const BenchOptions &options, const AddressSchema &schema,
                           QTextStream &out)
    : m_options(options), m_schema(schema), m_out(out)
{
}

bool Measurements::selected(const char *op) const
{
    // An empty only list selects every operation.
    return m_options.only.isEmpty() || m_options.only.contains(QLatin1String(op));
}

bool Measurements::run()
{
    // The temporary folder and everything built in it are removed when temp goes out of scope.
    QTemporaryDir temp(m_options.workFolder + QStringLiteral("/lorvane-bench-XXXXXX"));
    if (!temp.isValid()) {
        m_out << "cannot create a temporary folder in " << m_options.workFolder << ": "
              << temp.errorString() << Qt::endl;
        return false;
    }
    for (int size : m_options.sizes) {
        // temp/<size>/base holds the table; the folders of copies and program lines sit beside it
        // in temp/<size>.
        const QString base = temp.path() + QStringLiteral("/%1/base").arg(size);
        QDir().mkpath(base);
        Expected expected;
        for (const BenchOperation &op : BenchOperations()) {
            const QString name = QString::fromLatin1(op.name);
            // The appended table is what every other operation works on.
            if (name == QLatin1String("append-posts")) {
                const BenchResult appended = appendPosts(base, size, &expected);
                if (selected(op.name))
                    report(op, size, {appended});
                continue;
            }
            if (!selected(op.name))
                continue;
            QList<BenchResult> runs;
            // Lines that are not repeated run once; the others run m_options.repeat times, each on
            // new copies, because removeCopies runs after every run.
            for (int r = 0; r < (op.repeated ? m_options.repeat : 1); ++r) {
                runs << runOperation(name, base, expected);
                // Only sibling folders go. Files kept inside base, such as raw-export.csv and
                // Adressen.dbf, survive for later lines.
                removeCopies(base);
            }
            report(op, size, runs);
        }
        // The next size starts from a clean disk.
        QDir(temp.path() + QStringLiteral("/%1").arg(size)).removeRecursively();
    }
    return true;
}

BenchResult Measurements::runOperation(const QString &name, const QString &base,
                                       const Expected &expected)
{
    if (name == QLatin1String("raw-sqlite-commits"))
        return rawInserts(base, expected, 1);
    if (name == QLatin1String("raw-sqlite-batched"))
        return rawInserts(base, expected, kBatch);
    if (name == QLatin1String("import-csv"))
        return importCsv(base, expected);
    if (name == QLatin1String("open-count"))
        return openCount(base, expected);
    if (name == QLatin1String("walk-read-all"))
        return walkReadAll(base, expected);
    if (name == QLatin1String("mark-all-sql"))
        return markAllSql(base, expected);
    if (name == QLatin1String("prefix-filter"))
        return prefixFilter(base, expected);
    if (name == QLatin1String("sort-by-title"))
        return sortByTitle(base, expected);
    if (name == QLatin1String("mark-filtered-sql"))
        return markFilteredSql(base, expected);
    if (name == QLatin1String("delete-marked-walk"))
        return deleteMarkedWalk(base, expected);
    if (name == QLatin1String("mark-by-wording"))
        return markByWording(base, expected);
    if (name == QLatin1String("delete-marked"))
        return deleteMarked(base, expected);
    if (name == QLatin1String("search-exact-miss"))
        return searchMiss(base, expected, false);
    if (name == QLatin1String("search-fuzzy-miss"))
        return searchMiss(base, expected, true);
    // The size folder is passed as work, so the benches' own folders sit beside base.
    if (name == QLatin1String("duplicates"))
        return BenchDuplicates(tablePath(base), base + QStringLiteral("/.."), expected.records);
    if (name == QLatin1String("transfer"))
        return BenchTransfer(
            tablePath(base), base + QStringLiteral("/.."), expected.records,
            m_seconds.value(QStringLiteral("raw-sqlite-commits")).value(expected.records, 0));
    if (name == QLatin1String("backup"))
        return BenchBackup(tablePath(base), base + QStringLiteral("/.."), expected.records);
    if (name == QLatin1String("merge-data-file"))
        return mergeDataFile(base, expected);
    if (name == QLatin1String("raw-walk-read-all"))
        return rawWalkReadAll(base, expected);
    if (name == QLatin1String("raw-sort-by-title"))
        return rawSortByTitle(base, expected);
    if (name == QLatin1String("raw-mark-by-wording"))
        return rawMarkByWording(base, expected);
    if (name == QLatin1String("raw-delete-marked"))
        return rawDeleteMarked(base, expected);
    if (name == QLatin1String("raw-search-exact-miss"))
        return rawSearchMiss(base, expected);
    if (name == QLatin1String("raw-search-fuzzy-miss"))
        return rawSearchFuzzyMiss(base, expected);
    if (name == QLatin1String("raw-merge-data-file"))
        return rawMergeDataFile(base, expected);
    if (name == QLatin1String("read-dbf"))
        return readDbf(base, expected);
    if (name == QLatin1String("import-dbf"))
        return importDbf(base, expected);
    if (name == QLatin1String("raw-export-delimited"))
        return BenchRawDelimited(tablePath(base), m_schema,
                                 base + QStringLiteral("/raw-export.csv"));
    if (name == QLatin1String("export-delimited"))
        return BenchDelimitedExport(
            tablePath(base), m_schema, base + QStringLiteral("/.."),
            base + QStringLiteral("/raw-export.csv"),
            m_seconds.value(QStringLiteral("raw-export-delimited")).value(expected.records, 0));
    if (name == QLatin1String("export-xls") || name == QLatin1String("export-xlsx"))
        return BenchSpreadsheet(tablePath(base), base + QStringLiteral("/.."),
                                name == QLatin1String("export-xlsx"), expected.records);
    if (name == QLatin1String("report-html"))
        return BenchReport(tablePath(base), base + QStringLiteral("/.."), expected.records);
    if (name == QLatin1String("import-vcard"))
        return importVCard(base, expected);
    // Any name without a branch here throws.
    throw TableError(QStringLiteral("unknown operation %1").arg(name));
}

void Measurements::removeCopies(const QString &base)
{
    // Deletes every subfolder of the size folder except base.
    QDir sizeFolder(base + QStringLiteral("/.."));
    for (const QString &entry : sizeFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("base"))
            QDir(sizeFolder.filePath(entry)).removeRecursively();
    }
}

QString Measurements::freshCopy(const QString &base, const QString &label)
{
    // m_copies is never reset, so copy names stay distinct within a run, e.g. mark-all-3.
    const QString folder = base + QStringLiteral("/../%1-%2").arg(label).arg(++m_copies);
    QDir().mkpath(folder);
    // The main file and, when present, the -wal file are copied, since a WAL file can hold
    // committed pages not yet written back. Absent files are skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        const QString from = tablePath(base) + suffix;
        if (QFile::exists(from) && !QFile::copy(from, tablePath(folder) + suffix))
            throw TableError(QStringLiteral("cannot copy %1").arg(from));
    }
    return QDir::cleanPath(folder);
}

// ---------------------------------------------------------------- operations

template <typename TimedBatch>
void Measurements::generate(int count, Expected *expected, TimedBatch timed)
{
    // Records are made a batch at a time outside the clock, so only the
    // store's work is timed.
    std::vector<AddressGenerator::Record> batch;
    batch.reserve(kBatch);
    *expected = Expected();
    // Example: count 2500 gives batches of 1000, 1000 and 500, so timed is called three times.
    for (int start = 0; start < count; start += kBatch) {
        batch.clear();
        for (int i = start; i < std::min(count, start + kBatch); ++i) {
            batch.push_back(m_generator.record(i));
            const AddressGenerator::Record &r = batch.back();
            // The Berlin tally ignores case, so checks built on it must also match without case.
            if (r[AddressGenerator::Ort].startsWith(QLatin1String("berlin"), Qt::CaseInsensitive))
                ++expected->berlin;
            if (r[AddressGenerator::Kategorie] == QLatin1String("Kunde"))
                ++expected->kunde;
        }
        // The callback starts and stops its own clock around the store's work.
        timed(batch);
    }
    expected->records = count;
}

BenchResult Measurements::appendPosts(const QString &folder, int count, Expected *expected)
{
    Table::create(tablePath(folder), m_schema.fields, m_schema.indexes);
    OpenTable table(folder);
    int column[AddressGenerator::FieldCount];
    for (int f = 0; f < AddressGenerator::FieldCount; ++f) {
        // Each generator field is mapped to its table column once, so the append loop never looks
        // a name up; a missing field throws.
        column[f] = table->fieldIndex(AddressGenerator::fieldName(f));
        if (column[f] < 0)
            throw TableError(
                QStringLiteral("the table has no field %1").arg(AddressGenerator::fieldName(f)));
    }
    Stopwatch watch;
    // Controls stay disabled for the whole mass append and are enabled again after the last batch.
    table->disableControls();
    generate(count, expected, [&](const std::vector<AddressGenerator::Record> &batch) {
        watch.start();
        for (const AddressGenerator::Record &r : batch) {
            table->append();
            for (int f = 0; f < AddressGenerator::FieldCount; ++f)
                table->field(column[f]).setAsString(r[size_t(f)]);
            table->post();
        }
        watch.stop();
    });
    table->enableControls();
    // Correct when the table holds exactly count records; the note gives the tallies later checks
    // rely on.
    return result(watch, table->recordCount() == count,
                  QStringLiteral("%1 Berlin, %2 Kunde").arg(expected->berlin).arg(expected->kunde));
}

BenchResult Measurements::rawInserts(const QString &base, const Expected &e, int rowsPerCommit)
{
    // The same rows into a file of the same schema through plain prepared
    // statements, without the Table class. One row per commit is as durable
    // as a post and so the floor a post can reach on this disk.
    const QString folder = QDir::cleanPath(base + QStringLiteral("/../raw-%1").arg(++m_copies));
    QDir().mkpath(folder);
    Table::create(tablePath(folder), m_schema.fields, m_schema.indexes);
    SqliteConnection db;
    db.open(tablePath(folder), false);
    db.exec(QStringLiteral("PRAGMA synchronous = NORMAL")); // as a post commits
    QStringList columns, holders;
    QList<FieldDef> defs;
    for (int f = 0; f < AddressGenerator::FieldCount; ++f) {
        const QString name = AddressGenerator::fieldName(f);
        // The definitions are kept, so each text is converted the way Table stores it before
        // binding.
        const auto def = std::find_if(m_schema.fields.begin(), m_schema.fields.end(),
                                      [&](const FieldDef &d) { return d.name == name; });
        if (def == m_schema.fields.end())
            throw TableError(QStringLiteral("the table has no field %1").arg(name));
        defs << *def;
        columns << QuoteIdentifier(name);
        holders << QStringLiteral("?");
    }
    SqliteStatement insert =
        db.prepare(QStringLiteral("INSERT INTO data(%1) VALUES (%2)")
                       .arg(columns.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
    Stopwatch watch;
    Expected seen;
    generate(e.records, &seen, [&](const std::vector<AddressGenerator::Record> &batch) {
        watch.start();
        int inTransaction = 0;
        for (const AddressGenerator::Record &r : batch) {
            // With one row per commit no BEGIN is issued and each insert commits on its own. With
            // kBatch, each generator batch becomes one transaction, since batches are kBatch long.
            if (rowsPerCommit > 1 && inTransaction == 0)
                db.exec(QStringLiteral("BEGIN"));
            insert.reset();
            for (int f = 0; f < AddressGenerator::FieldCount; ++f)
                insert.bind(f + 1, Table::storedFromText(defs.at(f), r[size_t(f)]));
            insert.exec();
            if (rowsPerCommit > 1 && ++inTransaction == rowsPerCommit) {
                db.exec(QStringLiteral("COMMIT"));
                inTransaction = 0;
            }
        }
        // Commits the rows left open when a batch ends before rowsPerCommit is reached.
        if (inTransaction > 0)
            db.exec(QStringLiteral("COMMIT"));
        watch.stop();
    });
    // The statement is released before the connection closes, so no statement outlives it.
    insert = SqliteStatement();
    db.close();
    return result(watch, seen.records == e.records,
                  QStringLiteral("plain SQLite, %1 row(s) per commit").arg(rowsPerCommit));
}

bool Measurements::importedAsGenerated(Table &table, const ImportResult &imported, int reports,
                                       const Expected &e)
{
    // Every record came in, one progress text each, and the last record
    // holds the last generated address (what Windows-1252 can hold of it).
    table.last();
    // The last generated index is e.records - 1, so this expects at least one record.
    const AddressGenerator::Record lastRecord = m_generator.record(e.records - 1);
    // The expected name passes through Windows-1252 and back, so a character the file could not
    // hold is compared in the form the import received.
    const QString expectedName = FromCp1252(ToCp1252(lastRecord[AddressGenerator::Name]));
    return !imported.failed && imported.imported == e.records && reports == e.records &&
           table.recordCount() == e.records &&
           table.fieldByName(QStringLiteral("Name")).asString() == expectedName &&
           table.fieldByName(QStringLiteral("Selected")).asBoolean();
}

QString Measurements::commitsFactor(double seconds, const Expected &e) const
{
    // The median of raw-sqlite-commits at this size, or 0 when absent, which gives an empty
    // string.
    const double raw = m_seconds.value(QStringLiteral("raw-sqlite-commits")).value(e.records, 0);
    return raw > 0 ? QStringLiteral(", x%1 of raw-sqlite-commits").arg(seconds / raw, 0, 'f', 2)
                   : QString();
}

BenchResult Measurements::importCsv(const QString &base, const Expected &e)
{
    // The generated records as a Windows-1252 file with ";" (the usual
    // export of a German spreadsheet), columns Mail .. Kategorie, imported
    // through the text import into a new table as "Starte Import" does it.
    const QString folder = QDir::cleanPath(base + QStringLiteral("/../import-%1").arg(++m_copies));
    QDir().mkpath(folder);
    const QString csv = folder + QStringLiteral("/Adressen.csv");
    QList<ImportTarget> targets;
    // CSV columns are numbered from 1 starting at Mail, so Mail is column 1 and the next field
    // column 2.
    for (int f = AddressGenerator::Mail; f < AddressGenerator::FieldCount; ++f)
        targets.append({AddressGenerator::fieldName(f), f - AddressGenerator::Mail + 1});
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly))
            throw TableError(QStringLiteral("cannot write %1").arg(csv));
        QByteArray line;
        for (int i = 0; i < e.records; ++i) {
            const AddressGenerator::Record r = m_generator.record(i);
            line.clear();
            for (int f = AddressGenerator::Mail; f < AddressGenerator::FieldCount; ++f) {
                if (f > AddressGenerator::Mail)
                    line += ';';
                // Semicolons inside a value become commas, so every line keeps the same number of
                // fields.
                line += ToCp1252(QString(r[size_t(f)]).replace(QLatin1Char(';'), QLatin1Char(',')));
            }
            line += "\r\n";
            out.write(line);
        }
    }
    // The table is created after the file is written, so neither step is timed.
    Table::create(tablePath(folder), m_schema.fields, m_schema.indexes);
    OpenTable table(folder);
    int reports = 0;
    Stopwatch watch;
    watch.start();
    const ImportResult imported =
        ImportDelimitedFile(*table, csv, QStringLiteral(";"), false, targets,
                            [&reports](const QString &) { ++reports; });
    watch.stop();
    const bool correct = importedAsGenerated(*table, imported, reports, e);
    QString note = QStringLiteral("%1 lines, %2 MB file")
                       .arg(imported.imported)
                       .arg(double(QFileInfo(csv).size()) / (1024.0 * 1024.0), 0, 'f', 1);
    note += commitsFactor(watch.seconds(), e);
    if (imported.failed)
        note += QStringLiteral(", ") + imported.message;
    return result(watch, correct, note);
}

BenchResult Measurements::importVCard(const QString &base, const Expected &e)
{
    // The generated records as one vCard 3.0 file (UTF-8, folded lines as
    // address books write them), read and appended as the address book
    // window's "Ausgewählte Adressen importieren" does with every entry checked.
    const QString folder = QDir::cleanPath(base + QStringLiteral("/../import-%1").arg(++m_copies));
    QDir().mkpath(folder);
    const QString vcf = folder + QStringLiteral("/Adressen.vcf");
    // Backslashes are escaped first, so the backslashes added for commas and semicolons are not
    // doubled; e.g. a;b\c becomes a\;b\\c.
    const auto esc = [](QString v) {
        return v.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char(','), QLatin1String("\\,"))
            .replace(QLatin1Char(';'), QLatin1String("\\;"))
            .toUtf8();
    };
    {
        QFile out(vcf);
        if (!out.open(QIODevice::WriteOnly))
            throw TableError(QStringLiteral("cannot write %1").arg(vcf));
        using G = AddressGenerator;
        QByteArray card;
        for (int i = 0; i < e.records; ++i) {
            const G::Record r = m_generator.record(i);
            // N holds the family name, then the given name.
            card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + esc(r[G::Name]) + ';' + esc(r[G::Vorname]) +
                   ";;;\r\nFN:" + esc((r[G::Vorname] + QLatin1Char(' ') + r[G::Name]).trimmed()) +
                   "\r\n";
            // EMAIL is written only for records that have a mail address.
            if (!r[G::Mail].isEmpty())
                card += "EMAIL;TYPE=INTERNET,PREF:" + esc(r[G::Mail]) + "\r\n";
            // The CRLF followed by a blank folds the line, so ADR spans two physical lines that a
            // reader must join.
            card += "ADR;TYPE=WORK:;;" + esc(r[G::Str]) + ';' + esc(r[G::Ort]) + ";;" +
                    esc(r[G::PLZ]) + "\r\n ;" + esc(r[G::Land]) + "\r\nEND:VCARD\r\n";
            out.write(card);
        }
    }
    Table::create(tablePath(folder), m_schema.fields, m_schema.indexes);
    OpenTable table(folder);
    int reports = 0;
    Stopwatch watch;
    watch.start();
    QList<AddressBookEntry> entries;
    QString error;
    const bool read = ReadVCardFile(vcf, &entries, &error);
    QList<ContactRecord> records;
    records.reserve(entries.size());
    // Empty values become a single blank; the check below applies the same rule to the expected
    // Ort.
    const auto either = [](const QString &v) { return v.isEmpty() ? QStringLiteral(" ") : v; };
    // Every entry read is taken, as if all were checked.
    for (const AddressBookEntry &a : entries)
        records.append({{QStringLiteral("Anrede"), QString()},
                        {QStringLiteral("Mail"), a.email},
                        {QStringLiteral("Name"), a.displayName},
                        {QStringLiteral("Kategorie"), QStringLiteral("Windows Addressbook")},
                        {QStringLiteral("Str"), either(a.street)},
                        {QStringLiteral("PLZ"), either(a.postalCode)},
                        {QStringLiteral("Ort"), either(a.locality)}});
    const ImportResult imported =
        AppendContactRecords(*table, records, [&reports](const QString &) { ++reports; });
    watch.stop();
    // The last record is compared with the last generated address.
    table->last();
    const AddressGenerator::Record last = m_generator.record(e.records - 1);
    const bool correct = read && !imported.failed && imported.imported == e.records &&
                         reports == e.records && table->recordCount() == e.records &&
                         table->fieldByName(QStringLiteral("Ort")).asString() ==
                             either(last[AddressGenerator::Ort]) &&
                         table->fieldByName(QStringLiteral("Selected")).asBoolean();
    QString note = QStringLiteral("%1 entries, %2 MB file")
                       .arg(imported.imported)
                       .arg(double(QFileInfo(vcf).size()) / (1024.0 * 1024.0), 0, 'f', 1);
    note += commitsFactor(watch.seconds(), e);
    if (!read)
        note += QStringLiteral(", ") + error;
    if (imported.failed)
        note += QStringLiteral(", ") + imported.message;
    return result(watch, correct, note);
}

BenchResult Measurements::openCount(const QString &folder, const Expected &e)
{
    Table table;
    Stopwatch watch;
    watch.start();
    // The timed span includes opening, moving to the last record and counting.
    table.setTableName(tablePath(folder));
    table.open();
    table.last();
    const int count = table.recordCount();
    watch.stop();
    table.close();
    return result(watch, count == e.records, QStringLiteral("%1 records").arg(count));
}

BenchResult Measurements::walkReadAll(const QString &folder, const Expected &e)
{
    OpenTable table(folder);
    const int fields = table->fieldCount();
    qint64 characters = 0;
    int records = 0;
    Stopwatch watch;
    watch.start();
    table->first();
    while (!table->eof()) {
        // Lengths are summed so every value is really converted to text.
        for (int f = 0; f < fields; ++f)
            characters += table->field(f).asString().size();
        ++records;
        table->next();
    }
    watch.stop();
    return result(watch, records == e.records,
                  QStringLiteral("%1 records, %2 characters").arg(records).arg(characters));
}

BenchResult Measurements::markAllSql(const QString &base, const Expected &e)
{
    const QString folder = freshCopy(base, QStringLiteral("mark-all"));
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    // The table is opened before the update, and first() runs inside the clock, so re-reading
    // after the change is timed.
    const int changed = ExecuteLocalSql(folder, updateStatement(QString()));
    table->first();
    watch.stop();
    // The first record must also read as marked.
    const bool correct = changed == e.records && table->recordCount() == e.records &&
                         table->fieldByName(QStringLiteral("Selected")).asBoolean();
    return result(watch, correct, QStringLiteral("%1 marked").arg(changed));
}

BenchResult Measurements::prefixFilter(const QString &folder, const Expected &e)
{
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    // The trailing * makes this a prefix filter. e.berlin was counted without case, so the filter
    // must also match without case to pass.
    table->setFilter(QStringLiteral("Ort = 'BERLIN*'"));
    table->setFiltered(true);
    const int count = table->recordCount();
    watch.stop();
    return result(watch, count == e.berlin, QStringLiteral("%1 of %2").arg(count).arg(e.records));
}

BenchResult Measurements::sortByTitle(const QString &folder, const Expected &e)
{
    // A click on the title "Name": the records in that index's order.
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    table->setIndexName(QStringLiteral("Name"));
    const int count = table->recordCount();
    watch.stop();
    const int name = table->fieldIndex(QStringLiteral("Name"));
    bool ordered = count == e.records;
    // At most 2000 neighbouring pairs are checked, outside the clock; e.g. at 100000 records only
    // the first 2000 are compared.
    for (int i = 1; ordered && i < std::min(count, 2000); ++i)
        ordered = CompareForSort(table->textAt(i - 1, name), table->textAt(i, name)) <= 0;
    return result(watch, ordered, QStringLiteral("%1 records by Name").arg(count));
}

BenchResult Measurements::markFilteredSql(const QString &base, const Expected &e)
{
    const QString folder = freshCopy(base, QStringLiteral("mark-filtered"));
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    const int changed =
        ExecuteLocalSql(folder, updateStatement(QStringLiteral(" WHERE Ort LIKE 'BERLIN%'")));
    table->first();
    watch.stop();
    return result(watch, changed == e.berlin, QStringLiteral("%1 marked").arg(changed));
}

BenchResult Measurements::deleteMarkedWalk(const QString &base, const Expected &e)
{
    const QString folder = freshCopy(base, QStringLiteral("delete-marked"));
    // Marking happens before the clock, so only the delete walk is timed.
    const int marked =
        ExecuteLocalSql(folder, updateStatement(QStringLiteral(" WHERE Kategorie = 'Kunde'")));
    OpenTable table(folder);
    table->setFilter(QStringLiteral("Selected='True'"));
    table->setFiltered(true);
    const int visible = table->recordCount();
    int deleted = 0;
    Stopwatch watch;
    watch.start();
    table->disableControls();
    table->first();
    // Each delete drops the current record out of the filtered view, so the loop ends when the
    // view is empty.
    while (table->recordCount() > 0) {
        table->deleteRecord();
        ++deleted;
    }
    table->enableControls();
    watch.stop();
    // The filter is lifted, so the count below covers the whole table.
    table->setFiltered(false);
    const bool correct = marked == e.kunde && visible == marked && deleted == marked &&
                         table->recordCount() == e.records - marked;
    return result(watch, correct, QStringLiteral("%1 deleted").arg(deleted));
}

BenchResult Measurements::markByWording(const QString &base, const Expected &e)
{
    const QString folder = freshCopy(base, QStringLiteral("mark-wording"));
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    table->first();
    const int matches = MarkMatchingRecords(*table, QStringLiteral("berlin"));
    watch.stop();
    // Streets such as "Berliner Str." hold the wording too, so the Berlin
    // records are a lower bound; every match must now be marked.
    table->setFilter(QStringLiteral("Selected='True'"));
    table->setFiltered(true);
    const bool correct = matches >= e.berlin && table->recordCount() == matches;
    return result(watch, correct, QStringLiteral("%1 marked").arg(matches));
}

BenchResult Measurements::deleteMarked(const QString &base, const Expected &e)
{
    const QString folder = freshCopy(base, QStringLiteral("delete-program"));
    const int marked =
        ExecuteLocalSql(folder, updateStatement(QStringLiteral(" WHERE Kategorie = 'Kunde'")));
    OpenTable table(folder);
    Stopwatch watch;
    watch.start();
    const int deleted = DeleteMarkedRecords(*table);
    watch.stop();
    const bool correct =
        marked == e.kunde && deleted == marked && table->recordCount() == e.records - marked;
    return result(watch, correct, QStringLiteral("%1 deleted").arg(deleted));
}

// ---------------------------------------------------------------- output

void Measurements::report(const BenchOperation &op, int size, const QList<BenchResult> &runs)
{
    std::vector<double> times;
    bool correct = true;
    // One wrong run marks the whole line wrong.
    for (const BenchResult &r : runs) {
        times.push_back(r.seconds);
        correct = correct && r.correct;
    }
    std::sort(times.begin(), times.end());
    // Index size/2 of the sorted times: with 5 runs the middle one, with 4 runs the upper of the
    // two middle values.
    const double median = times.at(times.size() / 2);
    const QString name = QString::fromLatin1(op.name);
    // The median is stored before the growth lookup, so find below locates this size.
    m_seconds[name][size] = median;

    QString line = QStringLiteral("%1 %2 %3 s").arg(name, -20).arg(size, 8).arg(median, 8, 'f', 3);

    // Growth against the next smaller size that was measured.
    const QMap<int, double> &bySize = m_seconds.value(name);
    auto it = bySize.find(size);
    QString growth;
    bool growthOver = false;
    // The smallest measured size has no earlier entry and gets no growth figure.
    if (it != bySize.begin()) {
        const auto previous = std::prev(it);
        const double factor = previous.value() > 0 ? median / previous.value() : 0;
        const double sizeRatio = double(size) / double(previous.key());
        growth = QStringLiteral("x%1").arg(factor, 0, 'f', 1);
        // Below a few hundredths of a second the factor is mostly noise.
        growthOver = factor > sizeRatio * kGrowthAllowance && previous.value() >= kGrowthFloor &&
                     op.kind != BenchOperation::Kind::Reference;
    }
    line += QStringLiteral("  %1").arg(growth, -6);

    QString verdict;
    if (op.kind == BenchOperation::Kind::Reference) {
        verdict = QStringLiteral("reference");
    } else if (size == kBudgetSize) {
        const bool over = median > op.limitSeconds;
        verdict = QStringLiteral("%1 %2 s")
                      .arg(op.kind == BenchOperation::Kind::Budget ? QStringLiteral("budget")
                                                                   : QStringLiteral("aim   "))
                      .arg(op.limitSeconds, 0, 'f', 1);
        verdict += over ? QStringLiteral("  OVER") : QStringLiteral("  OK  ");
        if (over)
            m_over << QStringLiteral("%1 at %2").arg(name).arg(size);
    }
    if (growthOver) {
        verdict += QStringLiteral("  growth OVER");
        m_over << QStringLiteral("%1 growth to %2").arg(name).arg(size);
    }
    line += QStringLiteral("  %1").arg(verdict, -20);
    if (!correct) {
        line += QStringLiteral("  WRONG RESULT");
        m_correct = false;
    }
    // Details of the median run.
    const BenchResult &typical = *std::find_if(
        runs.begin(), runs.end(), [&](const BenchResult &r) { return r.seconds == median; });
    QString note = typical.note;
    // Every operation with a plain SQLite line of its own gives its factor to it.
    const QString raw = QStringLiteral("raw-") + name;
    // A matching raw- line runs earlier in the same size, so its median is already stored;
    // otherwise this is 0 and no factor is added.
    const double rawSeconds = m_seconds.value(raw).value(size, 0);
    if (op.kind != BenchOperation::Kind::Reference && rawSeconds > 0)
        note += QStringLiteral(", x%1 of %2").arg(median / rawSeconds, 0, 'f', 2).arg(raw);
    note += QStringLiteral(", cpu %1 s").arg(typical.cpuSeconds, 0, 'f', 3);
    // A negative count means bytes written were not known.
    if (typical.written >= 0)
        note += QStringLiteral(", %1 MB written")
                    .arg(double(typical.written) / (1024.0 * 1024.0), 0, 'f', 1);
    line += QStringLiteral("  (%1)").arg(note);
    m_out << line << Qt::endl;
}

BenchResult Measurements::searchMiss(const QString &folder, const Expected &e, bool fuzzy)
{
    // A word in no record: the search walks every field of every record.
    OpenTable table(folder);
    ScriptedUserInterface ui;
    RecordSearch search(ui);
    // A word in no generated record, so the search visits every field of every record.
    search.setSearchText(QStringLiteral("Xqzwvjk"));
    Stopwatch watch;
    watch.start();
    search.Reset(*table, false);
    const RecordSearch::Result r =
        fuzzy ? search.SearchFuzzy(*table, false) : search.SearchExact(*table, false);
    watch.stop();
    // Correct only when there is no hit and the scripted interface's wait depth is back at zero.
    return result(watch, r.outcome == RecordSearch::Outcome::NoHit && ui.waitDepth() == 0,
                  QStringLiteral("%1 records, no hit").arg(e.records));
}

BenchResult Measurements::mergeDataFile(const QString &base, const Expected &e)
{
    // Every record marked; the greeting rules of the installation data.
    const QString folder = freshCopy(base, QStringLiteral("merge"));
    // Every record is marked before the clock, so the merge file holds them all.
    ExecuteLocalSql(folder, updateStatement(QString()));
    OpenTable table(folder);
    ScriptedUserInterface ui;
    const QString file = folder + QStringLiteral("/Serienbrief.txt");
    Stopwatch watch;
    watch.start();
    const bool written = WriteMergeDataFile(*table, m_schema.lines,
                                            QStringLiteral(LORVANE_BENCH_PROGRAM_FOLDER), file, ui);
    watch.stop();
    // Lines counted in chunks: reading the whole file would be the run's peak memory.
    int lines = 0;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        // Newlines are counted in 64 KB pieces. The header line makes the expected total records +
        // 1.
        while (!in.atEnd())
            lines += int(in.read(1 << 16).count('\n'));
    }
    return result(watch, written && lines == e.records + 1,
                  QStringLiteral("%1 lines written").arg(lines));
}

QString Measurements::dbaseFile(const QString &base, int count)
{
    // The generated records as a dBASE table in Windows-1252 (shapelib's
    // default language driver), written once per size outside the clock.
    const QString path = base + QStringLiteral("/Adressen.dbf");
    // The file lives in base, which removeCopies keeps, so it is built once per size and shared by
    // read-dbf and import-dbf.
    if (QFile::exists(path))
        return path;
    DBFHandle dbf = DBFCreate(QFile::encodeName(path).constData());
    if (!dbf)
        throw TableError(QStringLiteral("cannot create %1").arg(path));
    bool logical[AddressGenerator::FieldCount];
    for (int f = 0; f < AddressGenerator::FieldCount; ++f) {
        const QString name = AddressGenerator::fieldName(f);
        const auto def = std::find_if(m_schema.fields.begin(), m_schema.fields.end(),
                                      [&](const FieldDef &d) { return d.name == name; });
        logical[f] = def != m_schema.fields.end() && def->type == FieldType::Boolean;
        // Width is the schema size clamped to 1..254, or 80 for a field the schema lacks.
        const int width = def != m_schema.fields.end() ? std::clamp(def->size, 1, 254) : 80;
        // Field names are cut to their first ten characters; logical fields get width 1.
        DBFAddNativeFieldType(dbf, ToCp1252(name.left(10)).constData(), logical[f] ? 'L' : 'C',
                              logical[f] ? 1 : width, 0);
    }
    for (int i = 0; i < count; ++i) {
        const AddressGenerator::Record r = m_generator.record(i);
        for (int f = 0; f < AddressGenerator::FieldCount; ++f) {
            const QString &value = r[size_t(f)];
            // Empty values are written as NULL; logical values are T only for Wahr.
            if (value.isEmpty())
                DBFWriteNULLAttribute(dbf, i, f);
            else if (logical[f])
                DBFWriteLogicalAttribute(dbf, i, f, value == QLatin1String("Wahr") ? 'T' : 'F');
            else
                DBFWriteStringAttribute(dbf, i, f, ToCp1252(value).constData());
        }
    }
    DBFClose(dbf);
    return path;
}

BenchResult Measurements::readDbf(const QString &base, const Expected &e)
{
    // Only the reading side of the table file import: every value of every
    // record through the reader, as the import window gets them.
    const QString path = dbaseFile(base, e.records);
    Stopwatch watch;
    watch.start();
    // Opening the reader is inside the clock.
    const std::unique_ptr<TableFileReader> reader = TableFileReader::open(path);
    // Without an Ort column this is -1, and the Berlin count stays 0.
    const int ort = int(reader->fieldNames().indexOf(QStringLiteral("Ort")));
    QStringList values;
    int records = 0;
    int berlin = 0;
    qint64 characters = 0;
    while (reader->next(values)) {
        ++records;
        for (const QString &v : values)
            characters += v.size();
        if (ort >= 0 && values.at(ort).startsWith(QLatin1String("berlin"), Qt::CaseInsensitive))
            ++berlin;
    }
    watch.stop();
    return result(watch,
                  records == e.records && reader->recordCount() == e.records && berlin == e.berlin,
                  QStringLiteral("%1 records, %2 Berlin, %3 characters")
                      .arg(records)
                      .arg(berlin)
                      .arg(characters));
}

BenchResult Measurements::importDbf(const QString &base, const Expected &e)
{
    // The whole table file import as "Starte Import" runs it: the reader and
    // one post per record into a new table, fields Mail .. Kategorie mapped
    // by their column in the dBASE file.
    const QString path = dbaseFile(base, e.records);
    const QString folder = QDir::cleanPath(base + QStringLiteral("/../import-%1").arg(++m_copies));
    QDir().mkpath(folder);
    QList<ImportTarget> targets;
    for (int f = AddressGenerator::Mail; f < AddressGenerator::FieldCount; ++f)
        targets.append({AddressGenerator::fieldName(f), f + 1});
    Table::create(tablePath(folder), m_schema.fields, m_schema.indexes);
    OpenTable table(folder);
    int reports = 0;
    Stopwatch watch;
    watch.start();
    const std::unique_ptr<TableFileReader> reader = TableFileReader::open(path);
    const ImportResult imported = ImportTableRecords(*table, *reader, path, targets,
                                                     [&reports](const QString &) { ++reports; });
    watch.stop();
    const bool correct = importedAsGenerated(*table, imported, reports, e);
    QString note = QStringLiteral("%1 records").arg(imported.imported);
    note += commitsFactor(watch.seconds(), e);
    if (imported.failed)
        note += QStringLiteral(", ") + imported.message;
    return result(watch, correct, note);
}

// ---------------------------------------------------------------- plain SQLite references

namespace {

// A connection straight on the table file, as a program without the Table
// class would open it.
struct RawTable
{
    explicit RawTable(const QString &folder)
    {
        // Opened read-write without create, so a missing table file fails instead of making an
        // empty one.
        const QByteArray p = QFile::encodeName(tablePath(folder));
        if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw TableError(QStringLiteral("cannot open %1").arg(tablePath(folder)));
        exec("PRAGMA synchronous = NORMAL");
    }
    ~RawTable() { sqlite3_close_v2(db); }
    RawTable(const RawTable &) = delete;
    RawTable &operator=(const RawTable &) = delete;
    void exec(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw TableError(QStringLiteral("%1: %2").arg(QLatin1String(sql),
                                                          QString::fromUtf8(sqlite3_errmsg(db))));
    }
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw TableError(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql),
                                                          QString::fromUtf8(sqlite3_errmsg(db))));
        return st;
    }
    sqlite3 *db = nullptr;
};

// Whether the UTF-8 text holds the lower-case ASCII needle, a-z compared
// without case.
bool containsFolded(const unsigned char *text, int n, const std::string &needle)
{
    // needle must be lower-case ASCII. Only A-Z in the text is folded; other bytes, including
    // UTF-8 sequences, are compared as they are, so "BERLIN" matches "berlin".
    const int m = int(needle.size());
    for (int i = 0; i + m <= n; ++i) {
        int j = 0;
        for (; j < m; ++j) {
            unsigned char c = text[i + j];
            if (c >= 'A' && c <= 'Z')
                c += 32;
            if (c != static_cast<unsigned char>(needle[size_t(j)]))
                break;
        }
        if (j == m)
            return true;
    }
    return false;
}

// Scans every column of every record in key order for the needle; the
// keys of the records holding it.
std::vector<sqlite3_int64> rawScan(RawTable &raw, const std::string &needle, int *records)
{
    sqlite3_stmt *st = raw.prepare("SELECT * FROM data ORDER BY ID");
    const int columns = sqlite3_column_count(st);
    std::vector<sqlite3_int64> hits;
    *records = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++*records;
        for (int c = 0; c < columns; ++c) {
            const unsigned char *text = sqlite3_column_text(st, c);
            // SQL NULLs give no text and are skipped. The first matching column ends the record,
            // so each record adds at most one key, taken from column 0.
            if (text && containsFolded(text, sqlite3_column_bytes(st, c), needle)) {
                hits.push_back(sqlite3_column_int64(st, 0));
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return hits;
}

// The fuzzy rule on a word of UTF-16 units: 4 x the Levenshtein distance to
// the upper-case search text below the word's length, a-z folded.
template <typename Unit>
bool fuzzyWord(const std::u16string &search, const Unit *word, int m, std::vector<int> &row)
{
    const int n = int(search.size());
    // An empty word or empty search matches only when both are empty.
    if (n == 0 || m == 0)
        return n == m;
    // 4 x distance < m means distance <= (m - 1) / 4; e.g. m = 8 allows 1, m = 9 allows 2.
    const int allowed = (m - 1) / 4;
    // The length difference alone is a lower bound on the distance.
    if (std::abs(n - m) > allowed)
        return false;
    const auto upper = [](Unit u) {
        const char16_t c = char16_t(u);
        return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    };
    // One row is reused across words and calls, so no memory is allocated per word once it is
    // large enough.
    row.resize(size_t(m) + 1);
    for (int j = 0; j <= m; ++j)
        row[size_t(j)] = j;
    for (int i = 0; i < n; ++i) {
        int diagonal = row[0];
        row[0] = i + 1;
        int smallest = row[0];
        for (int j = 1; j <= m; ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({diagonal + (search[size_t(i)] == upper(word[j - 1]) ? 0 : 1),
                                       above + 1, row[size_t(j) - 1] + 1});
            diagonal = above;
            smallest = std::min(smallest, row[size_t(j)]);
        }
        // A row's smallest value never falls in later rows, so once it exceeds allowed the word
        // cannot match.
        if (smallest > allowed)
            return false;
    }
    return row[size_t(m)] <= allowed;
}

// UTF-8 to Windows-1252, "?" for what it lacks; the count of such characters.
int appendCp1252(std::string &out, const unsigned char *p, int n)
{
    // high[k] is the code point held by byte 0x80 + k; zero entries have none.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    int lost = 0;
    for (int i = 0; i < n;) {
        unsigned c = p[i];
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // The lead byte gives the length. E.g. C3 A9 is length 2: (0xC3 & 0x1F) << 6 | 0x29 =
        // 0xE9, written as byte 0xE9.
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        // A sequence cut off by the end stops reading at n, and i then passes n, which ends the
        // loop.
        for (int k = 1; k < len && i + k < n; ++k)
            cp = (cp << 6) | (p[i + k] & 0x3F);
        i += len;
        // Code points A0..FF are written as the same byte; so are 80..9F where the table has no
        // entry.
        if ((cp >= 0xA0 && cp <= 0xFF) || (cp >= 0x80 && cp < 0xA0 && !high[cp - 0x80])) {
            out += char(cp);
            continue;
        }
        // Any other code point is looked up in the table; without a match it becomes "?" and is
        // counted as lost.
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (high[k] && high[k] == cp)
                byte = char(0x80 + k);
        if (byte == '?')
            ++lost;
        out += byte;
    }
    return lost;
}

} // namespace

BenchResult Measurements::rawWalkReadAll(const QString &folder, const Expected &e)
{
    // Every column of every record in key order, each value's text touched.
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    // The statement is prepared inside the clock.
    sqlite3_stmt *st = raw.prepare("SELECT * FROM data ORDER BY ID");
    const int columns = sqlite3_column_count(st);
    int records = 0;
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++records;
        for (int c = 0; c < columns; ++c) {
            // Asking for the text first makes the byte count the length of its UTF-8 form.
            sqlite3_column_text(st, c);
            bytes += sqlite3_column_bytes(st, c);
        }
    }
    sqlite3_finalize(st);
    watch.stop();
    return result(watch, records == e.records,
                  QStringLiteral("plain SQLite, %1 records, %2 bytes").arg(records).arg(bytes));
}

BenchResult Measurements::rawSortByTitle(const QString &folder, const Expected &e)
{
    // The keys in the order of Name under SQLite's own NOCASE collation.
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    // ID breaks ties between equal names, so the order is fully determined.
    sqlite3_stmt *st = raw.prepare("SELECT ID FROM data ORDER BY Name COLLATE NOCASE, ID");
    std::vector<sqlite3_int64> keys;
    keys.reserve(size_t(e.records));
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    watch.stop();
    return result(watch, int(keys.size()) == e.records,
                  QStringLiteral("plain SQLite, %1 keys by Name NOCASE").arg(keys.size()));
}

BenchResult Measurements::rawMarkByWording(const QString &base, const Expected &e)
{
    // A C scan of every column for "berlin" and the matches marked, all in
    // one transaction.
    const QString folder = freshCopy(base, QStringLiteral("raw-mark-wording"));
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    // IMMEDIATE takes the write lock at once, so the scan and all updates are one transaction with
    // one commit.
    raw.exec("BEGIN IMMEDIATE");
    int records = 0;
    const std::vector<sqlite3_int64> hits = rawScan(raw, "berlin", &records);
    sqlite3_stmt *mark = raw.prepare("UPDATE data SET Selected = 1 WHERE ID = ?");
    for (sqlite3_int64 key : hits) {
        sqlite3_bind_int64(mark, 1, key);
        sqlite3_step(mark);
        sqlite3_reset(mark);
    }
    sqlite3_finalize(mark);
    raw.exec("COMMIT");
    watch.stop();
    return result(watch, records == e.records && int(hits.size()) >= e.berlin,
                  QStringLiteral("plain SQLite, %1 marked").arg(hits.size()));
}

BenchResult Measurements::rawDeleteMarked(const QString &base, const Expected &e)
{
    // One DELETE of the marked records.
    const QString folder = freshCopy(base, QStringLiteral("raw-delete"));
    const int marked =
        ExecuteLocalSql(folder, updateStatement(QStringLiteral(" WHERE Kategorie = 'Kunde'")));
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    raw.exec("DELETE FROM data WHERE Selected <> 0");
    const int deleted = sqlite3_changes(raw.db);
    watch.stop();
    return result(watch, marked == e.kunde && deleted == marked,
                  QStringLiteral("plain SQLite, %1 deleted").arg(deleted));
}

BenchResult Measurements::rawSearchMiss(const QString &folder, const Expected &e)
{
    // A C scan of every column for a word in no record.
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    int records = 0;
    // The needle is lower case, as containsFolded requires.
    const std::vector<sqlite3_int64> hits = rawScan(raw, "xqzwvjk", &records);
    watch.stop();
    return result(watch, records == e.records && hits.empty(),
                  QStringLiteral("plain SQLite, %1 records, no hit").arg(records));
}

BenchResult Measurements::rawSearchFuzzyMiss(const QString &folder, const Expected &e)
{
    // A C scan of every column, each value decoded to UTF-16 and cut at
    // blanks, every word held to the fuzzy rule for a word in no record.
    RawTable raw(folder);
    // The search text is upper case, as fuzzyWord compares words folded to upper case.
    const std::u16string search = u"XQZWVJK";
    Stopwatch watch;
    watch.start();
    sqlite3_stmt *st = raw.prepare("SELECT * FROM data ORDER BY ID");
    const int columns = sqlite3_column_count(st);
    std::u16string units;
    std::vector<int> row;
    int records = 0, hits = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++records;
        bool hit = false;
        for (int c = 0; c < columns && !hit; ++c) {
            const auto *p = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            if (n == 0)
                continue; // an empty value holds no word that could match
            // ASCII text is held to the rule on its bytes, as they are its units.
            bool ascii = true;
            for (int i = 0; i < n && ascii; ++i)
                ascii = p[i] < 0x80;
            if (ascii) {
                int from = 0;
                for (;;) {
                    const auto *blank = static_cast<const unsigned char *>(
                        std::memchr(p + from, ' ', size_t(n - from)));
                    const int end = blank ? int(blank - p) : n;
                    if (fuzzyWord(search, p + from, end - from, row)) {
                        hit = true;
                        break;
                    }
                    if (!blank)
                        break;
                    from = end + 1;
                }
                continue;
            }
            units.clear();
            for (int i = 0; i < n;) {
                char32_t u = 0;
                // DecodeUtf8 returns the bytes consumed, 0 for an invalid sequence, which then
                // becomes U+FFFD over one byte.
                int length = p[i] < 0x80 ? 1 : DecodeUtf8(p + i, n - i, &u);
                if (p[i] < 0x80)
                    u = p[i];
                if (length == 0) {
                    u = 0xFFFD;
                    length = 1;
                }
                // Code points above the BMP become two units; e.g. U+1F600 gives D83D DE00.
                if (u >= 0x10000) {
                    units += char16_t(0xD800 + ((u - 0x10000) >> 10));
                    units += char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
                } else {
                    units += char16_t(u);
                }
                i += length;
            }
            size_t from = 0;
            for (;;) {
                const size_t blank = units.find(u' ', from);
                const size_t end = blank == std::u16string::npos ? units.size() : blank;
                if (fuzzyWord(search, units.data() + from, int(end - from), row)) {
                    hit = true;
                    break;
                }
                if (blank == std::u16string::npos)
                    break;
                from = blank + 1;
            }
        }
        hits += hit ? 1 : 0;
    }
    sqlite3_finalize(st);
    watch.stop();
    return result(watch, records == e.records && hits == 0,
                  QStringLiteral("plain SQLite, %1 records, no hit").arg(records));
}

BenchResult Measurements::rawMergeDataFile(const QString &base, const Expected &e)
{
    // The marked records' columns from the sixth on, greetings looked up
    // once per distinct salutation, converted to Windows-1252 and written in
    // chunks to a file that is synced and renamed into place.
    const QString folder = freshCopy(base, QStringLiteral("raw-merge"));
    ExecuteLocalSql(folder, updateStatement(QString()));
    // The greeting rules come from the installation's program folder; without them the line
    // throws.
    const std::optional<GreetingRules> rules =
        GreetingRules::read(GreetingFilePath(QStringLiteral(LORVANE_BENCH_PROGRAM_FOLDER)));
    if (!rules)
        throw TableError(QStringLiteral("no greeting rules"));
    QStringList names;
    int anrede = -1;
    // Columns from the sixth field on; anrede is relative to them, e.g. Anrede at schema index 7
    // gives column 2.
    for (int i = 5; i < m_schema.fields.size(); ++i) {
        if (m_schema.fields.at(i).name.compare(QLatin1String("Anrede"), Qt::CaseInsensitive) == 0)
            anrede = i - 5;
        names << QuoteIdentifier(m_schema.fields.at(i).name);
    }
    const QString file = folder + QStringLiteral("/Serienbrief.txt");
    const QByteArray part = QFile::encodeName(file + QStringLiteral(".part"));
    RawTable raw(folder);
    Stopwatch watch;
    watch.start();
    sqlite3_stmt *st =
        raw.prepare(QStringLiteral("SELECT %1 FROM data WHERE Selected <> 0 ORDER BY ID")
                        .arg(names.join(QLatin1Char(',')))
                        .toUtf8());
    std::unordered_map<std::string, std::string> greetings;
    FILE *out = std::fopen(part.constData(), "wb");
    std::string chunk;
    chunk.reserve(1 << 17);
    // The header holds those fields' names, each followed by "|".
    for (int i = 0; i < names.size(); ++i)
        chunk += m_schema.fields.at(i + 5).name.toStdString() + '|';
    chunk += "\r\n";
    int lines = 0;
    int lost = 0;
    const int columns = int(names.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++lines;
        for (int c = 0; c < columns; ++c) {
            const unsigned char *text = sqlite3_column_text(st, c);
            int n = sqlite3_column_bytes(st, c);
            if (c == anrede) {
                // A NULL salutation becomes an empty key. Each distinct salutation is looked up
                // once and reused.
                const std::string key(
                    reinterpret_cast<const char *>(text ? text : (const unsigned char *)""),
                    size_t(n));
                auto it = greetings.find(key);
                if (it == greetings.end())
                    it = greetings
                             .emplace(key, rules->lookup(QString::fromStdString(key)).toStdString())
                             .first;
                text = reinterpret_cast<const unsigned char *>(it->second.data());
                n = int(it->second.size());
            }
            // A value whose bytes are all 32 or below is written as a blank.
            bool blank = true;
            for (int k = 0; k < n && blank; ++k)
                blank = text[k] <= 32;
            if (blank) {
                chunk += " |";
                continue;
            }
            const size_t from = chunk.size();
            // lost counts values with at least one character Windows-1252 lacks, not the
            // characters themselves.
            lost += appendCp1252(chunk, text, n) ? 1 : 0;
            // Within the value, "|" becomes "/" and CR or LF a blank, so separators and lines stay
            // intact.
            for (size_t k = from; k < chunk.size(); ++k) {
                if (chunk[k] == '|')
                    chunk[k] = '/';
                else if (chunk[k] == '\r' || chunk[k] == '\n')
                    chunk[k] = ' ';
            }
            chunk += '|';
        }
        chunk += "\r\n";
        // The chunk is written once it reaches 64 KB, which bounds memory.
        if (chunk.size() >= (1 << 16)) {
            std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    sqlite3_finalize(st);
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    // Data is flushed and synced before the rename, so the final name appears only for a complete
    // file on disk.
    std::fflush(out);
    fdatasync(fileno(out));
    std::fclose(out);
    std::rename(part.constData(), QFile::encodeName(file).constData());
    watch.stop();
    return result(watch, lines == e.records,
                  QStringLiteral("plain SQLite, %1 lines, %2 values lost characters")
                      .arg(lines + 1)
                      .arg(lost));
}
