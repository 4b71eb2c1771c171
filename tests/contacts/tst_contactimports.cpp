/*
 * Tests the three contact imports reached from the import command's chooser window: the Outlook
 * data-file import, the address-book (vCard) import and the Windows Mail contact-folder import.
 * Each test builds a World, which opens the stock database on an empty table over a fresh program
 * folder and hands every modal dialog to a ModalScript queue. run enqueues two steps before
 * calling ImportDelimiterDatei1Click: one picks a radio button and presses WeiterBitBtn on the
 * chooser, the other acts on the form that follows, so both are waiting when the modal dialogs
 * open. The scripted user interface answers and records file questions, folder questions and
 * messages. Results are checked by reading the table's records back and by the registry values the
 * imports remember.
 */
#include "AddressTable.h"
#include "ModalScript.h"
#include "TestWorkspace.h"
#include "app/SystemInfo.h"
#include "catalogue/Table.h"
#include "contacts/ContactImports.h"
#include "contacts/MemoryOutlook.h"
#include "contacts/OutlookImportForm.h"
#include "contacts/PstOutlook.h"
#include "contacts/WMImport.h"
#include "contacts/WabForm.h"
#include "import/ImportCommands.h"
#include "import/WizardImportForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Kind = ScriptedUserInterface::Kind;
using P = OutlookProperty;
// Test data folder given by the build macro CONTACTS_DATA; the trailing slash lets file names be
// appended directly, as in kData + "vcard1.vcf".
const QString kData = QStringLiteral(CONTACTS_DATA "/");

