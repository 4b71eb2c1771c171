/*
 * Tests that backup sets are written and restored both through the backup window and through the
 * plain CreateBackupSet and RestoreBackupSet functions. A World fixture builds a test workspace
 * and routes each of its modal dialogs to a ModalScript queue. It also fixes the form's date and
 * records every progress bar value. Its backup and restore helpers queue one step that fills in
 * the form and clicks save, then call the command that shows the dialog. Two tests start this same
 * executable as a child process, chosen in main by an environment variable, to post records or to
 * pause a restore inside a phase and then be killed.
 */
#include "ChildRun.h"
#include "ModalScript.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/Table.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupForm.h"
#include "maintenance/MaintenanceCommands.h"
#include "util/LineFile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>

// Backup sets and their restore, through the backup window and the plain
// functions.

namespace {

// Key of the only field the generated records set.
const QString kName = QStringLiteral("Name");
using Kind = ScriptedUserInterface::Kind;

// Builds count records whose Name is prefix followed by 1..count, e.g. named(3, "A") gives A1, A2,
// A3.
QList<TestTable::Record> named(int count, const QString &prefix)
{
    QList<TestTable::Record> out;
    for (int i = 1; i <= count; ++i)
        out << TestTable::Record{{kName, QStringLiteral("%1%2").arg(prefix).arg(i)}};
    return out;
}

// Reads a table file through its own fresh Table, so the count reflects what is on disk and not
// the workspace's open table.
int countOf(const QString &path)
{
    Table t;
    t.setTableName(path);
    t.open();
    return t.recordCount();
}

// Per-test fixture; ws must stay the first member, since ui is initialised from it in declaration
// order.
struct World
{
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    ModalScript modal;
    // Created in the constructor body, after the modal runner is installed, so the commands see a
    // workspace that already routes dialogs to modal.
    std::unique_ptr<MaintenanceCommands> commands;
    QTemporaryDir target;
    // Every value the progress bar emitted, in emission order; tests clear it before the phase
    // they check.
    QList<int> progress;

    World()
    {
        // Each modal dialog of the workspace is handed to modal, which runs the next queued step
        // on it.
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        commands = std::make_unique<MaintenanceCommands>(ws.workspace);
        // Fixed date, so the marker file's second line is predictable: 24.12.2024 under the German
        // locale set in initTestCase.
        form().setToday([] { return QDate(2024, 12, 24); });
        QObject::connect(form().ProgressBar1, &QProgressBar::valueChanged,
                         [this](int v) { progress << v; });
    }
    // The form belongs to commands and is only reachable after the constructor has made them.
    TBackupForm &form() { return *commands->BackupForm(); }
    QString data() const { return ws.folder.dataPath(); }

