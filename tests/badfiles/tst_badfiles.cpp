#include "ModalScript.h"
#include "ProgramFolder.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "app/MainForm.h"
#include "app/ProductProfile.h"
#include "app/SystemInfo.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "contacts/ContactImports.h"
#include "contacts/OutlookImportForm.h"
#include "contacts/WMImport.h"
#include "contacts/WabForm.h"
#include "import/ImportCommands.h"
#include "import/ImportForm.h"
#include "letters/Greeting.h"
#include "letters/GrussformelForm.h"
#include "letters/MergeDataFile.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupForm.h"
#include "maintenance/MaintenanceCommands.h"
#include "platform/IniRegistry.h"
#include "util/LineFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Every file the program reads, damaged in every way a disk or a user can
// damage it: the program either reports the file by name or reads what is
// readable, and never loses what it had stored.

namespace {

using Kind = ScriptedUserInterface::Kind;
const QString kImportData = QStringLiteral(IMPORT_DATA "/");
const QString kContactsData = QStringLiteral(CONTACTS_DATA "/");
const QString kName = QStringLiteral("Name");

enum class Damage {
    Empty,
    Garbage,
    CutQuarter,
    CutHalf,
    CutLastByte,
    LongLine,
    BadUtf8,
    Unreadable,
    Folder,
    Fifo
};

struct DamageName
{
    Damage damage;
    const char *name;
};
const DamageName kDamages[] = {
    {Damage::Empty, "empty"},
    {Damage::Garbage, "binary garbage"},
    {Damage::CutQuarter, "cut after a quarter"},
    {Damage::CutHalf, "cut in the middle"},
    {Damage::CutLastByte, "last byte missing"},
    {Damage::LongLine, "1 MB line"},
    {Damage::BadUtf8, "invalid UTF-8"},
    {Damage::Unreadable, "no read permission"},
    {Damage::Folder, "folder instead of file"},
    {Damage::Fifo, "named pipe instead of file"},
};

bool isFifo(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A named pipe reads as nothing here: opening one would wait for a writer.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return !isFifo(path) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray garbage(int size)
{
    QRandomGenerator random(4711);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Replaces the good file at path by its damaged form. Unreadable files are
// made so by their mode; ReadDenied makes the mode count for root too.
void damage(const QString &path, Damage d)
{
    const QByteArray good = readAll(path);
    QFile::remove(path);
    const qsizetype n = good.size();
    switch (d) {
    case Damage::Empty:
        write(path, {});
        break;
    case Damage::Garbage:
        write(path, garbage(4096));
        break;
    case Damage::CutQuarter:
        write(path, good.left(n / 4));
        break;
    case Damage::CutHalf:
        write(path, good.left(n / 2));
        break;
    case Damage::CutLastByte:
        write(path, good.left(n - 1));
        break;
    case Damage::LongLine:
        write(path, QByteArray(1 << 20, 'x'));
        break;
    case Damage::BadUtf8: {
        // Lone continuation bytes, a cut sequence and bytes UTF-8 never has,
        // in place of the middle bytes, so the size stays.
        QByteArray bad = good;
        const QByteArray invalid("\x80\xC3\x28\xFF\xFE\xE2\x82", 7);
        bad.replace(n / 2, qMin<qsizetype>(invalid.size(), n - n / 2), invalid);
        write(path, bad);
        break;
    }
    case Damage::Unreadable:
        write(path, good);
        ::chmod(QFile::encodeName(path).constData(), 0);
        break;
    case Damage::Folder:
        QDir().mkpath(path);
        write(path + QStringLiteral("/inside.txt"), "x");
        break;
    case Damage::Fifo:
        if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
            qFatal("cannot make a FIFO at %s", qPrintable(path));
        break;
    }
}

// Watches a FIFO put in place of a file while a command runs: a reader that
// opens it would wait forever for a writer, so from a thread the watch keeps
// opening the write end without blocking, which succeeds only while someone
// holds the read end. It then feeds a little text and closes, so a blocked
// reader gets to the end of the file and the command can finish; the row
// fails because the FIFO was opened at all. A reader that still does not
// return (one holding both ends) ends the test instead of hanging it.
class FifoWatch
{
public:
    explicit FifoWatch(const QString &path)
    {
        if (!isFifo(path))
            return;
        m_thread = std::thread([this, name = QFile::encodeName(path)] {
            int rounds = 0;
            while (!m_done.load()) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened.store(true);
                    const char text[] = "x\r\n";
                    [[maybe_unused]] const auto n = ::write(fd, text, sizeof text - 1);
                    ::close(fd);
                }
                if (++rounds > 30 * 100)
                    qFatal("a reader still waits on the FIFO %s", name.constData());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoWatch()
    {
        m_done.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool opened() const { return m_opened.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_opened{false};
};

// Tests run as root here, where a file's mode does not stop reading: for its
// lifetime the process gives up the capabilities that override file modes
// (effective set only, restored at the end), so mode 000 denies as it does
// for a user.
class ReadDenied
{
public:
    explicit ReadDenied(bool active)
    {
        if (!active || ::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~ReadDenied()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ReadDenied(const ReadDenied &) = delete;
    ReadDenied &operator=(const ReadDenied &) = delete;

    // Whether a mode-000 file at path really cannot be opened now.
    static bool works(const QString &path)
    {
        QFile f(path);
        return !f.open(QIODevice::ReadOnly);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// Runs a command on the damaged file: under ReadDenied for the permission
// case, which is skipped only where no way to deny reading exists; under a
// FifoWatch for the FIFO case, which fails when a reader opened the FIFO.
#define RUN_DAMAGED(d, path, ...)                                                                  \
    do {                                                                                           \
        const ReadDenied denied((d) == Damage::Unreadable);                                        \
        if ((d) == Damage::Unreadable && !ReadDenied::works(path))                                 \
            QSKIP("file modes do not deny reading to this process");                               \
        bool fifoOpened = false;                                                                   \
        {                                                                                          \
            const FifoWatch watch((d) == Damage::Fifo ? QString(path) : QString());                \
            __VA_ARGS__;                                                                           \
            fifoOpened = watch.opened();                                                           \
        }                                                                                          \
        QVERIFY2(!fifoOpened, "the FIFO was opened instead of refused");                           \
    } while (false)

void addDamageRows(const QString &kind, const QString &file, bool mustReportAll = false)
{
    for (const DamageName &d : kDamages)
        QTest::addRow("%s, %s", qPrintable(kind), d.name) << file << d.damage << mustReportAll;
}

// Names of the records the table shows, in order.
QStringList names(Table &t)
{
    return TestTable::column(t, kName);
}

QList<TestTable::Record> people(int count, const QString &prefix = QStringLiteral("Person"))
{
    QList<TestTable::Record> out;
    for (int i = 1; i <= count; ++i)
        out << TestTable::Record{{kName, QStringLiteral("%1 %2").arg(prefix).arg(i)},
                                 {QStringLiteral("Ort"), QStringLiteral("Köln")}};
    return out;
}

// The files of a folder (recursively) with their bytes, without the ones
// the program rewrites on every open (lock, journals, grid layout, table
// creation log) and without the table files, which are compared by records.
QMap<QString, QByteArray> snapshot(const QString &folder, const QString &except = {})
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        const QString lower = rel.toLower();
        if (rel == except || rel.startsWith(except + QLatin1Char('/')) ||
            lower.endsWith(QLatin1String("-wal")) || lower.endsWith(QLatin1String("-shm")) ||
            lower.endsWith(QLatin1String(".lck")) || lower.endsWith(QLatin1String(".grd")) ||
            lower.endsWith(QLatin1String(".log")))
            continue;
        out.insert(rel,
                   lower.endsWith(QLatin1String(".db")) ? QByteArray("<table>") : readAll(path));
    }
    return out;
}

// Every error names the file; when mustReport, there is one.
void checkMessages(const ScriptedUserInterface &ui, const QString &fileName, bool mustReport)
{
    const QStringList errors = ui.texts(Kind::Error);
    for (const QString &e : errors)
        QVERIFY2(e.contains(fileName), qPrintable(QStringLiteral("no file name in: ") + e));
    if (mustReport)
        QVERIFY2(!errors.isEmpty(), qPrintable(QStringLiteral("nothing reported; said: ") +
                                               ui.texts().join(QStringLiteral(" / "))));
    QVERIFY(!ui.ranDry());
    QCOMPARE(ui.waitDepth(), 0);
}

// Whether a damage leaves nothing of the file to read.
bool nothingReadable(Damage d)
{
    return d == Damage::Unreadable || d == Damage::Folder || d == Damage::Fifo;
}

// The stock database open on a table of three people, and the commands.
struct World
{
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    ModalScript modal;
    std::unique_ptr<ImportCommands> imports;
    std::unique_ptr<MaintenanceCommands> maintenance;
    QTemporaryDir files;
    QStringList before;

    World()
    {
        ws.openWith(people(3));
        ws.workspace.setOutlookSessionStarted(true);
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        imports = std::make_unique<ImportCommands>(ws.workspace);
        maintenance = std::make_unique<MaintenanceCommands>(ws.workspace);
        before = names(table());
    }
    Table &table() { return *ws.database.table(); }
    QString data() const { return ws.folder.dataPath(); }

    // The import window on a chosen file, Name from column / source field 1.
    void importFile(const QString &path)
    {
        modal.steps.enqueue([](QDialog &d) {
            d.findChild<QRadioButton *>(QStringLiteral("OtherRadioButton"))->click();
            d.findChild<QPushButton *>(QStringLiteral("WeiterBitBtn"))->click();
        });
        modal.steps.enqueue([this, path](QDialog &d) {
            auto &f = static_cast<TImportForm &>(d);
            ui.queueOpenFileName(path);
            f.OpenBitBtn->click();
            f.Timer1Timer();
            f.findChild<QLineEdit *>(QStringLiteral("Edit_Name"))->setText(QStringLiteral("1"));
            f.Timer1Timer();
            f.ImportBitBtn->click();
        });
        imports->ImportDelimiterDatei1Click();
    }

    // The records before stay first and unchanged; returns the ones added.
    QStringList added()
    {
        table().refresh();
        const QStringList now = names(table());
        if (now.mid(0, before.size()) != before)
            qWarning("records before the command changed: %s", qPrintable(now.join(", ")));
        return now.mid(before.size());
    }
};

} // namespace

class BadFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // ------------------------------------------------------------ opening a database

    void openDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        // The table file: nothing of a damaged one may be taken as a table.
        addDamageRows(QStringLiteral("table"), QStringLiteral("Database.DB"), true);
        addDamageRows(QStringLiteral("descriptor"), QStringLiteral("Database.ini"));
        addDamageRows(QStringLiteral("field definitions"), QStringLiteral("Database.pro"));
        addDamageRows(QStringLiteral("filter presets"), QStringLiteral("Database.fil"));
        addDamageRows(QStringLiteral("combo lists"), QStringLiteral("Database.cb"));
        addDamageRows(QStringLiteral("grid layout"), QStringLiteral("Database.grd"));
    }
    void openDatabase()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QFETCH(bool, mustReport);
        World w;
        const bool tableFile = file.endsWith(QLatin1String(".DB"));
        const auto others = snapshot(w.ws.folder.path(), QStringLiteral("Data/") + file);
        w.ws.database.SaveOpenLayout();
        w.ws.database.CloseTables();
        const QString path = w.data() + file;
        // Every file there to damage; the grid layout is read only above 100 bytes.
        QVERIFY(QFileInfo(path).size() > (file.endsWith(QLatin1String(".grd")) ? 100 : 0));
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        RUN_DAMAGED(damage, path, w.ws.open());

        checkMessages(w.ui, file, mustReport && nothingReadable(damage));
        QCOMPARE(snapshot(w.ws.folder.path(), QStringLiteral("Data/") + file), others);
        if (damage != Damage::Folder) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            QCOMPARE(readAll(path), damaged); // read, never rewritten
        }
        if (w.ui.texts(Kind::Error).isEmpty()) {
            // Read: as it was (a table damaged where no record lies reads whole).
            QVERIFY(w.ws.database.openTable());
            QCOMPARE(names(w.table()), w.before);
        } else if (tableFile) {
            QVERIFY(!w.ws.database.openTable());
        }
        // Whatever happened, the good table is still there as it was.
        if (!tableFile) {
            w.ws.database.CloseTables();
            Table t;
            t.setTableName(w.data() + QStringLiteral("Database.DB"));
            t.open();
            QCOMPARE(names(t), w.before);
        }
    }

    // A damaged descriptor replacing the open one keeps the open database.
    void descriptorKeepsTheOpenDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("descriptor"), QStringLiteral("Zweite.ini"));
    }
    void descriptorKeepsTheOpenDatabase()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        World w;
        w.ws.addDatabase(QStringLiteral("Zweite"), QStringLiteral("Zweite"));
        w.ws.database.OpenDatabase(file); // makes its table
        w.ws.open();
        QCOMPARE(names(w.table()), w.before);
        const auto others = snapshot(w.ws.folder.path(), QStringLiteral("Data/") + file);
        const QString path = w.data() + file;
        ::damage(path, damage);
        RUN_DAMAGED(damage, path, w.ws.database.OpenDatabase(file));
        checkMessages(w.ui, file, false);
        QCOMPARE(snapshot(w.ws.folder.path(), QStringLiteral("Data/") + file), others);
        if (!w.ui.texts(Kind::Error).isEmpty()) {
            // Refused: the database open before is still open and whole.
            QVERIFY(w.ws.database.openTable());
            QCOMPARE(w.ws.database.descriptorName(), QStringLiteral("Database.ini"));
            QCOMPARE(names(w.table()), w.before);
        } else {
            QVERIFY(w.ws.database.openTable());
        }
    }

    // ------------------------------------------------------------ the catalogue

    void catalogue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("catalogue"), QStringLiteral("Buttons.ini"));
    }
    void catalogue()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        World w;
        w.ws.addDatabase(QStringLiteral("Zweite"), QStringLiteral("Zweite"));
        const QString path = w.ws.folder.path() + file;
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        RUN_DAMAGED(damage, path, {
            w.ws.database.ReadCatalogue();
            w.ws.open();
            // Deleting a database rewrites the catalogue without its line:
            // never from a catalogue that could not be read.
            w.ui.queueConfirm(true);
            w.ui.queueConfirm(true);
            w.ws.database.DeleteDatabase(QStringLiteral("Zweite.ini"));
        });
        checkMessages(w.ui, file, false);
        QVERIFY(w.ws.database.openTable());
        QCOMPARE(names(w.table()), w.before);
        if (nothingReadable(damage) || damage == Damage::Empty) {
            if (damage != Damage::Folder) {
                ::chmod(QFile::encodeName(path).constData(), 0644);
                QCOMPARE(readAll(path), damaged);
            }
        }
    }

    // ------------------------------------------------------------ imports

    void importText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("delimited text"), QStringLiteral("kunden.csv"));
    }
    void importText()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        World w;
        QByteArray good;
        for (int i = 1; i <= 40; ++i)
            good += QStringLiteral("Kundin %1;Straße %1;Köln\r\n").arg(i).toUtf8();
        const QString path = write(w.files.filePath(file), good);
        ::damage(path, damage);
        RUN_DAMAGED(damage, path, w.importFile(path));
        checkMessages(w.ui, file, nothingReadable(damage));
        const QStringList added = w.added();
        QCOMPARE(w.table().recordCount(), w.before.size() + added.size());
        switch (damage) {
        case Damage::CutQuarter:
        case Damage::CutHalf:
        case Damage::CutLastByte: {
            // The whole lines before the cut, and the part of the cut one.
            const QStringList lines =
                QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(added.size(), lines.size());
            QCOMPARE(added.value(0), QStringLiteral("Kundin 1"));
            break;
        }
        case Damage::BadUtf8:
            // Read as Windows-1252: every line arrives.
            QCOMPARE(added.size(), 40);
            break;
        case Damage::LongLine:
            QCOMPARE(added.size(), 1);
            break;
        default:
            QVERIFY(added.size() <= 1); // garbage may make one line of text
            break;
        }
    }

    void importTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("dBASE table"), QStringLiteral("dbase_83.dbf"));
        addDamageRows(QStringLiteral("dBASE memo"), QStringLiteral("dbase_83.dbt"));
        addDamageRows(QStringLiteral("FoxPro memo"), QStringLiteral("calls.FPT"));
        addDamageRows(QStringLiteral("FoxPro memo, lower case"), QStringLiteral("calls.fpt"));
        addDamageRows(QStringLiteral("Paradox table"), QStringLiteral("CUSTOMER.DB"));
        addDamageRows(QStringLiteral("Paradox memo"), QStringLiteral("fmemo.mb"));
        addDamageRows(QStringLiteral("Paradox memo of CUSTOMER"), QStringLiteral("CUSTOMER.MB"));
        addDamageRows(QStringLiteral("own table file"), QStringLiteral("Adressen.DB"));
    }
    void importTable()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        World w;
        // The table file and its memo file side by side.
        static const QMap<QString, QStringList> sets = {
            {QStringLiteral("dbase_83.dbf"), {"dbase_83.dbf", "dbase_83.dbt"}},
            {QStringLiteral("dbase_83.dbt"), {"dbase_83.dbf", "dbase_83.dbt"}},
            {QStringLiteral("calls.FPT"), {"calls.dbf", "calls.FPT"}},
            {QStringLiteral("calls.fpt"), {"calls.dbf", "calls.fpt"}},
            {QStringLiteral("CUSTOMER.DB"), {"CUSTOMER.DB", "CUSTOMER.MB"}},
            {QStringLiteral("CUSTOMER.MB"), {"CUSTOMER.DB", "CUSTOMER.MB"}},
            {QStringLiteral("fmemo.mb"), {"fmemo.db", "fmemo.mb"}},
        };
        QString tablePath;
        if (file == QLatin1String("Adressen.DB")) {
            tablePath = w.files.filePath(file);
            Table made;
            TestTable::create(made, tablePath, people(30, QStringLiteral("Import")));
        } else {
            for (const QString &name : sets.value(file)) {
                // The fixtures hold the FoxPro memo under its upper-case name.
                const QString source = name == QLatin1String("calls.fpt") ? "calls.FPT" : name;
                write(w.files.filePath(name), readAll(kImportData + source));
                if (tablePath.isEmpty())
                    tablePath = w.files.filePath(name);
            }
        }
        const QString path = w.files.filePath(file);
        // What the good file gives, once for each file.
        static QMap<QString, QStringList> goodImports;
        if (!goodImports.contains(file)) {
            World good;
            good.importFile(tablePath);
            goodImports.insert(file, good.added());
        }
        const QStringList full = goodImports.value(file);
        QVERIFY(!full.isEmpty());
        ::damage(path, damage);
        RUN_DAMAGED(damage, path, w.importFile(tablePath));
        const QStringList errors = w.ui.texts(Kind::Error);
        const bool damagedTable = path == tablePath;
        // The table itself: reported by name, or as the import window's
        // own "Ungültiges Datenbankformat!" for a file that is no table.
        for (const QString &e : errors)
            QVERIFY2(e.contains(file) || e == QStringLiteral("Ungültiges Datenbankformat!"),
                     qPrintable(e));
        if (damagedTable && nothingReadable(damage))
            QVERIFY(!errors.isEmpty());
        QVERIFY(!w.ui.ranDry());
        QCOMPARE(w.ui.waitDepth(), 0);
        const QStringList added = w.added();
        // Exactly a leading part of the good records (a damaged memo may
        // lose its texts, never a record's name).
        QCOMPARE(added, full.mid(0, added.size()));
        if (added.size() < full.size() && !added.isEmpty())
            QVERIFY2(!errors.isEmpty(), "a part was imported without saying so");
    }

    // The column mapping file of the open database.
    void columnMapping_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("column mapping"), QStringLiteral("Database.imp"));
    }
    void columnMapping()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        World w;
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << QString::number(i % 3);
        lines << QStringLiteral(";");
        const QString path = w.data() + file;
        WriteLineFile(path, lines);
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        QStringList boxes;
        RUN_DAMAGED(damage, path, {
            w.modal.steps.enqueue([](QDialog &d) {
                d.findChild<QRadioButton *>(QStringLiteral("OtherRadioButton"))->click();
                d.findChild<QPushButton *>(QStringLiteral("WeiterBitBtn"))->click();
            });
            w.modal.steps.enqueue([&boxes](QDialog &d) {
                for (QLineEdit *e : d.findChildren<QLineEdit *>())
                    if (e->objectName().startsWith(QLatin1String("Edit_")))
                        boxes << e->text();
            });
            w.imports->ImportDelimiterDatei1Click();
        });
        checkMessages(w.ui, file, false);
        QVERIFY(!boxes.isEmpty());
        if (nothingReadable(damage) || damage == Damage::LongLine)
            QCOMPARE(boxes, QStringList(boxes.size(), QStringLiteral("0")));
        if (damage != Damage::Folder) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            QCOMPARE(readAll(path), damaged); // closing without import writes nothing
        }
        QCOMPARE(names(w.table()), w.before);
    }

    // ------------------------------------------------------------ contact imports

    void contacts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("vCard"), QStringLiteral("Kontakte.vcf"));
        addDamageRows(QStringLiteral("Windows contact"), QStringLiteral("Anna.contact"));
        addDamageRows(QStringLiteral("Outlook data file"), QStringLiteral("Outlook.pst"), true);
    }
    void contacts()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QFETCH(bool, mustReport);
        World w;
        QString path;
        std::function<void()> run;
        const auto chooser = [&w](const char *radio) {
            w.modal.steps.enqueue([radio](QDialog &d) {
                d.findChild<QRadioButton *>(QLatin1String(radio))->click();
                d.findChild<QPushButton *>(QStringLiteral("WeiterBitBtn"))->click();
            });
        };
        if (file.endsWith(QLatin1String(".vcf"))) {
            QByteArray cards;
            for (int i = 1; i <= 6; ++i)
                cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kontakt %1\r\nN:Kontakt "
                                        "%1;;;;\r\nEMAIL:k%1@example.org\r\nEND:VCARD\r\n")
                             .arg(i)
                             .toUtf8();
            path = write(w.files.filePath(file), cards);
            w.ws.scripted.registry().setValue(AddressBookKey, {}, path);
            run = [&] {
                chooser("OutlookRadioButton");
                w.modal.steps.enqueue([](QDialog &d) {
                    auto &f = static_cast<TWabForm &>(d);
                    f.AlleButton->click();
                    f.ImportButton->click();
                    f.CloseButton->click();
                });
                w.imports->ImportDelimiterDatei1Click();
            };
        } else if (file.endsWith(QLatin1String(".contact"))) {
            const QString folder = w.ws.scripted.folders().home() + QStringLiteral("/contacts/");
            path = write(folder + file,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<c:contact c:Version=\"1\" "
                         "xmlns:c=\"http://schemas.microsoft.com/Contact\">\r\n<c:FormattedName>"
                         "Anna Alt</c:FormattedName>\r\n<c:Address>anna@example.org</c:Address>"
                         "\r\n</c:contact>\r\n");
            write(folder + QStringLiteral("Bernd.contact"),
                  "<c:contact><c:FormattedName>Bernd</c:FormattedName></c:contact>\r\n");
            run = [&] {
                chooser("WindowsMailRadioButton");
                w.modal.steps.enqueue([](QDialog &d) {
                    auto &f = static_cast<TWMImport &>(d);
                    f.BitBtn1->click();
                    f.startbutton->click();
                });
                w.imports->ImportDelimiterDatei1Click();
            };
        } else {
            path = write(w.files.filePath(file), readAll(kContactsData + "test_ansi.pst"));
            w.ws.scripted.registry().setValue(OutlookDataFileKey, OutlookDataFileValue, path);
            run = [&] {
                chooser("OutlookButton");
                w.imports->ImportDelimiterDatei1Click();
            };
        }
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        if (nothingReadable(damage)) {
            // The chooser is asked when the remembered file is no file.
            w.ui.queueOpenFileName(QString());
        }
        RUN_DAMAGED(damage, path, run());
        const QStringList errors = w.ui.texts(Kind::Error);
        for (const QString &e : errors)
            QVERIFY2(e.contains(file) || e == QLatin1String("Addressbook not found"),
                     qPrintable(e));
        if (mustReport && damage != Damage::Folder && damage != Damage::Fifo)
            QVERIFY2(!errors.isEmpty(), qPrintable(w.ui.texts().join(" / ")));
        QCOMPARE(w.ui.waitDepth(), 0);
        const QStringList added = w.added();
        if (file.endsWith(QLatin1String(".contact"))) {
            // One record a readable file (a file without the name element
            // gives an empty name), or none at all when one is refused.
            if (errors.isEmpty())
                QCOMPARE(added.size(), nothingReadable(damage) ? 1 : 2);
            else
                QVERIFY(added.isEmpty());
        }
        if (damage != Damage::Folder) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            QCOMPARE(readAll(path), damaged); // the source is never written
        }
    }

    // ------------------------------------------------------------ form letters

    // The greeting rules: read by the merge for every data file, and by the
    // window that edits them.
    void greetingRules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("greeting rules"), QStringLiteral("Grussformel.txt"));
    }
    void greetingRules()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        ProgramFolder program;
        QStringList rules;
        for (int i = 1; i <= 8; ++i)
            rules << QStringLiteral("Titel %1|Sehr geehrte Person mit Titel %1").arg(i);
        program.writeLines(file, rules);
        const QString path = program.filePath(file);
        QTemporaryDir out;
        const QString dataFile = out.filePath(QStringLiteral("Serienbrief.txt"));
        write(dataFile, "alt\r\n");
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name")});
        t.add(true, {QStringLiteral("Titel 1"), QStringLiteral("Muster")});
        t.add(true, {QStringLiteral("Titel 8"), QStringLiteral("Beispiel")});
        ScriptedPlatform scripted;
        ScriptedUserInterface &ui = scripted.ui();
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        bool written = false;
        QStringList rows;
        RUN_DAMAGED(damage, path, {
            written = WriteMergeDataFile(t.table, t.definitions, program.path(), dataFile, ui);
            TGrussformelForm form(scripted.platform(), program.path(), QString());
            form.FormActivate();
            for (QLineEdit *e : form.findChildren<QLineEdit *>())
                rows << e->text();
        });
        checkMessages(ui, file, nothingReadable(damage));
        QCOMPARE(written, ui.texts(Kind::Error).isEmpty());
        const QByteArray merged = readAll(dataFile);
        if (written) {
            QCOMPARE(merged.count("\r\n"), 3); // header and both records
        } else {
            QCOMPARE(merged, QByteArray("alt\r\n"));
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"Serienbrief.txt"});
        }
        if (nothingReadable(damage))
            QCOMPARE(rows, QStringList(rows.size(), QString()));
        if (damage != Damage::Folder) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            QCOMPARE(readAll(path), damaged); // only OK in the window writes it
        }
        QCOMPARE(t.table.recordCount(), 2);
    }

    // ------------------------------------------------------------ settings

    // The registry file of the platform: values read from a damaged one are
    // what is readable, and a value is never stored over one that could not
    // be read, which would drop every other value in it.
    void registry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("registry"), QStringLiteral("registry.ini"));
    }
    void registry()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Lorvane\\Einstellungen");
        {
            // Made aside: settings files read in this process are cached by name.
            const QString aside = dir.filePath(QStringLiteral("made.ini"));
            IniRegistry good(aside);
            for (int i = 1; i <= 20; ++i)
                QVERIFY(good.setValue(key + QStringLiteral("\\Teil %1").arg(i),
                                      QStringLiteral("Wert"), QStringLiteral("Inhalt %1").arg(i)));
            write(path, readAll(aside));
        }
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        bool stored = false;
        QString readBack;
        QStringList keys;
        RUN_DAMAGED(damage, path, {
            IniRegistry registry(path);
            keys = registry.subKeys(key);
            registry.value(key + QStringLiteral("\\Teil 1"), QStringLiteral("Wert"));
            stored = registry.setValue(key, QStringLiteral("Neu"), QStringLiteral("neuer Wert"));
            readBack = registry.value(key, QStringLiteral("Neu"));
        });
        if (nothingReadable(damage)) {
            QVERIFY(keys.isEmpty());
            QVERIFY(!stored);
            if (damage != Damage::Folder) {
                ::chmod(QFile::encodeName(path).constData(), 0644);
                QCOMPARE(readAll(path), damaged);
            }
        } else if (stored) {
            QCOMPARE(readBack, QStringLiteral("neuer Wert"));
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    // ------------------------------------------------------------ the start

    // What the start reads besides the database: the version, the database
    // opened last, the list of templates made read-only.
    void start_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("version"), QStringLiteral("ver.ini"));
        addDamageRows(QStringLiteral("database opened last"), QStringLiteral("LastopenDB.inc"));
        addDamageRows(QStringLiteral("template list"), QStringLiteral("Vorlagen.ini"));
    }
    void start()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        ProgramFolder folder;
        ScriptedPlatform scripted;
        folder.addDatabase(QStringLiteral("Kunden"), QStringLiteral("Kunden"));
        {
            Table made;
            TestTable::create(made, folder.dataPath() + QStringLiteral("Kunden.DB"), people(2));
        }
        folder.writeLines(QStringLiteral("LastopenDB.inc"), {QStringLiteral("Kunden.ini")});
        const QString letters =
            scripted.folders().documents() + QStringLiteral("/Lorvane Serienbrief/");
        write(letters + QStringLiteral("Brief.odt"), "Vorlage");
        write(letters + QStringLiteral("Eigener Brief.odt"), "eigen");
        QStringList templates;
        for (int i = 1; i <= 30; ++i)
            templates << QStringLiteral("Vorlage %1.odt").arg(i);
        templates << QStringLiteral("Brief.odt");
        WriteLineFile(letters + QStringLiteral("Vorlagen.ini"), templates);
        const QString path =
            (file == QLatin1String("Vorlagen.ini") ? letters : folder.path()) + file;
        ::damage(path, damage);
        const QByteArray damaged = readAll(path);
        std::unique_ptr<MainForm> form;
        RUN_DAMAGED(damage, path, {
            form = std::make_unique<MainForm>(
                scripted.platform(),
                ProductProfile::Compute(QStringLiteral("Lorvane"), folder.path()),
                SystemInfo::Compute(scripted.folders(), scripted.registry()), folder.path());
        });
        checkMessages(scripted.ui(), file, false);
        QVERIFY(!form->endedAtStart());
        Table *table = form->database().table();
        QVERIFY(table && table->isOpen());
        // The database named last; the stock one where its name did not survive.
        if (file != QLatin1String("LastopenDB.inc") || damage == Damage::CutLastByte)
            QVERIFY(form->DatabaseLabel->text().endsWith(QLatin1String(": Kunden")));
        if (form->DatabaseLabel->text().endsWith(QLatin1String(": Kunden")))
            QCOMPARE(names(*table), (QStringList{"Person 1", "Person 2"}));
        // Only a template the list names becomes read-only.
        QVERIFY(QFileInfo(letters + QStringLiteral("Eigener Brief.odt")).permissions() &
                QFile::WriteOwner);
        if (file != QLatin1String("LastopenDB.inc") && damage != Damage::Folder) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            QCOMPARE(readAll(path), damaged); // read, never rewritten
        }
    }

    // ------------------------------------------------------------ restore

    void restore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("mustReport");
        addDamageRows(QStringLiteral("backup table"), QStringLiteral("Database.DB"), true);
        addDamageRows(QStringLiteral("backup catalogue"), QStringLiteral("Buttons.ini"));
        addDamageRows(QStringLiteral("backup field definitions"), QStringLiteral("Database.pro"));
    }
    void restore()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QFETCH(bool, mustReport);
        World w;
        TBackupForm &form = *w.maintenance->BackupForm();
        const QString set = w.files.filePath(QStringLiteral("Set"));
        QDir().mkpath(set);
        w.modal.steps.enqueue([&](QDialog &) {
            form.setFolder(set);
            form.FileNameEdit->setText(QString());
            form.SaveBitBtn->click();
        });
        w.maintenance->Backup2Click();
        QCOMPARE(w.ui.texts(), QStringList{"Backup wurde durchgeführt!"});
        w.ui.clear();
        const auto stored = snapshot(w.ws.folder.path());
        const QString path = set + QLatin1Char('/') + file;
        ::damage(path, damage);
        RUN_DAMAGED(damage, path, {
            w.ui.queueConfirm(true);
            w.modal.steps.enqueue([&](QDialog &) {
                form.setFolder(set);
                form.SaveBitBtn->click();
            });
            w.maintenance->Restore1Click();
        });
        const QStringList errors = w.ui.texts(Kind::Error);
        for (const QString &e : errors)
            QVERIFY2(e.contains(file), qPrintable(e));
        QCOMPARE(w.ui.waitDepth(), 0);
        QVERIFY(!QFileInfo::exists(w.data() + QStringLiteral(".restore")));
        if (mustReport && nothingReadable(damage))
            QVERIFY2(!errors.isEmpty() || w.ui.texts(Kind::Information) ==
                                              QStringList{"Kein Backup in diesem Ordner gefunden!"},
                     qPrintable(w.ui.texts().join(" / ")));
        if (errors.isEmpty() && !w.ui.texts(Kind::Confirm).isEmpty()) {
            // Restored: what was readable of the set, the records whole.
            QVERIFY(w.ws.database.openTable());
            QCOMPARE(names(w.table()), w.before);
        } else {
            // Refused: everything as it was, the database open as before.
            QCOMPARE(snapshot(w.ws.folder.path()), stored);
            QVERIFY(w.ws.database.openTable());
            QCOMPARE(names(w.table()), w.before);
        }
    }
};

QTEST_MAIN(BadFilesTest)
#include "tst_badfiles.moc"
