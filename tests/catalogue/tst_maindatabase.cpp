/*
 * Qt Test cases for MainDatabase driven through a DatabaseView on a fresh program folder. They
 * cover opening the stock database, which creates its table from the definitions, the
 * open-database label, the record count and the preset box, and recreating a deleted table file.
 * They also cover descriptors naming two tables, looking up display names in the catalogue,
 * keeping the open database when a descriptor is missing, deleting databases after two
 * confirmations, and keeping a grid layout per database. Each slot builds its own Fixture, so no
 * state carries over between slots.
 */
#include "AddressTable.h"
#include "ProgramFolder.h"
#include "catalogue/Companion.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "platform/ScriptedPlatform.h"
#include "util/LineFile.h"
#include "view/DatabaseView.h"
#include "view/TableModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QtTest>

namespace {

// A main window's worth of widgets around a MainDatabase on a fresh program folder.
struct Fixture
{
    // Members are built in declaration order, so db is constructed after folder and scripted, and
    // view after db and the widgets it is handed.
    ProgramFolder folder;
    ScriptedPlatform scripted;
    Platform platform = scripted.platform();
    QTableView grid;
    QLabel label, status;
    QComboBox presets;
    // db takes the scripted user interface and both folder paths, so its messages can be inspected
    // through scripted.ui().
    MainDatabase db{scripted.ui(), folder.path(), folder.dataPath()};
    // The view is handed the grid, the two labels and the preset box, which the slots read to
    // check what the user would see.
    DatabaseView view{db, {&grid, &label, &status, &presets}};

    // The catalogue is read at once, as OpenDatabase takes display names from it.
    Fixture() { db.ReadCatalogue(); }

    // Adds a database "name" with a copy of the stock files and a catalogue line.
    void addDatabase(const QString &display, const QString &name)
    {
        folder.addDatabase(display, name);
        // The catalogue is read again so that the new line is known before the next OpenDatabase.
        db.ReadCatalogue();
    }

    void addPeople(int n)
    {
        // Adds records named Person 1 to Person n to the open table, so a database must be open
        // first.
        for (int i = 1; i <= n; ++i)
            addRecord(*db.table(), {{QStringLiteral("Name"), QStringLiteral("Person %1").arg(i)}});
    }
};

} // namespace

class MainDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void openingTheStockDatabase()
    {
        Fixture f;
        // The tester checks the view's model for consistency while the database is opened and
        // records are added.
        QAbstractItemModelTester tester(f.view.model());
        // Before the first open there is no table file; opening creates it and its log from the
        // definitions, without showing a message.
        QVERIFY(!QFile::exists(f.folder.dataPath() + QStringLiteral("Database.DB")));
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        QVERIFY(f.scripted.ui().entries().isEmpty());
        QVERIFY(QFile::exists(f.folder.dataPath() + QStringLiteral("Database.DB")));
        QVERIFY(QFile::exists(f.folder.dataPath() + QStringLiteral("Database.log")));
        QCOMPARE(f.label.text(), QStringLiteral("Geöffnete Datenbank: Adressen (Standard)"));
        QCOMPARE(f.status.text(), QStringLiteral("0 Datensätze"));
        QCOMPARE(f.db.table()->fieldCount(), 17);
        // The preset box shows its first entry, and no filter is applied.
        QCOMPARE(f.presets.currentIndex(), 0);
        QCOMPARE(f.presets.currentText(), QStringLiteral("Alle"));
        QVERIFY(!f.db.table()->isFiltered());
        // Display names as titles.
        QCOMPARE(f.view.model()->title(f.db.table()->fieldIndex(QStringLiteral("Str"))),
                 QStringLiteral("Straße"));

        // Each added record updates the status line.
        f.addPeople(3);
        QCOMPARE(f.status.text(), QStringLiteral("3 Datensätze"));
        // Reopening reads the table file again, and the view then shows all three rows.
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        QCOMPARE(f.db.table()->position(), 2); // on the last record
        QCOMPARE(f.view.model()->rowCount(), 3);
    }

    void everyStockPresetIsAValidFilter()
    {
        Fixture f;
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        Table *t = f.db.table();
        const QStringList &lines = f.db.presetLines();
        QVERIFY(lines.size() > 3);
        for (int i = 0; i + 1 < lines.size(); ++i) {
            try {
                t->setFilter(PresetExpression(lines, i));
            } catch (const TableError &e) {
                // The failure names the preset line and the table's error text, so a bad stock
                // preset is easy to find.
                QFAIL(qPrintable(lines.at(i + 1) + QStringLiteral(": ") + e.message()));
            }
        }
    }

    void aDeletedTableFileIsCreatedAgain()
    {
        Fixture f;
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        f.addPeople(2);
        // The tables are closed first so the file can be removed; opening again creates an empty
        // table from the definitions.
        f.db.CloseTables();
        QVERIFY(QFile::remove(f.folder.dataPath() + QStringLiteral("Database.DB")));
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        QVERIFY(f.db.table()->isOpen());
        QCOMPARE(f.status.text(), QStringLiteral("0 Datensätze"));
    }

    void aDescriptorWithTwoTablesCreatesBoth()
    {
        Fixture f;
        f.addDatabase(QStringLiteral("Zwei"), QStringLiteral("Zwei"));
        // Zweite.pro is a copy of the stock definitions, so the second table has definitions to be
        // built from.
        QFile::copy(f.folder.dataPath() + QStringLiteral("Database.pro"),
                    f.folder.dataPath() + QStringLiteral("Zweite.pro"));
        // A descriptor is a header line followed by one line per table: the table's object name,
        // then, after '|', its file name.
        f.folder.writeLines(QStringLiteral("Data/Zwei.ini"),
                            {QStringLiteral("TABLE        TABELNAME"),
                             QStringLiteral("Table1      |Zwei"),
                             QStringLiteral("Table2      |Zweite")});
        f.db.OpenDatabase(QStringLiteral("Zwei.ini"));
        QVERIFY(QFile::exists(f.folder.dataPath() + QStringLiteral("Zwei.DB")));
        QVERIFY(QFile::exists(f.folder.dataPath() + QStringLiteral("Zweite.DB")));
        // The first table listed is the one the database works with.
        QCOMPARE(f.db.tableName(), QStringLiteral("Zwei"));
        QCOMPARE(f.db.table()->objectName(), QStringLiteral("Table1"));
    }

    void displayNameLookup_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("label");
        // Rows give the descriptor to open and the display name the label should show.
        QTest::newRow("own line") << "Kunden.ini"
                                  << "Kunden 2026";
        QTest::newRow("last containing line wins") << "Adressen.ini"
                                                   << "Meine Adressen";
        QTest::newRow("in no line: stock name") << "Fremd.ini"
                                                << "Adressen (Standard)";
    }

    void displayNameLookup()
    {
        QFETCH(QString, descriptor);
        QFETCH(QString, label);
        Fixture f;
        f.addDatabase(QStringLiteral("Kunden 2026"), QStringLiteral("Kunden"));
        f.addDatabase(QStringLiteral("Adressen"), QStringLiteral("Adressen"));
        f.addDatabase(QStringLiteral("Meine Adressen"), QStringLiteral("MeineAdressen"));
        f.addDatabase(QStringLiteral("Fremd"), QStringLiteral("Fremd"));
        // The catalogue line of "Fremd" is gone; its files stay.
        QStringList lines = f.db.catalogueLines();
        lines.removeLast();
        f.folder.writeLines(QStringLiteral("Buttons.ini"), lines);
        f.db.ReadCatalogue();
        // The display name comes from the catalogue line that contains the descriptor name.
        // Adressen.ini is contained in both the Adressen and the MeineAdressen line, and the later
        // one wins; Fremd.ini falls back to the stock name.
        f.db.OpenDatabase(descriptor);
        QCOMPARE(f.label.text(), QStringLiteral("Geöffnete Datenbank: ") + label);
    }

    void aMissingDescriptorKeepsTheOpenDatabase()
    {
        Fixture f;
        f.db.OpenDatabase(QStringLiteral("Database.ini"));
        // The failed open shows one message and leaves Database.ini open with its table.
        f.db.OpenDatabase(QStringLiteral("Gibtsnicht.ini"));
        QCOMPARE(f.scripted.ui().texts().size(), 1);
        QVERIFY(f.db.table() && f.db.table()->isOpen());
        QCOMPARE(f.db.descriptorName(), QStringLiteral("Database.ini"));
    }

    void deletingDatabases()
    {
        Fixture f;
        auto &ui = f.scripted.ui();
        f.addDatabase(QStringLiteral("Adressen"), QStringLiteral("Adressen"));
        f.addDatabase(QStringLiteral("Meine Adressen"), QStringLiteral("MeineAdressen"));
        f.db.OpenDatabase(QStringLiteral("MeineAdressen.ini"));
        const QStringList catalogueBefore = f.db.catalogueLines();

        // The stock database is refused and opened.
        f.db.DeleteDatabase(QStringLiteral("database.ini"));
        QVERIFY(ui.texts().first().startsWith(
            QStringLiteral("Diese Datanbank ist die Grundstockdatenbank")));
        // Besides the refusal, the stock database ends up open.
        QCOMPARE(f.db.descriptorName(), QStringLiteral("Database.ini"));
        f.db.OpenDatabase(QStringLiteral("Adressen.ini"));
        // The file list taken now is compared after every refused delete.
        const QStringList filesBefore = QDir(f.folder.dataPath()).entryList(QDir::Files);

        // No at the first or the second question changes nothing.
        for (bool firstAnswer : {false, true}) {
            ui.clear();
            // The first answer is queued, and a second one only when the first is yes, because
            // only then is a second question asked; hence one or two texts.
            ui.queueConfirm(firstAnswer);
            if (firstAnswer)
                ui.queueConfirm(false);
            f.db.DeleteDatabase(QStringLiteral("Adressen.ini"));
            QCOMPARE(ui.texts().size(), firstAnswer ? 2 : 1);
            QCOMPARE(QDir(f.folder.dataPath()).entryList(QDir::Files), filesBefore);
            QCOMPARE(f.db.catalogueLines(), catalogueBefore);
            // A refused delete leaves Adressen open.
            QVERIFY(f.db.table()->isOpen());
            QCOMPARE(f.db.tableName(), QStringLiteral("Adressen"));
        }

        // Yes twice: exactly its own files and line go; MeineAdressen stays.
        ui.queueConfirm(true);
        ui.queueConfirm(true);
        // MeineAdressen.ini contains the text Adressen.ini, yet its files and catalogue line must
        // survive this delete.
        f.db.DeleteDatabase(QStringLiteral("Adressen.ini"));
        // Enter twice must not delete: both questions default to "Nein".
        for (const ScriptedUserInterface::Entry &e : ui.entries())
            QVERIFY2(e.defaultNo, qPrintable(e.text));
        const QStringList files = QDir(f.folder.dataPath()).entryList(QDir::Files);
        QVERIFY(!files.contains(QStringLiteral("Adressen.DB")));
        QVERIFY(!files.contains(QStringLiteral("Adressen.ini")));
        QVERIFY(files.contains(QStringLiteral("MeineAdressen.DB")));
        QVERIFY(files.contains(QStringLiteral("MeineAdressen.ini")));
        QVERIFY(files.contains(QStringLiteral("MeineAdressen.pro")));
        QCOMPARE(f.db.catalogueLines().size(), 3);
        QVERIFY(f.db.catalogueLines().last().contains(QStringLiteral("MeineAdressen.ini")));
        // After the open database is deleted, the stock one is opened and recorded as last opened.
        QCOMPARE(ReadLineFile(f.folder.filePath(QStringLiteral("LastopenDB.inc"))),
                 QStringList{QStringLiteral("Database.ini")});
        QCOMPARE(f.db.descriptorName(), QStringLiteral("Database.ini"));
    }

    // Columns of Kunden are moved, resized, hidden and renamed, then the test switches away and
    // back, to check that the layout is stored on leaving and restored on return.
    void layoutIsKeptPerDatabase()
    {
        Fixture f;
        f.addDatabase(QStringLiteral("Kunden"), QStringLiteral("Kunden"));
        f.db.OpenDatabase(QStringLiteral("Kunden.ini"));
        QHeaderView *h = f.grid.horizontalHeader();
        const int name = f.db.table()->fieldIndex(QStringLiteral("Name"));
        const int ort = f.db.table()->fieldIndex(QStringLiteral("Ort"));
        // Ort is moved to the first visual place; logical indexes stay, and only the visual order
        // changes.
        h->moveSection(h->visualIndex(ort), 0);
        h->resizeSection(name, 222);
        h->setSectionHidden(f.db.table()->fieldIndex(QStringLiteral("Fax")), true);
        // A title the user gives is part of the layout too.
        f.view.model()->setTitle(name, QStringLiteral("Nachname"));

        f.db.OpenDatabase(QStringLiteral("Database.ini")); // leaving saves the layout
        QCOMPARE(h->visualIndex(ort), ort);                // stock database: default order
        QCOMPARE(f.view.model()->title(name), QStringLiteral("Name"));
        f.db.OpenDatabase(QStringLiteral("Kunden.ini"));
        QCOMPARE(h->visualIndex(ort), 0);
        QCOMPARE(h->sectionSize(name), 222);
        QVERIFY(h->isSectionHidden(f.db.table()->fieldIndex(QStringLiteral("Fax"))));
        // Titles the user did not change still come from the display names.
        QCOMPARE(f.view.model()->title(name), QStringLiteral("Nachname")); // kept, not renamed
        QCOMPARE(f.view.model()->title(f.db.table()->fieldIndex(QStringLiteral("Str"))),
                 QStringLiteral("Straße"));
    }
};

// QTEST_MAIN creates a full application because widgets are used.
QTEST_MAIN(MainDatabaseTest)
#include "tst_maindatabase.moc"