    // Backup into folder (the chosen one) with the new folder name.
    void backup(const QString &folder, const QString &name = {})
    {
        // Queued before Backup2Click, so the step is waiting when the command runs the dialog
        // through the modal runner.
        modal.steps.enqueue([this, folder, name](QDialog &) {
            form().setFolder(folder);
            // An empty name writes the set straight into the chosen folder, as
            // backupIntoTheChosenFolder checks.
            form().FileNameEdit->setText(name);
            form().SaveBitBtn->click();
        });
        commands->Backup2Click();
    }
    QStringList restore(const QString &folder)
    {
        QStringList listed;
        // listed is captured by reference; this is sound because the step runs inside
        // Restore1Click, before this function returns.
        modal.steps.enqueue([this, folder, &listed](QDialog &) {
            form().setFolder(folder);
            // Snapshot of what the list shows for this folder after setFolder, taken before save
            // is clicked.
            for (int i = 0; i < form().ListBox1->count(); ++i)
                listed << form().ListBox1->item(i)->text();
            form().SaveBitBtn->click();
        });
        commands->Restore1Click();
        return listed;
    }
};

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    // German locale makes dates format as dd.MM.yyyy, which the marker and list comparisons rely
    // on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void backupIntoTheChosenFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty folder name: the chosen folder") << "";
        QTest::newRow("new folder") << "Sicherung 1";
    }
    void backupIntoTheChosenFolder()
    {
        QFETCH(QString, name);
        World w;
        w.ws.openWith(named(3, QStringLiteral("A")));
        w.backup(w.target.path(), name);
        QCOMPARE(w.ui.texts(), QStringList{"Backup wurde durchgeführt!"});
        // With the empty row, set is the target folder itself, so both rows check the same file
        // list.
        const QString set = QDir(w.target.path()).filePath(name);
        // The set must hold exactly the data folder's backup entries plus Buttons.ini and the
        // marker; both sides are sorted because neither list has a guaranteed order.
        QStringList expected = BackupEntries(w.data());
        expected << "Buttons.ini"
                 << "Serienbrief_Backup.bup";
        expected.sort();
        // Hidden files are included, so a leftover hidden file in the set would make the
        // comparison fail.
        QStringList files = QDir(set).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, expected);
        QCOMPARE(ReadLineFile(set + QStringLiteral("/Serienbrief_Backup.bup")),
                 (QStringList{"Serienbrief Backup", "24.12.2024"}));
        QCOMPARE(countOf(set + QStringLiteral("/Database.DB")), 3);
        QCOMPARE(w.progress.last(), 100);
        // Taking a backup leaves the workspace's table open.
        QVERIFY(w.ws.database.openTable()); // stays open
        // Every wait begun during the backup has been ended again.
        QCOMPARE(w.ui.waitDepth(), 0);
    }

    void backupRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("new folder exists")
            << "exists" << QStringList{"Der Ordner „TARGET/Alt“ existiert bereits."};
        QTest::newRow("old backup kept")
            << "keep"
            << QStringList{"Altes Backup überschreiben?",
                           "Backup wurde nicht durchgeführt! Wählen Sie einen neuen "
                           "Ordner für das neue Backup!"};
        QTest::newRow("old backup overwritten")
            << "overwrite"
            << QStringList{"Altes Backup überschreiben?", "Backup wurde durchgeführt!"};
    }
    void backupRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, messages);
        World w;
        w.ws.openWith(named(2, QStringLiteral("A")));
        // Pre-creating Alt makes the exists row refuse before anything is copied.
        QDir(w.target.path()).mkdir(QStringLiteral("Alt"));
        // An earlier backup of one record in the chosen folder.
        {
            // A one-record table (X1) plus a catalogue copy in the target root make it look like
            // an earlier backup, which triggers the overwrite question in the two other rows.
            Table old;
            TestTable::create(old, w.target.filePath(QStringLiteral("Database.DB")),
                              named(1, QStringLiteral("X")));
        }
        QFile::copy(w.data() + QStringLiteral("Database.cb"),
                    w.target.filePath(QStringLiteral("Database.cb")));
        // The answer is only used in the rows that ask; the exists row never reaches the question.
        w.ui.queueConfirm(situation == QLatin1String("overwrite"));
        w.backup(w.target.path(),
                 situation == QLatin1String("exists") ? QStringLiteral("Alt") : QString());
        // TARGET in the expected message stands for the temporary folder's real path.
        messages.replaceInStrings(QStringLiteral("TARGET"), w.target.path());
        QCOMPARE(w.ui.texts(), messages);
        if (situation == QLatin1String("keep"))
            QVERIFY(w.ui.entries().first().defaultNo);
        // Only an accepted overwrite replaces the one-record table with the two-record one.
        QCOMPARE(countOf(w.target.filePath(QStringLiteral("Database.DB"))),
                 situation == QLatin1String("overwrite") ? 2 : 1);
    }

    void fileThatCannotBeCopiedIsNamed()
    {
        World w;
        w.ws.openWith(named(2, QStringLiteral("A")));
        // A link to a file that does not exist cannot be copied, so the backup meets one failing
        // entry.
        QFile::link(w.data() + QStringLiteral("gibtsnicht"),
                    w.data() + QStringLiteral("Kaputt.txt"));
        w.backup(w.target.path());
        // No success message may appear when a file failed.
        QCOMPARE(w.ui.texts(Kind::Information), QStringList{});
        const QStringList errors = w.ui.texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("Kaputt.txt")));
        // The marker is not written after a failure, although Database.DB was still copied with
        // both records.
        QVERIFY(!QFile::exists(w.target.filePath(QStringLiteral("Serienbrief_Backup.bup"))));
        QCOMPARE(countOf(w.target.filePath(QStringLiteral("Database.DB"))), 2);
    }

    void restoreListsTheFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        // Every file gets the same two lines. With a marker, the list shows the marker's lines. A
        // table name in any letter case without a marker shows only the title line, and anything
        // else shows nothing.
        QTest::newRow("marker and table") << QStringList{"Serienbrief_Backup.bup", "Database.DB"}
                                          << QStringList{"Serienbrief Backup", "01.02.2023"};
        QTest::newRow("table without marker, any case")
            << QStringList{"DATABASE.db"} << QStringList{"Serienbrief Backup"};
        QTest::newRow("nothing of a backup") << QStringList{"Brief.txt"} << QStringList{};
    }
    void restoreListsTheFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        World w;
        QTemporaryDir folder;
        for (const QString &f : files)
            WriteLineFile(folder.filePath(f),
                          {QStringLiteral("Serienbrief Backup"), QStringLiteral("01.02.2023")});
        // Switches the form to restore mode directly, without a dialog, so the list fills on
        // setFolder.
        w.form().setMode(TBackupForm::Mode::Restore);
        w.form().setFolder(folder.path());
        QStringList shown;
        for (int i = 0; i < w.form().ListBox1->count(); ++i)
            shown << w.form().ListBox1->item(i)->text();
        QCOMPARE(shown, listed);
    }

    void restoreWithoutStockTableCopiesNothing()
    {
        World w;
        w.ws.openWith(named(2, QStringLiteral("A")));
        // A marker without Database.DB is not accepted as a backup.
        WriteLineFile(w.target.filePath(QStringLiteral("Serienbrief_Backup.bup")),
                      {"Serienbrief Backup", "x"});
        WriteLineFile(w.target.filePath(QStringLiteral("Buttons.ini")),
                      {"ANZEIGENAME|BILD|BESCHREIBUNG"});
        w.restore(w.target.path());
        QCOMPARE(w.ui.texts(), QStringList{"Kein Backup in diesem Ordner gefunden!"});
        // The catalogue keeps its two lines and the table stays open, so nothing was copied or
        // closed.
        QCOMPARE(w.ws.database.catalogueLines().size(), 2);
        QVERIFY(w.ws.database.openTable());
    }

    // Backup, then a database more and other records; the restore brings the
    // backup's records and catalogue back, keeps the newer database's files,
    // leaves no stale journal and reports progress below 100.
    void restoreBringsTheBackupBack()
    {
        World w;
        w.ws.openWith(named(3, QStringLiteral("A")));
        w.backup(w.target.path());
        QCOMPARE(w.ui.texts(), QStringList{"Backup wurde durchgeführt!"});
        w.ui.clear();
        // The extra database adds a catalogue line and Neu.ini; the restore must drop the line but
        // keep the file.
        w.ws.addDatabase(QStringLiteral("Neu"), QStringLiteral("Neu"));
        addRecord(*w.ws.database.table(), {{kName, QStringLiteral("später")}});
        // A stale log beside the table: the log of a later state of it.
        const QString table = w.data() + QStringLiteral("Database.DB");
        // The -wal file is copied while the table is open, so it holds the state that includes the
        // later record.
        QFile::copy(table + QStringLiteral("-wal"), w.data() + QStringLiteral("stale-wal"));
        w.ws.database.CloseTables();
        // Closing the tables removes the journal; renaming the copy back leaves a stale journal
        // that the restore must not apply.
        QVERIFY(!QFile::exists(table + QStringLiteral("-wal")));
        QFile::rename(w.data() + QStringLiteral("stale-wal"), table + QStringLiteral("-wal"));
        w.progress.clear();
        QSignalSpy restored(&w.form(), &TBackupForm::catalogueRestored);

        // Confirms the restore question that follows.
        w.ui.queueConfirm(true);
        const QStringList listed = w.restore(w.target.path());
        QCOMPARE(listed, (QStringList{"Serienbrief Backup", "24.12.2024"}));
        QCOMPARE(
            w.ui.texts(),
            (QStringList{"Wollen Sie diese Backup wirklich wieder herstellen?\n\nHinweis: Damit "
                         "wird die derzeitige Datenbank überschrieben. Derzeitige Daten gehen "
                         "somit verloren!",
                         "Backup wurde erfolgreich wiederhergestellt!"}));
        // The restore question defaults to No.
        QVERIFY(w.ui.entries().first().defaultNo);
        QCOMPARE(restored.count(), 1);
        QCOMPARE(w.ws.database.catalogueLines().size(), 2);
        QVERIFY(QFile::exists(w.data() + QStringLiteral("Neu.ini")));
        QVERIFY(!QFile::exists(table + QStringLiteral("-wal")));
        // Reopening shows only the three records from the backup, without "später".
        w.ws.open();
        QCOMPARE(TestTable::column(*w.ws.database.table(), kName), (QStringList{"A1", "A2", "A3"}));
        // No staging folder is left behind after a finished restore.
        QVERIFY(!QFile::exists(w.data() + QStringLiteral(".restore")));
        // n is the number of files in the set; progress must peak at (n-1)/n and never reach 100.
        // With 8 files, lround(87.5) gives 88.
        const int n = QDir(w.target.path()).entryList(QDir::Files).size();
        QVERIFY(!w.progress.isEmpty());
        QCOMPARE(*std::max_element(w.progress.begin(), w.progress.end()),
                 int(std::lround((n - 1) * 100.0 / n)));
        QVERIFY(w.progress.last() < 100);
    }

    // A backup taken while another process posts holds every record posted
    // before it began, and its restore opens with them.
    void backupWhilePostingHoldsEveryEarlierRecord()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        QDir(dir.path()).mkdir(QStringLiteral("Set"));
        QDir(dir.path()).mkdir(QStringLiteral("Restored"));
        const QString data = dir.filePath(QStringLiteral("Data"));
        const QString table = data + QStringLiteral("/Database.DB");
        // The data folder holds a single empty address table before posting starts.
        Table::create(table, addressFields(), addressIndexes());
        // Buttons.ini sits in the root folder, which is passed as CreateBackupSet's second
        // argument.
        WriteLineFile(dir.filePath(QStringLiteral("Buttons.ini")),
                      {"ANZEIGENAME|BILD|BESCHREIBUNG"});
        // The environment variable makes main run runPostChild on table in the child process.
        ChildRun child(QStringLiteral("LORVANE_POST_CHILD"), table);
        QVERIFY(child.started());
        // acknowledged is a count the child printed before the backup began; each printed count
        // follows a finished post.
        const int acknowledged = child.readCountUntil(3000);
        const QStringList failures = CreateBackupSet(
            data, dir.path(), dir.filePath(QStringLiteral("Set")), QStringLiteral("x"));
        child.kill();
        QCOMPARE(failures, QStringList{});
        // The set carries no journal, so its table must hold the posted records itself.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Set/Database.DB-wal"))));
        const QString restored = dir.filePath(QStringLiteral("Restored"));
        QCOMPARE(RestoreBackupSet(dir.filePath(QStringLiteral("Set")), restored, dir.path()),
                 QStringList{});
        Table t;
        t.setTableName(restored + QStringLiteral("/Database.DB"));
        t.open();
        QVERIFY(t.recordCount() >= acknowledged);
        // Checks the first and the last acknowledged record, e.g. with 120 acknowledged, rows 0
        // and 119 hold P1 and P120.
        for (int i : {0, acknowledged - 1})
            QCOMPARE(t.textAt(i, t.fieldIndex(kName)), QStringLiteral("P%1").arg(i + 1));
    }

    // A restore killed while staging leaves the Data folder as it was; one
    // killed while renaming is finished when the commands are made again.
    void killedRestore_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("records");
        // Killed while staging, Data keeps its current five records; killed while renaming, the
        // restart finishes the restore to the backup's two.
        QTest::newRow("while staging") << "stage" << 5;
        QTest::newRow("while renaming") << "swap" << 2;
    }
    void killedRestore()
    {
        QFETCH(QString, phase);
        QFETCH(int, records);
        World w;
        w.ws.openWith(named(2, QStringLiteral("B")));
        w.backup(w.target.path());
        // After the backup, Data holds 5 records while the set holds 2, so the two outcomes can be
        // told apart.
        for (int i = 0; i < 3; ++i)
            addRecord(*w.ws.database.table(), {{kName, QStringLiteral("C%1").arg(i)}});
        w.ws.database.CloseTables();

        // Set folder, Data folder, root folder and phase are joined with | and split again by
        // runRestoreChild.
        ChildRun child(QStringLiteral("LORVANE_RESTORE_CHILD"),
                       QStringList{w.target.path(), w.data(), w.ws.folder.path(), phase}.join(
                           QLatin1Char('|')));
        QVERIFY(child.started());
        // The child prints waiting only once it is inside the named phase, so it is killed there.
        const bool waiting = child.readUntil("waiting");
        child.kill();
        QVERIFY(waiting);
        // Every table file in Data opens.
        for (const QString &name : QDir(w.data()).entryList({"*.DB"}, QDir::Files))
            countOf(w.data() + name);
        // Only a kill while renaming leaves a restore pending.
        QCOMPARE(RestorePending(w.data()), phase == QLatin1String("swap"));
        // A new start: the commands finish what was renamed half.
        MaintenanceCommands commands(w.ws.workspace);
        QVERIFY(!QFile::exists(w.data() + QStringLiteral(".restore")));
        QCOMPARE(countOf(w.data() + QStringLiteral("Database.DB")), records);
    }
};

