/*
 * Runs three table operations (a delimited import, deleting the marked records, and a transfer
 * between two tables) in a child process, kills the child at chosen points, and then checks what
 * the killed run left behind. initTestCase builds the template tables and a CSV once. Each test
 * row copies the templates it needs into a fresh temporary folder, so no row sees the damage left
 * by another row. calibrate runs each operation to its end once and keeps its duration and its
 * resulting records; later rows use these as kill timing and as the expected finished state. main
 * reads an environment variable to decide whether this process runs the tests or acts as the
 * child.
 */
#include "KillPoints.h"
#include "TestTable.h"
#include "catalogue/Table.h"
#include "import/DelimitedImport.h"
#include "maintenance/Transfer.h"
#include "view/Marking.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The walks over one table killed at many points: a delimited import keeps
// every record whose post returned and no torn one; deleting the marked
// records and a transfer are all or nothing.

using namespace KillPoints;

namespace {

// Lines written into the template CSV; a finished import must hold exactly this many records.
constexpr int kImportLines = 5000;
constexpr int kDeleteRecords = 4500; // every third one unmarked
// Records in the source table; with the target's 3 existing records, a finished transfer leaves
// 3003.
constexpr int kTransferRecords = 3000;
// Both counts go to addRows together with each operation's progress count.
constexpr int kLinePoints = 12;
constexpr int kTimedPoints = 10;

const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");

// Creates a table at path and adds the records make(1) to make(count) inside one batch, so each
// template is written by a single commit.
void writeTable(const QString &path, int count, const std::function<TestTable::Record(int)> &make)
{
    Table t;
    TestTable::create(t, path);
    t.beginBatch();
    for (int i = 1; i <= count; ++i)
        addRecord(t, make(i));
    t.commitBatch();
}

} // namespace

class CrashWalksTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_templates;
    // Per operation: the duration of a full run and the table after it.
    QHash<QString, qint64> m_duration;
    // Filled only by calibrate, keyed by the operation names "import", "delete" and "transfer".
    QHash<QString, QStringList> m_after;

    QString templatePath(const QString &name) const { return m_templates.filePath(name); }

    // A fresh folder with copies of the named template files.
    static void copyTemplates(const QTemporaryDir &from, const QTemporaryDir &to,
                              const QStringList &names)
    {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        for (const QString &name : names) {
            QFile::remove(to.filePath(name));
            QVERIFY(QFile::copy(from.filePath(name), to.filePath(name)));
        }
    }

    // Runs the job once to its end in a folder of its own (the first time
    // for an operation) for the duration and the table it leaves.
    void calibrate(const QString &operation, const QStringList &templates,
                   const std::function<QString(const QTemporaryDir &)> &job,
                   const QString &resultTable)
    {
        // Only the first row of an operation pays for the full run; later rows reuse the stored
        // duration and records.
        if (m_duration.contains(operation))
            return;
        QTemporaryDir dir;
        copyTemplates(m_templates, dir, templates);
        qint64 duration = 0;
        // The job string is built for this folder, so the calibration run writes to its own copies
        // and never touches the templates.
        const Outcome full = runToEnd(job(dir), &duration);
        QVERIFY2(full.returned, full.output.right(300).constData());
        QString error;
        // These records are the expected state of a completed run; for delete and transfer, the
        // untouched template is the only other acceptable outcome.
        m_after.insert(operation, recordsOf(dir.filePath(resultTable), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_duration.insert(operation, duration);
        // The stored duration is divided by 1000 to print the millisecond figure.
        qInfo("%s: %lld ms for the whole run", qPrintable(operation), duration / 1000);
    }

    // Every table file of the folder opens with the store and is sound.
    static void checkFolder(const QString &folder)
    {
        // Only files that isTableFile accepts are opened, and recordsOf reporting an error for any
        // of them fails the row, including table files other than the operation's own.
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            if (isTableFile(QDir(folder).filePath(name))) {
                QString error;
                recordsOf(QDir(folder).filePath(name), &error);
                QVERIFY2(error.isEmpty(), qPrintable(error));
            }
    }

private slots:
    void initTestCase()
    {
        // Printing the seed lets a failing pattern of kill points be replayed.
        qInfo("kill point seed %u (set LORVANE_CRASH_SEED to change it)", seed());
        QByteArray csv;
        for (int i = 1; i <= kImportLines; ++i)
            csv += "Person " + QByteArray::number(i) + ";Ort " + QByteArray::number(i) + "\r\n";
        QFile f(templatePath(QStringLiteral("adressen.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        {
            // An empty table, closed at the end of this scope before it is ever copied.
            Table t;
            TestTable::create(t, templatePath(QStringLiteral("Import.DB")));
        }
        // i % 3 is zero for every third record, which gets "Falsch"; the other 3000 of the 4500
        // are "Wahr", and these are the ones the delete removes.
        writeTable(templatePath(QStringLiteral("Delete.DB")), kDeleteRecords, [](int i) {
            return TestTable::Record{{kName, QStringLiteral("Person %1").arg(i)},
                                     {kOrt, QStringLiteral("Ort %1").arg(i)},
                                     {QStringLiteral("Selected"),
                                      i % 3 ? QStringLiteral("Wahr") : QStringLiteral("Falsch")}};
        });
        // The target starts with three records, so a run killed before the transfer commits must
        // leave exactly these.
        writeTable(templatePath(QStringLiteral("Ziel.DB")), 3, [](int i) {
            return TestTable::Record{{kName, QStringLiteral("schon da %1").arg(i)}};
        });
        writeTable(templatePath(QStringLiteral("Quelle.DB")), kTransferRecords, [](int i) {
            return TestTable::Record{{kName, QStringLiteral("Q%1").arg(i)},
                                     {kOrt, QStringLiteral("Ort %1").arg(i)},
                                     {QStringLiteral("Tel"), QStringLiteral("0%1").arg(i)}};
        });
    }

    // ---------------------------------------------------------------- import

    void killedImport_data() { addRows("import", kImportLines, kLinePoints, kTimedPoints); }
    void killedImport()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        // The job is "import|<table>|<csv>"; the CSV is taken straight from the templates folder
        // because the import only reads it.
        const auto job = [this](const QTemporaryDir &dir) {
            return QStringList{QStringLiteral("import"), dir.filePath(QStringLiteral("Import.DB")),
                               templatePath(QStringLiteral("adressen.csv"))}
                .join(QLatin1Char('|'));
        };
        calibrate(QStringLiteral("import"), {QStringLiteral("Import.DB")}, job,
                  QStringLiteral("Import.DB"));
        QTemporaryDir dir;
        copyTemplates(m_templates, dir, {QStringLiteral("Import.DB")});
        const Outcome o =
            runAndKill(job(dir), line, fraction, m_duration.value(QStringLiteral("import")));
        // Every run must have reached report.begun() before it died, and the child calls begun()
        // only after opening its table.
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());
        // With a nonzero line, the child must have given at least that many progress reports
        // before it was killed.
        QVERIFY(line == 0 || o.lastLine >= line);
        checkFolder(dir.path());

        Table t;
        t.setTableName(dir.filePath(QStringLiteral("Import.DB")));
        t.open();
        // For example, a lastLine of 1200 allows 1200 or 1201 records; a record can be stored
        // before its progress report is out.
        const int count = t.recordCount();
        // Every post that returned is there; at most the one in flight more.
        QVERIFY2(
            count >= o.lastLine && count <= o.lastLine + 1,
            qPrintable(QStringLiteral("%1 records, %2 acknowledged").arg(count).arg(o.lastLine)));
        // A run that reported its return must have imported all 5000 lines.
        if (o.returned)
            QCOMPARE(count, kImportLines);
        // Whole records, in file order, each line once.
        const int name = t.fieldIndex(kName), ort = t.fieldIndex(kOrt);
        // Record i must hold "Person i+1" and "Ort i+1", which catches torn values as well as
        // lines that were skipped or repeated.
        for (int i = 0; i < count; ++i) {
            QCOMPARE(t.textAt(i, name), QStringLiteral("Person %1").arg(i + 1));
            QCOMPARE(t.textAt(i, ort), QStringLiteral("Ort %1").arg(i + 1));
        }
    }

    // ----------------------------------------------------------- bulk delete

    void killedDeleteMarked_data()
    {
        // The progress count is the 3000 marked records: 4500 minus the 1500 unmarked ones.
        addRows("delete", kDeleteRecords - kDeleteRecords / 3, kLinePoints, kTimedPoints);
    }
    void killedDeleteMarked()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        const auto job = [](const QTemporaryDir &dir) {
            return QStringLiteral("delete|") + dir.filePath(QStringLiteral("Delete.DB"));
        };
        calibrate(QStringLiteral("delete"), {QStringLiteral("Delete.DB")}, job,
                  QStringLiteral("Delete.DB"));
        QString error;
        // Read from the untouched template, this is the state that a run killed before committing
        // must leave.
        const QStringList before = recordsOf(templatePath(QStringLiteral("Delete.DB")), &error);
        const QStringList after = m_after.value(QStringLiteral("delete"));
        // A completed delete keeps only the 1500 unmarked records.
        QCOMPARE(after.size(), kDeleteRecords / 3);

        QTemporaryDir dir;
        copyTemplates(m_templates, dir, {QStringLiteral("Delete.DB")});
        const Outcome o =
            runAndKill(job(dir), line, fraction, m_duration.value(QStringLiteral("delete")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());
        checkFolder(dir.path());
        const QStringList left = recordsOf(dir.filePath(QStringLiteral("Delete.DB")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Whether killed or not, the table must show either no deletion or the full one; any count
        // in between fails.
        if (o.returned)
            QVERIFY(left == after);
        else
            QVERIFY2(left == before || left == after,
                     qPrintable(QStringLiteral("%1 records left of %2, after the command %3")
                                    .arg(left.size())
                                    .arg(before.size())
                                    .arg(after.size())));
    }

    // -------------------------------------------------------------- transfer

    void killedTransfer_data() { addRows("transfer", kTransferRecords, kLinePoints, kTimedPoints); }
    void killedTransfer()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        // Both files are copied, because the transfer opens the target and the source from the
        // run's own folder.
        const QStringList files{QStringLiteral("Ziel.DB"), QStringLiteral("Quelle.DB")};
        const auto job = [](const QTemporaryDir &dir) {
            return QStringList{QStringLiteral("transfer"), dir.filePath(QStringLiteral("Ziel.DB")),
                               dir.filePath(QStringLiteral("Quelle.DB"))}
                .join(QLatin1Char('|'));
        };
        calibrate(QStringLiteral("transfer"), files, job, QStringLiteral("Ziel.DB"));
        QString error;
        const QStringList before = recordsOf(templatePath(QStringLiteral("Ziel.DB")), &error);
        const QStringList source = recordsOf(templatePath(QStringLiteral("Quelle.DB")), &error);
        const QStringList after = m_after.value(QStringLiteral("transfer"));
        // The 3 existing records plus the 3000 transferred ones.
        QCOMPARE(after.size(), 3 + kTransferRecords);

        QTemporaryDir dir;
        copyTemplates(m_templates, dir, files);
        const Outcome o =
            runAndKill(job(dir), line, fraction, m_duration.value(QStringLiteral("transfer")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());
        checkFolder(dir.path());
        const QStringList target = recordsOf(dir.filePath(QStringLiteral("Ziel.DB")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (o.returned)
            QVERIFY(target == after);
        else
            QVERIFY2(target == before || target == after,
                     qPrintable(QStringLiteral("%1 records in the target").arg(target.size())));
        // The source must be unchanged whether or not the run was killed.
        QVERIFY(recordsOf(dir.filePath(QStringLiteral("Quelle.DB")), &error) == source);
    }
};

// The child: runs one operation and reports as KillPoints::Report says.
static int runChild(const QString &job)
{
    // The job string carries the operation and its arguments, joined with '|' by the test side.
    Report report(job);
    const QString op = report.operation();
    try {
        if (op == QLatin1String("import")) {
            Table t;
            t.setTableName(report.argument(0));
            t.open();
            // begun() comes only after the table opens, so an open failure never shows as the
            // begun prefix the parent expects.
            report.begun();
            // Separator ';', Name from column 1 and Ort from column 2; every imported line reports
            // progress.
            const ImportResult result = ImportDelimitedFile(
                t, report.argument(1), QStringLiteral(";"), false, {{kName, 1}, {kOrt, 2}},
                [&](const QString &) { report.progress(); });
            // Exit code 4 marks an operation failure with a "failed" line on stdout, 3 an unknown
            // operation, and 0 a run that returned.
            if (result.failed) {
                std::fprintf(stdout, "failed %s\n", qPrintable(result.message));
                return 4;
            }
        } else if (op == QLatin1String("delete")) {
            Table t;
            t.setTableName(report.argument(0));
            t.open();
            report.begun();
            DeleteMarkedRecords(t, [&](const QString &) { report.progress(); });
        } else if (op == QLatin1String("transfer")) {
            Table target, source;
            target.setTableName(report.argument(0));
            target.open();
            source.setTableName(report.argument(1));
            source.open();
            // Each mapping pairs a target field index with the source index of the field of the
            // same name.
            const QList<TransferMapping> mappings{
                {target.fieldIndex(kName), source.fieldIndex(kName)},
                {target.fieldIndex(kOrt), source.fieldIndex(kOrt)},
                {target.fieldIndex(QStringLiteral("Tel")),
                 source.fieldIndex(QStringLiteral("Tel"))}};
            report.begun();
            TransferRecords(target, source, mappings, [&](int, int) { report.progress(); });
        } else {
            return 3;
        }
    } catch (const TableError &e) {
        std::fprintf(stdout, "failed %s\n", qPrintable(e.message()));
        return 4;
    }
    // Reached only when the operation ended without taking either failure path.
    report.returned();
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-empty job in kVariable makes this process a child that runs that one job and exits
    // with its code; otherwise it runs the tests.
    const QString job = qEnvironmentVariable(kVariable);
    if (!job.isEmpty())
        return runChild(job);
    CrashWalksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashwalks.moc"