// Creates the parent folders, writes the bytes and returns the path, so a call can sit inside
// queueOpenFileName or setValue; a failed open or a short write ends the whole run through qFatal.
QString write(const QString &path, const QByteArray &bytes)
{
    // Needed because tests write into folders that do not exist yet, such as the home contacts
    // folder or a Kontakte subfolder of the temporary directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A file that cannot be opened yields an empty array, so a missing file compares as empty instead
// of failing here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps the given elements in a contact document with CRLF line ends; inner must end its own
// lines, because nothing is inserted between it and the closing element.
QByteArray contactFile(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<c:contact c:Version=\"1\" xmlns:c=\"http://schemas.microsoft.com/Contact\">\r\n" +
           inner + "</c:contact>\r\n";
}

// The import command of the main window over a fresh program folder, the
// stock database open on an empty table, and the Outlook session started.
struct World
{
    // Members are initialised in declaration order, so ws must come first: ui binds to the
    // scripted interface that ws owns.
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    ModalScript modal;
    std::unique_ptr<ImportCommands> commands;
    QTemporaryDir files;
    // Set while the MemoryOutlook is still reachable, so a test can add folders or a failing item
    // after useMemoryOutlook and before the import opens it.
    MemoryOutlook *outlook = nullptr; // owned by the commands once opened
    QStringList opened;               // data files handed to the opener

    World()
    {
        // Replaces the stock table with an empty one of the address fields, so every record read
        // later comes from the import under test.
        ws.openWith({});
        // With the session marked as started, the chooser enables all four of its buttons (see
        // chooserOffersAllFourWithSession).
        ws.workspace.setOutlookSessionStarted(true);
        // Every dialog the workspace would run modally goes to the ModalScript, which applies the
        // next queued step to it.
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        // Created last, after the workspace has its database, grid, session flag and modal runner.
        commands = std::make_unique<ImportCommands>(ws.workspace);
    }
    ContactImports &contacts() { return commands->Contacts(); }
    Table &table() { return *ws.database.table(); }
    Registry &registry() { return ws.scripted.registry(); }

    // Outlook answers from memory with these contacts.
    void useMemoryOutlook(const QList<MemoryOutlook::Item> &items)
    {
        // The unique_ptr is kept in a shared holder because std::function must be copyable; the
        // opener moves it out when called, so a second call would return an empty pointer. The
        // tests rely on the import opening the session only once.
        auto made = std::make_unique<MemoryOutlook>();
        made->contacts->items = items;
        outlook = made.get();
        auto shared = std::make_shared<std::unique_ptr<MemoryOutlook>>(std::move(made));
        contacts().setNamespaceOpener([this, shared](const QString &path) {
            opened << path;
            return std::unique_ptr<OutlookNamespace>(std::move(*shared));
        });
        // The registry names an existing data file, so the Outlook import opens it without asking;
        // the file only has to exist, hence a single placeholder byte.
        registry().setValue(OutlookDataFileKey, OutlookDataFileValue,
                            write(files.filePath("Outlook.pst"), "x"));
    }

    // Chooser: the radio button, "Weiter"; then step on the chosen window.
    template <typename Form> void run(const char *radio, const std::function<void(Form &)> &step)
    {
        // Queued before the command runs, because the chooser is modal and its step must already
        // be waiting when it opens.
        modal.steps.enqueue([radio](QDialog &d) {
            d.findChild<QRadioButton *>(QLatin1String(radio))->click();
            d.findChild<QPushButton *>(QStringLiteral("WeiterBitBtn"))->click();
        });
        // The second step casts to Form, so the radio button passed in must be the one whose
        // window is a Form.
        modal.steps.enqueue([step](QDialog &d) { step(static_cast<Form &>(d)); });
        // Shows the chooser; each queued step is consumed as its dialog opens.
        commands->ImportDelimiterDatei1Click();
    }
    void outlookImport(const std::function<void(TOutlookImportForm &)> &step)
    {
        run<TOutlookImportForm>("OutlookButton", step);
    }
    void wabImport(const std::function<void(TWabForm &)> &step)
    {
        // The radio button named OutlookRadioButton leads to the address-book form, not to the
        // Outlook form.
        run<TWabForm>("OutlookRadioButton", step);
    }
    void wmImport(const std::function<void(TWMImport &)> &step)
    {
        run<TWMImport>("WindowsMailRadioButton", step);
    }

    // The records' values of these fields, one "a|b|c" line per record.
    QStringList records(const QStringList &fields)
    {
        // Example: two records with Name "a" and "b" and fields {"Name"} give {"a", "b"}; an empty
        // table gives an empty list, which the tests use to show that nothing was imported.
        QStringList out;
        Table &t = table();
        for (t.first(); !t.eof(); t.next()) {
            QStringList values;
            for (const QString &f : fields)
                values << t.fieldByName(f).asString();
            out << values.join(QLatin1Char('|'));
            // Besides eof, the loop stops as soon as the last record has been read, that is, when
            // recNo equals recordCount.
            if (t.recNo() == t.recordCount())
                break;
        }
        return out;
    }
};

// A cell without an item counts as empty, so the list always has one entry per column.
QStringList gridRow(QTableWidget *grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

// Every column is expected to carry a header item.
QStringList headers(QTableWidget *grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->horizontalHeaderItem(c)->text();
    return out;
}

QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The extra properties are applied first, so the first name, last name and e-mail given here win
// over any same keys in more.
MemoryOutlook::Item person(const QString &first, const QString &last, const QString &mail,
                           const QHash<OutlookProperty, QString> &more = {})
{
    MemoryOutlook::Item item;
    item.properties = more;
    item.properties[P::FirstName] = first;
    item.properties[P::LastName] = last;
    item.properties[P::Email1Address] = mail;
    return item;
}

// Many contacts, every third without e-mail.
QList<MemoryOutlook::Item> crowd(int count)
{
    QList<MemoryOutlook::Item> out;
    // Numbering starts at 1, so items 3, 6, 9 and so on have no e-mail; crowd(6) gives four with
    // e-mail (1, 2, 4 and 5) and crowd(300) gives 200.
    for (int i = 1; i <= count; ++i)
        out << person(QStringLiteral("V%1").arg(i), QStringLiteral("N%1").arg(i),
                      i % 3 == 0 ? QString() : QStringLiteral("p%1@x.de").arg(i),
                      {{P::CompanyName, QStringLiteral("Firma %1").arg(i)},
                       {P::Department, QStringLiteral("Abt %1").arg(i)},
                       {P::OfficeLocation, QStringLiteral("Raum %1").arg(i)},
                       {P::BusinessAddressCity, QStringLiteral("Stadt %1").arg(i)}});
    return out;
}

QStringList listRows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Qt Test runs each private slot as one test; a slot ending in _data supplies the rows for the
// slot of the same name.
class ContactImportsTest : public QObject
{
    Q_OBJECT

private slots:
    void chooserOffersAllFourWithSession()
    {
        World w;
        // Gets the chooser from the commands without showing it, so only the buttons' enabled
        // states are checked.
        TWizardImportForm &c = *w.commands->WizardImportForm();
        QVERIFY(c.OtherRadioButton->isEnabled());
        QVERIFY(c.WindowsMailRadioButton->isEnabled());
        QVERIFY(c.OutlookRadioButton->isEnabled());
        QVERIFY(c.OutlookButton->isEnabled());
    }

    // ------------------------------------------------------------ Outlook

    void outlookDataFileAskedOnceAndRemembered()
    {
        World w;
        const QString pst = write(w.files.filePath("Mein Outlook.pst"), "x");
        // Built like useMemoryOutlook, but with a local opened list so the test can compare the
        // path handed to the opener.
        auto memory =
            std::make_shared<std::unique_ptr<MemoryOutlook>>(std::make_unique<MemoryOutlook>());
        (*memory)->contacts->items = {person("Anna", "", "anna@x.de")};
        QStringList opened;
        w.contacts().setNamespaceOpener([&opened, memory](const QString &path) {
            opened << path;
            return std::unique_ptr<OutlookNamespace>(std::move(*memory));
        });
        // Answers the open-file question that the first showing asks because the registry names no
        // data file yet.
        w.ui.queueOpenFileName(pst);
        int rows = -1;
        w.outlookImport([&](TOutlookImportForm &f) { rows = f.StringGrid1->rowCount(); });
        QCOMPARE(rows, 1);
        QCOMPARE(opened, QStringList{pst});
        // The first recorded entry must be that question, and its filter must offer both data-file
        // extensions.
        const auto asked = w.ui.entries().at(0);
        QCOMPARE(asked.kind, Kind::OpenFile);
        QVERIFY(asked.details.join('\n').contains("Outlook-Datendatei (*.pst *.ost)"));
        QCOMPARE(w.registry().value(OutlookDataFileKey, OutlookDataFileValue), pst);

        // The second showing asks nothing and reads the same session.
        w.ui.clear();
        w.outlookImport([&](TOutlookImportForm &f) { rows = f.StringGrid1->rowCount(); });
        QCOMPARE(rows, 1);
        QVERIFY(w.ui.texts(Kind::OpenFile).isEmpty());
        QCOMPARE(opened.size(), 1);
    }

    // Each row gives a test file the Outlook import must refuse and a piece of the error text it
    // must show.
    void outlookFileRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("says");
        QTest::newRow("a vCard") << "vcard1.vcf"
                                 << "keine Outlook-Datendatei";
        QTest::newRow("no contacts folder") << "test_ansi.pst"
                                            << "keinen Kontakte-Ordner";
    }
    void outlookFileRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, says);
        World w;
        w.ui.queueOpenFileName(kData + file);
        // Only the chooser step is queued; a refused file never opens the import form.
        w.modal.steps.enqueue([](QDialog &d) {
            d.findChild<QRadioButton *>("OutlookButton")->click();
            d.findChild<QPushButton *>("WeiterBitBtn")->click();
        });
        w.commands->ImportDelimiterDatei1Click();
        QCOMPARE(w.modal.shown, QStringList{"TWizardImportForm"}); // the window stays closed
        const QStringList errors = w.ui.texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(says), qPrintable(errors.first()));
        // Besides the reason, the error names the refused file.
        QVERIFY(errors.first().contains(file));
        // Forgotten: the next showing asks again.
        QVERIFY(w.registry().value(OutlookDataFileKey, OutlookDataFileValue).isEmpty());
    }

    void outlookRealDataFileImported()
    {
        World w;
        // A real data file from the test data; the import form shows one record from its main
        // contacts folder.
        w.ui.queueOpenFileName(kData + "dist-list.pst");
        w.outlookImport([](TOutlookImportForm &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("  SendORA Outlook Import"));
            QCOMPARE(items(f.cbOutlookFolder), QStringList{"Kontakt Hauptordner"});
            QCOMPARE(f.Anzeigelabel->text(), QStringLiteral("Datensätze: 1"));
            // Slot 1 takes the source Name into the target Ansprechpartner; the record also gets
            // Selected "Wahr" and an empty LetztesMail.
            f.Import1Comboxbox->setCurrentText("Name");
            f.ComboBox3->setCurrentText("Ansprechpartner");
            f.StartImportBitBtn->click();
            QVERIFY(!f.isVisible());
        });
        QCOMPARE(w.records({"Selected", "LetztesMail", "Name", "Mail", "Ansprechpartner"}),
                 QStringList{"Wahr||contact 1|contact1@rjohnson.id.au|contact name 1"});
        QVERIFY(w.ui.texts(Kind::Error).isEmpty());
    }

    void outlookSlotsOpenAndReset()
    {
        World w;
        // The label counts 200 of the 300 contacts; the 100 without e-mail are left out.
        w.useMemoryOutlook(crowd(300));
        w.outlookImport([](TOutlookImportForm &f) {
            QCOMPARE(f.Anzeigelabel->text(), QStringLiteral("Datensätze: 200"));
            QCOMPARE(items(f.Import1Comboxbox).size(), 44);
            // The slots cascade: slot 2 and its target enable only once slot 1 has a source, and
            // slot 3 only once slot 2 has one.
            QVERIFY(!f.Import2Comboxbox->isEnabled() && !f.ComboBox4->isEnabled());
            f.Import1Comboxbox->setCurrentText("Firma");
            QVERIFY(f.Import2Comboxbox->isEnabled() && f.ComboBox4->isEnabled());
            QVERIFY(!f.Import3Comboxbox->isEnabled());
            f.Import2Comboxbox->setCurrentText("Abteilung");
            f.ComboBox4->setCurrentText("Kategorie");
            f.Import3Comboxbox->setCurrentText("Ort");
            // The grid has the fixed Name and E-Mail columns plus one column for each chosen
            // source, in slot order.
            QCOMPARE(headers(f.StringGrid1),
                     (QStringList{"Name", "E-Mail", "Firma", "Abteilung", "Ort"}));
            // "Ort" is the office location, not a city.
            QCOMPARE(gridRow(f.StringGrid1, 0),
                     (QStringList{"V1 N1", "p1@x.de", "Firma 1", "Abt 1", "Raum 1"}));

            // Setting slot 1 back to its first entry resets every later slot and target to index
            // 0, disables them and drops their columns.
            f.Import1Comboxbox->setCurrentIndex(0);
            QCOMPARE(headers(f.StringGrid1), (QStringList{"Name", "E-Mail"}));
            for (QComboBox *b :
                 {f.Import2Comboxbox, f.ComboBox4, f.Import3Comboxbox, f.ComboBox5}) {
                QVERIFY(!b->isEnabled());
                QCOMPARE(b->currentIndex(), 0);
            }
        });
    }

    // Any two equal targets among the three slots are refused; three times "Nicht importieren"
    // does not count as a duplicate.
    void outlookDuplicateTargets_data()
    {
        QTest::addColumn<QStringList>("targets"); // slots 1 to 3
        QTest::addColumn<bool>("refused");
        const QString no = QStringLiteral("Nicht importieren");
        QTest::newRow("1 and 2") << QStringList{"Kategorie", "Kategorie", "Ort"} << true;
        QTest::newRow("2 and 3") << QStringList{"Ort", "Kategorie", "Kategorie"} << true;
        QTest::newRow("1 and 3") << QStringList{"Kategorie", "Ort", "Kategorie"} << true;
        QTest::newRow("none chosen") << QStringList{no, no, no} << false;
        QTest::newRow("all different") << QStringList{"Kategorie", "Ort", "Land"} << false;
    }
    // Slots 1 to 3 take company, department and business city; the row chooses their targets.
    void outlookDuplicateTargets()
    {
        QFETCH(QStringList, targets);
        QFETCH(bool, refused);
        World w;
        w.useMemoryOutlook(crowd(6));
        w.outlookImport([&](TOutlookImportForm &f) {
            f.Import1Comboxbox->setCurrentText("Firma");
            f.Import2Comboxbox->setCurrentText("Abteilung");
            f.Import3Comboxbox->setCurrentText("Adresse geschäftlich: Ort");
            f.ComboBox3->setCurrentText(targets.at(0));
            f.ComboBox4->setCurrentText(targets.at(1));
            f.ComboBox5->setCurrentText(targets.at(2));
            f.StartImportBitBtn->click();
            // A refused start keeps the form open for correction; an accepted one closes it.
            QCOMPARE(f.isVisible(), refused);
        });
        const QStringList plain = w.ui.texts(Kind::Plain);
        if (refused) {
            QCOMPARE(plain, QStringList{"Sie haben mehrmals das gleiche Zielfeld angegeben! "
                                        "Bitte korrigieren dieses!"});
            QVERIFY(w.records({"Name"}).isEmpty());
            return;
        }
        QVERIFY(plain.isEmpty());
        const QStringList got = w.records({"Name", "Mail", "Kategorie", "Ort", "Land", "Selected"});
        // crowd(6) gives four records with e-mail, the fourth being contact 5; the name joins
        // first and last name with a blank.
        QCOMPARE(got.size(), 4);
        // Only the "all different" row begins with Kategorie, and it maps company to Kategorie,
        // department to Ort and city to Land; the "none chosen" row leaves these three fields
        // empty.
        if (targets.at(0) == QLatin1String("Kategorie"))
            QCOMPARE(got.at(3), QStringLiteral("V5 N5|p5@x.de|Firma 5|Abt 5|Stadt 5|Wahr"));
        else
            QCOMPARE(got.at(3), QStringLiteral("V5 N5|p5@x.de||||Wahr"));
    }

    // The second showing must not add the targets again, and it must keep the target chosen in the
    // first showing.
    void outlookTargetsOfferedOnceAfterTwoShowings()
    {
        World w;
        w.useMemoryOutlook(crowd(3));
        QStringList first, second;
        w.outlookImport([&](TOutlookImportForm &f) {
            first = items(f.ComboBox3);
            f.ComboBox3->setCurrentText("Land");
        });
        w.outlookImport([&](TOutlookImportForm &f) {
            second = items(f.ComboBox5);
            QCOMPARE(f.ComboBox3->currentText(), QStringLiteral("Land")); // kept
        });
        // The stock database's display names from "Mail" on, without the
        // fields the fixed slots fill.
        const QStringList expected{"Nicht importieren",
                                   "Anrede",
                                   "Betreff",
                                   "Vorname",
                                   "Ansprechpartner",
                                   QString::fromUtf8("Straße"),
                                   "PLZ",
                                   "Ort",
                                   "Land",
                                   "Telefon",
                                   "Fax",
                                   "Kategorie"};
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
    }

    void outlookSubfolders()
    {
        World w;
        // The main folder holds one contact; the subfolder holds one contact with e-mail and one
        // without, and a second subfolder is empty.
        w.useMemoryOutlook({person("Anna", "", "anna@x.de")});
        auto privat = std::make_shared<MemoryOutlook::Folder>();
        privat->name = "Privat";
        privat->items = {person("Paul", "Privat", "paul@x.de"), person("Pia", "P", "")};
        auto leer = std::make_shared<MemoryOutlook::Folder>();
        leer->name = "Leer";
        w.outlook->contacts->folders = {privat, leer};
        w.outlookImport([](TOutlookImportForm &f) {
            // The folder box lists the main folder first, then the subfolders in their given
            // order.
            QCOMPARE(items(f.cbOutlookFolder),
                     (QStringList{"Kontakt Hauptordner", "Privat", "Leer"}));
            f.cbOutlookFolder->setCurrentText("Privat");
            QCOMPARE(gridRow(f.StringGrid1, 0), (QStringList{"Paul Privat", "paul@x.de"}));
            // Switching folders refills the grid and the count; the contact without e-mail is left
            // out, so the count is 1.
            QCOMPARE(f.Anzeigelabel->text(), QStringLiteral("Datensätze: 1"));
            f.cbOutlookFolder->setCurrentText("Leer");
            QCOMPARE(f.StringGrid1->rowCount(), 0);
            QCOMPARE(f.Anzeigelabel->text(), QStringLiteral("Datensätze: 0"));
            f.cbOutlookFolder->setCurrentText("Kontakt Hauptordner");
            QCOMPARE(gridRow(f.StringGrid1, 0), (QStringList{"Anna", "anna@x.de"}));
            f.StartImportBitBtn->click();
        });
        // The import takes only the folder chosen when it starts.
        QCOMPARE(w.records({"Name", "Mail"}), QStringList{"Anna|anna@x.de"});
    }

    void outlookReadErrorLeavesNoRows()
    {
        World w;
        w.useMemoryOutlook(crowd(10));
        // Reading fails at one item of the ten, so the whole listing is dropped instead of being
        // shown in part.
        w.outlook->contacts->failAtItem = 7;
        w.outlookImport([](TOutlookImportForm &f) {
            QCOMPARE(f.StringGrid1->rowCount(), 0);
            f.StartImportBitBtn->click();
        });
        QCOMPARE(w.ui.texts(Kind::Error).size(), 1);
        QVERIFY(w.records({"Name"}).isEmpty());
        // The wait state entered for the read has been left again after the failure.
        QCOMPARE(w.ui.waitDepth(), 0);
    }

    // ------------------------------------------------------------ address book

    void addressBookAskedCopiedRemembered()
    {
        World w;
        // The test data's vCards plus a group card; the group is listed, but it is shown grey and
        // never imported.
        const QString book = write(w.files.filePath("Kontakte.vcf"),
                                   readAll(kData + "vcard10.vcf") +
                                       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Verein\r\n"
                                       "END:VCARD\r\n");
        const QByteArray before = readAll(book);
        w.ui.queueOpenFileName(book);
        w.wabImport([](TWabForm &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Outlook Express Addressbook"));
            QCOMPARE(f.AdrBookListView->topLevelItemCount(), 6);
            QTreeWidgetItem *group = f.AdrBookListView->topLevelItem(5);
            QCOMPARE(group->text(0), QStringLiteral("Verein"));
            QCOMPARE(group->foreground(0).color(), QColor(Qt::gray));
            // The list starts with nothing selected; AlleButton and ImportButton are then pressed
            // in that order.
            QVERIFY(f.AdrBookListView->selectedItems().isEmpty());
            f.AlleButton->click();
            f.ImportButton->click();
            QCOMPARE(group->checkState(0), Qt::Unchecked);
            f.CloseButton->click();
        });
        QCOMPARE(w.records({"Name"}).size(), 5); // the group adds nothing
        // The chosen book stays unchanged; a copy with the same bytes and the prefix CopyOf is
        // written beside it, and the registry remembers the book's path.
        QCOMPARE(readAll(book), before);
        QCOMPARE(readAll(w.files.filePath("CopyOfKontakte.vcf")), before);
        QCOMPARE(w.registry().value(QString::fromLatin1(AddressBookKey)), book);
        QCOMPARE(w.ui.texts(Kind::Information),
                 (QStringList{"Importvorgang war erfolgreich!",
                              "Die Datensätze wurden nur mit den im Windows Adressbuch zur "
                              "Verfügung stehenden Daten importiert. Zusätzliche Informationen "
                              "wie z.B. die Anrede müssen selbst ergänzt werden."}));
    }

    void addressBookImport_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<bool>("withKategorie");
        // Each row holds one vCard's property lines, whether the table has a Kategorie field, and
        // the expected values of one record.
        QTest::addColumn<QString>("expected"); // Name|Mail|Str|PLZ|Ort|Kategorie|Anrede|Selected

        QTest::newRow("home address only")
            << QByteArray("FN:Anna\nEMAIL:a@x.de\nADR;TYPE=HOME:;;Weg 1;Bonn;;53111;\n") << true
            << "Anna|a@x.de|Weg 1|53111|Bonn|Windows Addressbook||Wahr";
        // When a card has both, the work address is imported instead of the home address.
        QTest::newRow("business before home")
            << QByteArray("FN:Bo\nADR;TYPE=HOME:;;Weg 1;Bonn;;53111;\n"
                          "ADR;TYPE=WORK:;;Amt 2;Köln;;50667;\n")
            << true << QString::fromUtf8("Bo||Amt 2|50667|Köln|Windows Addressbook||Wahr");
        // Without an address, the street, PLZ and Ort fields each get a single blank instead of
        // staying empty.
        QTest::newRow("no address: single blanks") << QByteArray("FN:Cem\nEMAIL:c@x.de\n") << true
                                                   << "Cem|c@x.de| | | |Windows Addressbook||Wahr";
        QTest::newRow("table without Kategorie")
            << QByteArray("FN:Dora\nADR;TYPE=WORK:;;Gasse 3;Ulm;;89073;\n") << false
            << "Dora||Gasse 3|89073|Ulm|<none>||Wahr";
    }
    void addressBookImport()
    {
        QFETCH(QByteArray, card);
        QFETCH(bool, withKategorie);
        QFETCH(QString, expected);
        World w;
        // Reopens the stock database on a table without its last field, Kategorie, to show that
        // the import does without it.
        if (!withKategorie) {
            QList<FieldDef> fields = addressFields();
            fields.removeLast(); // Kategorie
            w.ws.openWith({}, fields);
        }
        const QString book =
            write(w.files.filePath("a.vcf"), "BEGIN:VCARD\nVERSION:3.0\n" + card + "END:VCARD\n");
        // The registry names the book, so the form reads it without asking.
        w.registry().setValue(AddressBookKey, {}, book);
        w.wabImport([](TWabForm &f) {
            f.AdrBookListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
            f.ImportButton->click();
            QCOMPARE(f.AdrBookListView->topLevelItem(0)->checkState(0), Qt::Unchecked);
        });
        QStringList fields{"Name", "Mail", "Str", "PLZ", "Ort", "Kategorie", "Anrede", "Selected"};
        if (!withKategorie)
            fields.removeAll("Kategorie");
        QString got = w.records(fields).value(0);
        if (!withKategorie)
            got = got.section('|', 0, 4) + "|<none>|" + got.section('|', 5);
        QCOMPARE(got, expected);
        QVERIFY(w.ui.texts(Kind::OpenFile).isEmpty()); // the registry named the file
    }

    void addressBookNothingCheckedAndNotices()
    {
        World w;
        w.registry().setValue(AddressBookKey, {}, kData + "vcard1.vcf");
        // The working copy goes beside the file: use a writable copy.
        const QString book = write(w.files.filePath("b.vcf"), readAll(kData + "vcard1.vcf"));
        // The working copy is written beside the book, so the book must lie in a writable folder.
        w.registry().setValue(AddressBookKey, {}, book);

        // Pressing import with nothing checked still reports success but adds no record.
        w.wabImport([](TWabForm &f) { f.ImportButton->click(); }); // then Escape
        QCOMPARE(w.ui.texts(Kind::Information), QStringList{"Importvorgang war erfolgreich!"});
        QVERIFY(w.records({"Name"}).isEmpty());

        w.ui.clear();
        w.wabImport([](TWabForm &f) { f.CloseButton->click(); }); // no import, no notice
        QVERIFY(w.ui.texts(Kind::Information).isEmpty());
    }

    // Each row gives a file name, its content and a piece of the error text the address-book
    // import must show.
    void addressBookRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("Windows address book")
            << "Adressbuch.wab" << QByteArray("\x9c\xcb\xcb\x8d\x13\x75\xd2\x11", 8) << "als vCard";
        QTest::newRow("truncated vCard")
            << "kaputt.vcf" << QByteArray("BEGIN:VCARD\nFN:A\nEMAIL:a@x") << "unvollständig";
        // A data file's bytes under a vCard file name must be refused by content, not by
        // extension.
        QTest::newRow("data file") << "x.vcf" << readAll(kData + "dist-list.pst") << "keine vCard";
    }
    void addressBookRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        World w;
        w.ui.queueOpenFileName(write(w.files.filePath(fileName), bytes));
        w.modal.steps.enqueue([](QDialog &d) {
            d.findChild<QRadioButton *>("OutlookRadioButton")->click();
            d.findChild<QPushButton *>("WeiterBitBtn")->click();
        });
        w.commands->ImportDelimiterDatei1Click();
        // A refused book never opens the address-book form, and the registry does not remember it.
        QCOMPARE(w.modal.shown, QStringList{"TWizardImportForm"});
        const QStringList errors = w.ui.texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(says), qPrintable(errors.first()));
        QVERIFY(errors.first().contains(fileName));
        QVERIFY(w.registry().value(AddressBookKey).isEmpty());
    }

    void addressBookMissingFileAsksAgain()
    {
        World w;
        // The registry names a file that does not exist: the import reports it, asks for a book
        // and remembers the new one.
        w.registry().setValue(AddressBookKey, {}, w.files.filePath("weg.vcf"));
        const QString book = write(w.files.filePath("neu.vcf"), readAll(kData + "vcard6.vcf"));
        w.ui.queueOpenFileName(book);
        int rows = 0;
        w.wabImport([&](TWabForm &f) { rows = f.AdrBookListView->topLevelItemCount(); });
        QCOMPARE(w.ui.texts(Kind::Error), QStringList{"Addressbook not found"});
        QCOMPARE(rows, 1);
        QCOMPARE(w.registry().value(AddressBookKey), book);
    }

    // ------------------------------------------------------------ Windows Mail

    void windowsMailListAndImport()
    {
        World w;
        // The default contacts folder lies below the scripted home folder.
        const QString folder = w.ws.scripted.folders().home() + "/contacts/";
        write(folder + "Anna.contact", contactFile("<c:FormattedName>Anna Alt</c:FormattedName>\r\n"
                                                   "<c:Address>anna@x.de</c:Address>\r\n"));
        write(folder + "Bernd.contact", contactFile("<c:FormattedName>Bernd</c:FormattedName>\r\n"
                                                    "<c:Address>\r\nbernd@x.de</c:Address>\r\n"));
        // A contact file named Administrator is never listed or imported, unlike the other files.
        write(folder + "Administrator.contact",
              contactFile("<c:FormattedName>Admin</c:FormattedName>"));
        QFile::copy(kData + "wm/Jose.contact", folder + "Jose.contact");
        w.wmImport([&](TWMImport &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Import von Windows Mail"));
            QCOMPARE(QDir::fromNativeSeparators(f.Edit1->text()), folder);
            QStringList listed = listRows(f.chklst1);
            listed.sort();
            // The list shows the files' base names; the order is not checked, hence the sort.
            QCOMPARE(listed, (QStringList{"Anna", "Bernd", "Jose"}));
            // BitBtn1 checks every entry and BitBtn2 clears them, so starting after both refuses
            // with a notice and keeps the form open.
            f.BitBtn1->click();
            f.BitBtn2->click();
            f.startbutton->click();
            QVERIFY(f.isVisible()); // nothing checked
            f.BitBtn1->click();
            f.startbutton->click();
            QVERIFY(!f.isVisible());
        });
        QCOMPARE(w.ui.texts(Kind::Plain),
                 (QStringList{"Bitte wählen Sie zuerst Datensätze zum Importieren aus!",
                              "Es wurden 3 Datensätze erfolgreich importiert!"}));
        QStringList got = w.records({"Name", "Mail", "Selected", "LetztesMail"});
        got.sort();
        // An element over two lines gives an empty Mail, never the one before.
        QCOMPARE(got, (QStringList{
                          "Anna Alt|anna@x.de|Wahr|", "Bernd||Wahr|",
                          QString::fromUtf8("José Müller-Groß|jose.mueller@example.de|Wahr|")}));
    }

    void windowsMailOneRecordAndLiveMail_data()
    {
        QTest::addColumn<bool>("liveMail");
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows Mail: formatted name") << false << "Frau Dr. Meier";
        QTest::newRow("Windows Live Mail: given + family name") << true << "Anna Meier";
    }
    void windowsMailOneRecordAndLiveMail()
    {
        QFETCH(bool, liveMail);
        QFETCH(QString, name);
        World w;
        const QString home = w.ws.scripted.folders().home();
        // A wlmail.exe file below the program files folder switches the import to the Live Mail
        // contacts folder, and the name is then built from given and family name instead of the
        // formatted name.
        if (liveMail)
            write(w.ws.scripted.folders().programFiles() + "/Windows Live/Mail/wlmail.exe", "x");
        const QString folder =
            home + (liveMail ? "/Local Settings/Application Data/Microsoft/Windows Live Mail/"
                               "Contacts/Default/"
                             : "/contacts/");
        write(folder + "Meier.contact",
              contactFile("<c:FormattedName>Frau Dr. Meier</c:FormattedName>\r\n"
                          "<c:GivenName>Anna</c:GivenName><c:FamilyName>Meier</c:FamilyName>\r\n"
                          "<c:Address>anna@x.de</c:Address>\r\n"));
        w.wmImport([](TWMImport &f) {
            f.chklst1->item(0)->setCheckState(Qt::Checked);
            f.startbutton->click();
        });
        // One imported record gets its own wording instead of the counted message.
        QCOMPARE(w.ui.texts(Kind::Plain),
                 QStringList{"Es wurde ein Datensatz erfolgreich importiert!"});
        QCOMPARE(w.records({"Name", "Mail"}), QStringList{name + "|anna@x.de"});
    }

    void windowsMailPickedFolderAndVanishedFile()
    {
        World w;
        const QString other = w.files.filePath("Kontakte");
        write(other + "/Eva.contact", contactFile("<c:FormattedName>Eva</c:FormattedName>"));
        write(other + "/Udo.contact", contactFile("<c:FormattedName>Udo</c:FormattedName>"));
        // An empty answer is a cancelled folder question: the path and the empty list stay as they
        // are.
        w.ui.queueFolder(QString()); // cancelled: the folder stays
        w.ui.queueFolder(other);
        w.wmImport([&](TWMImport &f) {
            f.Loadbutton->click();
            QVERIFY(f.chklst1->count() == 0);
            f.Loadbutton->click();
            // The picked folder is shown with a trailing slash.
            QCOMPARE(QDir::fromNativeSeparators(f.Edit1->text()), other + "/");
            QCOMPARE(f.chklst1->count(), 2);
            f.BitBtn1->click();
            // Removing a checked file before the start makes the import report that file and keep
            // the form open.
            QFile::remove(other + "/Udo.contact");
            f.startbutton->click();
            QVERIFY(f.isVisible());
        });
        const QStringList errors = w.ui.texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains("Udo.contact"));
        QVERIFY(w.records({"Name"}).isEmpty()); // nothing half-done
        // The first recorded question is the folder question with this title.
        QCOMPARE(w.ui.entries().first().text, QStringLiteral("Bitte Kontakte-Ordner wählen"));
    }
};

// Creates the application object and runs every test slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(ContactImportsTest)
#include "tst_contactimports.moc"