// The posting child: posts records P1, P2, ... and prints each count.
static int runPostChild(const QString &path)
{
    Table t;
    t.setTableName(path);
    t.open();
    QFile out;
    // Counts go through an unbuffered QFile on stdout and are flushed one by one, so the parent
    // reads each as soon as it is written.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    // The bound is never meant to be reached; the child runs until the parent kills it.
    for (int i = 1; i < 10000000; ++i) {
        addRecord(t, {{kName, QStringLiteral("P%1").arg(i)}});
        // The count is written only after addRecord returns, so each printed number is already
        // posted.
        out.write(QByteArray::number(i) + '\n');
        out.flush();
    }
    return 0;
}

// The restoring child: restores and waits, to be killed, at the second step
// of the phase named.
static int runRestoreChild(const QString &job)
{
    // Fields: set folder, data folder, root folder and the phase at which to pause.
    const QStringList parts = job.split(QLatin1Char('|'));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    RestoreBackupSet(parts.at(0), parts.at(1), parts.at(2), {},
                     [&](const QString &phase, int step) {
                         // Step numbers start at 0, so step 1 is the second step; the 60-second
                         // sleep keeps the child in that phase until it is killed.
                         if (phase == parts.at(3) && step == 1) {
                             out.write("waiting\n");
                             out.flush();
                             QThread::sleep(60);
                         }
                     });
    return 0;
}

// The same binary serves as test and child. Each child variable selects a QCoreApplication run
// without widgets, and only the test run needs QApplication for the form.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariable("LORVANE_POST_CHILD").isEmpty()) {
        QCoreApplication app(argc, argv);
        return runPostChild(qEnvironmentVariable("LORVANE_POST_CHILD"));
    }
    if (!qEnvironmentVariable("LORVANE_RESTORE_CHILD").isEmpty()) {
        QCoreApplication app(argc, argv);
        return runRestoreChild(qEnvironmentVariable("LORVANE_RESTORE_CHILD"));
    }
    QApplication app(argc, argv);
    BackupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
