#include "KillPoints.h"
#include "ProgramFolder.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/MainDatabase.h"
#include "maintenance/Backup.h"
#include "maintenance/MaintenanceCommands.h"
#include "util/LineFile.h"
#include "view/MarkingCommands.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Backup and restore killed at many points. A backup never changes the
// Data folder, and every file of the set that carries its final name is
// whole; a set with a marker is complete. A restore leaves, once the
// program has started on it, either the old Data folder and catalogue or
// the restored ones, and every database opens.

using namespace KillPoints;
using Kind = ScriptedUserInterface::Kind;

namespace {

constexpr int kTimedPoints = 12;
const QString kName = QStringLiteral("Name");
const QString kOldDate = QStringLiteral("01.02.2020");
const QString kNewDate = QStringLiteral("24.12.2024");

// The databases of a folder: the stock one and two more, their tables
// filled with prefix-named records.
void fill(const ProgramFolder &folder, const QString &prefix, int records)
{
    folder.addDatabase(QStringLiteral("Verein"), QStringLiteral("Verein"));
    folder.addDatabase(QStringLiteral("Kunden"), QStringLiteral("Kunden"));
    int n = records;
    for (const QString &table :
         {QStringLiteral("Database"), QStringLiteral("Verein"), QStringLiteral("Kunden")}) {
        Table t;
        TestTable::create(t, folder.dataPath() + table + QStringLiteral(".DB"));
        t.beginBatch();
        for (int i = 1; i <= n; ++i)
            addRecord(t, {{kName, QStringLiteral("%1 %2 %3").arg(prefix, table).arg(i)},
                          {QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(i)}});
        t.commitBatch();
        n /= 2;
    }
}

void copyFolderFiles(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(QDir(to).filePath(name));
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A folder's state with the catalogue of its program folder.
QHash<QString, QByteArray> programState(const QString &programFolder, QString *error)
{
    QHash<QString, QByteArray> state = folderState(programFolder + QStringLiteral("Data"), error);
    state.insert(QStringLiteral("../Buttons.ini"),
                 bytesOf(programFolder + QStringLiteral("Buttons.ini")));
    return state;
}

} // namespace

class CrashFoldersTest : public QObject
{
    Q_OBJECT

    // The state a backup is taken of, a set of it, and an older state.
    ProgramFolder m_current;
    ProgramFolder m_older;
    QTemporaryDir m_sets;
    QHash<QString, qint64> m_duration;
    QHash<QString, QByteArray> m_restored; // the Data folder after a whole restore
    // The two sets as complete backups leave them.
    QHash<QString, QByteArray> m_whole;
    QHash<QString, QByteArray> m_olderSet;

    QString newSet() const { return m_sets.filePath(QStringLiteral("neu")); }
    QString oldSet() const { return m_sets.filePath(QStringLiteral("alt")); }

    static int lineCountOf(const QString &operation, const QString &setFolder,
                           const QString &dataFolder)
    {
        if (operation == QLatin1String("backup"))
            return int(BackupEntries(dataFolder).size()) + 1;
        // Restore: a step per staged file, one for the ready mark, one per rename.
        const int n = int(QDir(setFolder).entryList(QDir::Files).size());
        return 2 * n + 1;
    }

    void calibrate(const QString &operation, const std::function<QString()> &prepare)
    {
        if (m_duration.contains(operation))
            return;
        qint64 duration = 0;
        const Outcome full = runToEnd(prepare(), &duration);
        QVERIFY2(full.returned, full.output.right(300).constData());
        m_duration.insert(operation, duration);
        qInfo("%s: %lld ms for the whole run", qPrintable(operation), duration / 1000);
    }

    QString backupJob(const QString &target) const
    {
        return QStringList{QStringLiteral("backup"), m_current.dataPath(), m_current.path(), target}
            .join(QLatin1Char('|'));
    }

    void checkBackup(const QString &target, const Outcome &o, bool overOldSet)
    {
        QString error;
        // The Data folder is left as it was.
        const QHash<QString, QByteArray> source = folderState(m_current.dataPath(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QHash<QString, QByteArray> &whole = m_whole;
        const QHash<QString, QByteArray> &older = m_olderSet;
        for (const QString &name : source.keys())
            QVERIFY2(whole.value(name) == source.value(name), qPrintable(name));

        // Every file under its final name is whole: the new one or the old.
        const QHash<QString, QByteArray> set = folderState(target, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (auto it = set.begin(); it != set.end(); ++it)
            QVERIFY2(it.value() == whole.value(it.key()) ||
                         (overOldSet && it.value() == older.value(it.key())),
                     qPrintable(QStringLiteral("torn file %1").arg(it.key())));
        // A set the restore window offers (a marker, or the stock table of
        // an older set without one) is one backup, complete.
        if (!DescribeBackupFolder(target).isEmpty()) {
            // Without its marker a whole set is offered too, undated.
            QHash<QString, QByteArray> newSet = whole, oldSet = older;
            if (!set.contains(QString::fromLatin1(kBackupMarker))) {
                newSet.remove(QString::fromLatin1(kBackupMarker));
                oldSet.remove(QString::fromLatin1(kBackupMarker));
            }
            const QStringList toNew = differences(set, newSet);
            const QStringList toOld = differences(set, oldSet);
            QVERIFY2(toNew.isEmpty() || (overOldSet && toOld.isEmpty()),
                     qPrintable(QStringLiteral("marked set differs from the backup in %1")
                                    .arg(toNew.join(QStringLiteral(", ")))));
        }
        if (o.returned)
            QVERIFY(differences(set, whole).isEmpty());
    }

    // The duration of a whole backup into an empty folder, for the timed kills.
    void calibrateBackup()
    {
        calibrate(QStringLiteral("backup"), [this] {
            QDir(m_sets.filePath(QStringLiteral("probe"))).removeRecursively();
            QDir().mkpath(m_sets.filePath(QStringLiteral("probe")));
            return backupJob(m_sets.filePath(QStringLiteral("probe")));
        });
    }

private slots:
    void initTestCase()
    {
        qInfo("kill point seed %u (set LORVANE_CRASH_SEED to change it)", seed());
        fill(m_current, QStringLiteral("Neu"), 4000);
        fill(m_older, QStringLiteral("Alt"), 3000);
        QVERIFY(QDir().mkpath(newSet()));
        QVERIFY(QDir().mkpath(oldSet()));
        QCOMPARE(CreateBackupSet(m_current.dataPath(), m_current.path(), newSet(), kNewDate),
                 QStringList{});
        QCOMPARE(CreateBackupSet(m_older.dataPath(), m_older.path(), oldSet(), kOldDate),
                 QStringList{});
        QString error;
        m_whole = folderState(newSet(), &error);
        m_olderSet = folderState(oldSet(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The sets hold the Data files, the catalogue and the marker.
        QHash<QString, QByteArray> expected = folderState(m_current.dataPath(), &error);
        expected.insert(QStringLiteral("Buttons.ini"),
                        bytesOf(m_current.filePath(QStringLiteral("Buttons.ini"))));
        expected.insert(QString::fromLatin1(kBackupMarker),
                        m_whole.value(QString::fromLatin1(kBackupMarker)));
        QCOMPARE(differences(m_whole, expected), QStringList{});
        QVERIFY(m_whole.value(QString::fromLatin1(kBackupMarker)).contains(kNewDate.toLatin1()));
        // A database made after that backup: its files stay, the restored
        // catalogue no longer lists it.
        m_older.addDatabase(QStringLiteral("Später"), QStringLiteral("Spaeter"));
        {
            Table t;
            TestTable::create(t, m_older.dataPath() + QStringLiteral("Spaeter.DB"),
                              {{{kName, QStringLiteral("nach dem Backup")}}});
        }
    }

    // ---------------------------------------------------------------- backup

    void killedBackup_data()
    {
        const int lines = lineCountOf(QStringLiteral("backup"), {}, m_current.dataPath());
        addRows("backup", lines, lines, kTimedPoints);
    }
    void killedBackup()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        calibrateBackup();
        QTemporaryDir target;
        const Outcome o = runAndKill(backupJob(target.path()), line, fraction,
                                     m_duration.value(QStringLiteral("backup")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());
        checkBackup(target.path(), o, false);
    }

    // The answer "Ja" to "Altes Backup überschreiben?": the set is replaced
    // file by file, and a kill must not leave the old marker on a mix.
    void killedBackupOverAnOlderSet_data()
    {
        const int lines = lineCountOf(QStringLiteral("backup"), {}, m_current.dataPath());
        addRows("backup over set", lines, 8, 6);
    }
    void killedBackupOverAnOlderSet()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        calibrateBackup();
        QTemporaryDir target;
        copyFolderFiles(oldSet(), target.path());
        const Outcome o = runAndKill(backupJob(target.path()), line, fraction,
                                     m_duration.value(QStringLiteral("backup")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());
        checkBackup(target.path(), o, true);
    }

    // --------------------------------------------------------------- restore

    void killedRestore_data()
    {
        const int lines = lineCountOf(QStringLiteral("restore"), newSet(), {});
        addRows("restore", lines, lines, kTimedPoints);
    }
    void killedRestore()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        // A program folder in the older state, with the set of the current
        // one to restore.
        const auto prepare = [this](const ProgramFolder &folder) {
            copyFolderFiles(m_older.dataPath(), folder.dataPath());
            QFile::remove(folder.filePath(QStringLiteral("Buttons.ini")));
            QFile::copy(m_older.filePath(QStringLiteral("Buttons.ini")),
                        folder.filePath(QStringLiteral("Buttons.ini")));
            return QStringList{QStringLiteral("restore"), newSet(), folder.dataPath(),
                               folder.path()}
                .join(QLatin1Char('|'));
        };
        if (!m_duration.contains(QStringLiteral("restore"))) {
            ProgramFolder probe;
            calibrate(QStringLiteral("restore"), [&] { return prepare(probe); });
            QString error;
            m_restored = programState(probe.path(), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QString error;
        const QHash<QString, QByteArray> old = programState(m_older.path(), &error);
        QVERIFY(!differences(old, m_restored).isEmpty());

        TestWorkspace w;
        const QString job = prepare(w.folder);
        const Outcome o =
            runAndKill(job, line, fraction, m_duration.value(QStringLiteral("restore")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());

        // The program starts on the folder.
        MaintenanceCommands commands(w.workspace);
        QCOMPARE(w.scripted.ui().texts(Kind::Error), QStringList{});
        QVERIFY(!QFileInfo::exists(w.folder.dataPath() + QStringLiteral(".restore")));
        const QHash<QString, QByteArray> now = programState(w.folder.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList toOld = differences(now, old);
        const QStringList toRestored = differences(now, m_restored);
        QVERIFY2(toOld.isEmpty() || toRestored.isEmpty(),
                 qPrintable(QStringLiteral("a mix: old but for %1; restored but for %2")
                                .arg(toOld.join(QStringLiteral(", ")),
                                     toRestored.join(QStringLiteral(", ")))));
        if (o.returned)
            QVERIFY(toRestored.isEmpty());

        // Every database of the catalogue opens.
        w.database.ReadCatalogue();
        const QStringList catalogue = w.database.catalogueLines();
        QVERIFY(catalogue.size() >= 4);
        for (const QString &entry : catalogue.mid(1)) {
            const QString descriptor = entry.section(QLatin1Char('|'), 2).trimmed();
            w.database.OpenDatabase(descriptor);
            QVERIFY2(w.database.openTable(), qPrintable(descriptor));
            QVERIFY(w.database.recordCount() > 0);
        }
        QCOMPARE(w.scripted.ui().texts(Kind::Error), QStringList{});
        w.database.CloseTables();
    }

    // ------------------------------------------------------ emptying a table

    // Its steps are reported through the signals of the open sequence.
    static QString prepareEmptying(TestWorkspace &w)
    {
        QList<TestTable::Record> records;
        for (int i = 1; i <= 3000; ++i)
            records << TestTable::Record{{kName, QStringLiteral("Person %1").arg(i)}};
        w.openWith(records);
        w.database.CloseTables();
        return QStringLiteral("empty|") + w.folder.path();
    }
    void killedEmptying_data()
    {
        // A whole run first, for the number of steps and the duration.
        TestWorkspace probe;
        qint64 duration = 0;
        const Outcome full = runToEnd(prepareEmptying(probe), &duration);
        m_duration.insert(QStringLiteral("empty"), full.returned ? duration : -1);
        qInfo("emptying: %d steps, %lld ms for the whole run", full.lastLine, duration / 1000);
        addRows("empty", full.lastLine, full.lastLine, 14);
    }
    void killedEmptying()
    {
        QFETCH(int, line);
        QFETCH(double, fraction);
        QVERIFY2(m_duration.value(QStringLiteral("empty")) >= 0, "the whole run did not return");
        TestWorkspace w;
        const QString job = prepareEmptying(w);
        QString error;
        const QStringList before =
            recordsOf(w.folder.dataPath() + QStringLiteral("Database.DB"), &error);
        QCOMPARE(before.size(), 3000);
        const Outcome o =
            runAndKill(job, line, fraction, m_duration.value(QStringLiteral("empty")));
        QVERIFY2(o.output.startsWith("begun\n"), o.output.left(200).constData());

        // Every table file is sound, and the program opens the database: all
        // records or none. (A killed creation may leave its temporary file
        // "<table>.new", which nothing opens and the next creation removes.)
        for (const QString &name :
             QDir(w.folder.dataPath()).entryList({QStringLiteral("*.DB")}, QDir::Files)) {
            recordsOf(w.folder.dataPath() + name, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        w.database.ReadCatalogue();
        w.open();
        QVERIFY(w.database.openTable());
        QCOMPARE(w.scripted.ui().texts(Kind::Error), QStringList{});
        const int count = w.database.recordCount();
        w.database.CloseTables();
        QVERIFY2(count == 0 || (!o.returned && count == before.size()),
                 qPrintable(QString::number(count)));
        if (count > 0)
            QCOMPARE(recordsOf(w.folder.dataPath() + QStringLiteral("Database.DB"), &error),
                     before);
        // Whatever the kill left in the Data folder, a backup of it goes through.
        QTemporaryDir set;
        QCOMPARE(CreateBackupSet(w.folder.dataPath(), w.folder.path(), set.path(), kNewDate),
                 QStringList{});
    }
};

// The child: runs one operation and reports as KillPoints::Report says.
static int runChild(const QString &job)
{
    Report report(job);
    const QString op = report.operation();
    QStringList failures;
    if (op == QLatin1String("backup")) {
        report.begun();
        failures = CreateBackupSet(report.argument(0), report.argument(1), report.argument(2),
                                   kNewDate, [&](int) { report.progress(); });
    } else if (op == QLatin1String("restore")) {
        report.begun();
        failures = RestoreBackupSet(report.argument(0), report.argument(1), report.argument(2), {},
                                    [&](const QString &, int) { report.progress(); });
    } else if (op == QLatin1String("empty")) {
        WorkspaceOver w(report.argument(0));
        w.database.OpenDatabase(QStringLiteral("Database.ini"));
        MarkingCommands commands(w.workspace);
        const auto step = [&] { report.progress(); };
        QObject::connect(&w.database, &MainDatabase::saveLayoutRequested, step);
        QObject::connect(&w.database, &MainDatabase::tableChanged, [&](Table *t) {
            report.progress();
            if (t)
                QObject::connect(t, &Table::afterOpen, step);
        });
        QObject::connect(w.database.table(), &Table::afterClose, step);
        QObject::connect(&w.database, &MainDatabase::presetsLoaded, step);
        QObject::connect(&w.database, &MainDatabase::databaseOpened, step);
        w.scripted.ui().queueConfirm(true);
        w.scripted.ui().queueConfirm(true);
        report.begun();
        commands.Datenbankkomplettleeren1Click();
        if (!w.scripted.ui().texts(Kind::Error).isEmpty())
            failures = w.scripted.ui().texts(Kind::Error);
    } else {
        return 3;
    }
    if (!failures.isEmpty()) {
        std::fprintf(stdout, "failed %s\n", qPrintable(failures.join(QLatin1Char(';'))));
        return 4;
    }
    report.returned();
    return 0;
}

int main(int argc, char **argv)
{
    const QString job = qEnvironmentVariable(kVariable);
    if (job.startsWith(QLatin1String("empty|"))) {
        QApplication app(argc, argv); // the command runs with the main window's widgets
        return runChild(job);
    }
    if (!job.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runChild(job);
    }
    QApplication app(argc, argv);
    CrashFoldersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashfolders.moc"
