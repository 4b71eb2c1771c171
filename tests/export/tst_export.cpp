/*
 * Tests the main window's export commands against a scripted user interface. ModalScript answers
 * each modal dialog with the next queued step, and the scripted UI supplies save file names and
 * records every message and dialog. World builds a fresh workspace, opens the stock database on
 * given records and drives both export paths: delimited text through the chooser and the delimited
 * window, or a spreadsheet through the chooser alone. Each test then checks the written bytes or
 * the sheet read back by readSheet, the messages shown, and the table's filter, current record,
 * wait depth and control state afterwards.
 */
#include "AddressTable.h"
#include "ModalScript.h"
#include "SheetReader.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/Companion.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "export/AsciiForm.h"
#include "export/ExportCommands.h"
#include "export/ExportWizzard1Form.h"
#include "util/Cp1252.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Kind = ScriptedUserInterface::Kind;
using Records = QList<TestTable::Record>;

const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");
// The message both commands show when no database is open.
const QString kOpenFirst = QStringLiteral("Zuerst Datenbank öffnen!");

// Four records, two of them in Berlin; Weiß has an empty Vorname, which shows how blank fields are
// written.
Records people()
{
    const auto r = [](const char *name, const char *vorname, const char *ort) {
        return TestTable::Record{{QStringLiteral("Name"), QString::fromUtf8(name)},
                                 {QStringLiteral("Vorname"), QString::fromUtf8(vorname)},
                                 {QStringLiteral("Ort"), QString::fromUtf8(ort)}};
    };
    return {r("Meier", "Anna", "Berlin"), r("Müller", "Jörg", "Köln"), r("Weiß", "", "Berlin"),
            r("Groß", "Eva", "München")};
}

// Expected delimited content: each line encoded in CP-1252 and ended by CR LF.
QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += ToCp1252(l) + "\r\n";
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", which differs from every expected content, an empty one
    // included.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The main window's export commands over a fresh program folder.
struct World
{
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    ModalScript modal;
    std::unique_ptr<ExportCommands> commands;
    QTemporaryDir files;

    World()
    {
        // Every dialog the workspace shows runs through modal, which applies the next step in its
        // queue.
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        commands = std::make_unique<ExportCommands>(ws.workspace);
    }
    // The stock database on a table of these records, with definition lines
    // that give every text field its size.
    Table &open(const Records &records, const QList<FieldDef> &fields = addressFields())
    {
        // The definition lines are written from the same fields as the table, so the sizes the
        // export reads match the table.
        return ws.openWith(records, fields, addressIndexes(), TestTable::definitionLines(fields));
    }
    Table &table() { return *ws.database.table(); }
    QString file(const QString &name) const { return files.filePath(name); }
    TExportWizzard1Form &chooser() { return *commands->ExportWizzard1Form(); }
    TAsciiForm &ascii() { return *commands->AsciiForm(); }

    // The chooser's step: a choice, then "Weiter".
    void choose(bool spreadsheet)
    {
        modal.steps.enqueue([spreadsheet](QDialog &d) {
            // The step receives the dialog as a QDialog; the chooser is the first dialog the
            // command shows, so it is cast to the chooser.
            auto &c = static_cast<TExportWizzard1Form &>(d);
            (spreadsheet ? c.ExcelRadioButton : c.OtherRadioButton)->click();
            c.WeiterBitBtn->click();
        });
    }
    // Delimited export through the chooser and the window; setup changes the
    // window's settings before "OK".
    void exportDelimited(const QString &saveAs, const std::function<void(TAsciiForm &)> &setup)
    {
        // The steps run in queue order, chooser first and then the window; the save name is queued
        // separately in the scripted UI.
        choose(false);
        modal.steps.enqueue([setup](QDialog &d) {
            auto &f = static_cast<TAsciiForm &>(d);
            setup(f);
            f.OKBitBtn->click();
        });
        // An empty saveAs answers the save dialog as cancelled, as the cancel tests show.
        ui.queueSaveFileName(saveAs);
        commands->Datenstzeexportieren1Click();
    }
    void exportSpreadsheet(const QString &saveAs)
    {
        choose(true);
        ui.queueSaveFileName(saveAs);
        commands->Datenstzeexportieren1Click();
    }
    // Leaves only these fields checked in the window's list.
    static void checkOnly(TAsciiForm &f, const QStringList &fields)
    {
        for (int i = 0; i < f.CheckListBox1->count(); ++i) {
            QListWidgetItem *item = f.CheckListBox1->item(i);
            item->setCheckState(fields.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Name of the table's current record, used to check where an export leaves the cursor.
    QString currentName() { return table().fieldByName(kName).asString(); }
};

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutDatabase()
    {
        World w;
        w.commands->Datenstzeexportieren1Click();
        w.commands->Datenbankausdrucken1Click();
        // Both commands stop at the same message before showing any dialog.
        QCOMPARE(w.ui.texts(), (QStringList{kOpenFirst, kOpenFirst}));
        QVERIFY(w.modal.shown.isEmpty());
    }

    void chooserAsksForAChoice()
    {
        World w;
        // last() moves off the first record, so the later check proves the command itself moved to
        // the first record.
        w.open(people()).last();
        bool stayed = false;
        w.modal.steps.enqueue([&](QDialog &d) {
            auto &c = static_cast<TExportWizzard1Form &>(d);
            QCOMPARE(c.windowTitle(), QStringLiteral("Export"));
            QCOMPARE(c.HeadingLabel->text(), QStringLiteral("Was wollen Sie tun?"));
            QCOMPARE(c.ExcelRadioButton->text(), QStringLiteral("Eine Exel Datei herstellen"));
            QCOMPARE(c.OtherRadioButton->text(),
                     QStringLiteral("Einen anderen Datenbank-Typ herstellen"));
            // Neither choice is preset, so Weiter with nothing chosen shows the hint and keeps the
            // dialog open.
            QVERIFY(!c.ExcelRadioButton->isChecked() && !c.OtherRadioButton->isChecked());
            c.WeiterBitBtn->click();
            stayed = c.isVisible();
        });
        w.commands->Datenstzeexportieren1Click(); // the script ends with Escape
        QVERIFY(stayed);
        QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Bitte zuerst eine Auswahl treffen!")});
        QCOMPARE(w.modal.shown, QStringList{QStringLiteral("TExportWizzard1Form")});
        QCOMPARE(w.currentName(), QStringLiteral("Meier")); // moved to the first record
    }

    void delimitedThroughTheWindow()
    {
        World w;
        Table &t = w.open(people());
        // Only Meier and Weiß are in Berlin, so two data lines are expected.
        t.setFilter(QStringLiteral("Ort = 'Berlin'"));
        t.setFiltered(true);
        const QString path = w.file(QStringLiteral("Adressen.csv"));
        QStringList listed;
        w.exportDelimited(path, [&](TAsciiForm &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Export"));
            QCOMPARE(f.Edit1->text(), QStringLiteral(";"));
            QVERIFY(f.TableHeaderCheckBox->isChecked());
            QVERIFY(!f.OnlyMarkedCheckBox->isChecked() && !f.TrimCheckBox->isChecked());
            for (int i = 0; i < f.CheckListBox1->count(); ++i) {
                QCOMPARE(f.CheckListBox1->item(i)->checkState(), Qt::Checked);
                listed << f.CheckListBox1->item(i)->text();
            }
            f.Edit1->setText(QStringLiteral(","));
            f.TrimCheckBox->setChecked(true);
            // With Trim on, the values are short, but the header keeps padded titles: "Name" plus
            // 66 spaces is 70 characters. Each line ends with the separator, and Weiß's blank
            // Vorname gives "Weiß,,".
            World::checkOnly(f, {kName, QStringLiteral("Vorname")});
        });
        QStringList names;
        for (const FieldDef &f : addressFields())
            names << f.name;
        QCOMPARE(listed, names);
        // The user's filter chose the records; Name 60 + 10, Vorname 50 + 10.
        QCOMPARE(fileBytes(path),
                 crlfLines({kName + QString(66, ' ') + ",Vorname" + QString(53, ' ') + ",",
                            "Meier,Anna,", "Weiß,,"}));
        // The last scripted entry is the save dialog; its details are an empty default name, the
        // filter string and the default suffix "csv", and it was shown with no wait state active.
        const ScriptedUserInterface::Entry save = w.ui.entries().constLast();
        QCOMPARE(save.kind, Kind::SaveFile);
        QCOMPARE(save.details,
                 (QStringList{QString(), "Trennzeichen getrennte Datei|*.csv", "csv"}));
        QCOMPARE(save.waitDepth, 0);
        QCOMPARE(w.modal.shown, (QStringList{"TExportWizzard1Form", "TAsciiForm"}));
        // Afterwards unfiltered, on the record that was current.
        QVERIFY(!t.isFiltered());
        QCOMPARE(w.currentName(), QStringLiteral("Meier"));
        // The status panel counts all 4 records once the filter is lifted.
        QCOMPARE(w.ws.statusPanel->text(), QStringLiteral("4 Datensätze"));
        QCOMPARE(w.ui.waitDepth(), 0);
        QCOMPARE(t.controlsDisabled(), false);

        // The settings stay; the list is filled anew, all checked.
        w.exportDelimited(path, [&](TAsciiForm &f) {
            // The separator and the Trim setting carry over from the first export to the second.
            QCOMPARE(f.Edit1->text(), QStringLiteral(","));
            QVERIFY(f.TrimCheckBox->isChecked());
            for (int i = 0; i < f.CheckListBox1->count(); ++i)
                QCOMPARE(f.CheckListBox1->item(i)->checkState(), Qt::Checked);
            // With the header off and only marked records asked for, the file holds no line at
            // all.
            f.TableHeaderCheckBox->setChecked(false);
            f.OnlyMarkedCheckBox->setChecked(true);
        });
        QCOMPARE(fileBytes(path), QByteArray()); // no record is marked
    }

    void delimitedCancelled()
    {
        World w;
        Table &t = w.open(people());
        t.setFilter(QStringLiteral("Ort = 'Köln'"));
        t.setFiltered(true);
        // An empty save name cancels: nothing is written and no error is shown.
        w.exportDelimited(QString(), [](TAsciiForm &) {});
        QCOMPARE(w.ui.texts(Kind::SaveFile).size(), 1);
        QCOMPARE(w.ui.texts(Kind::Error), QStringList());
        QVERIFY(QDir(w.files.path()).isEmpty());
        QVERIFY(!t.isFiltered());
        // Müller is the only Köln record, so it was current under the filter and stays current
        // afterwards.
        QCOMPARE(w.currentName(), QStringLiteral("Müller"));
    }

    void delimitedFailures_data()
    {
        QTest::addColumn<bool>("badSize");
        QTest::addColumn<QString>("target"); // relative to the files folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asked"); // whether the save dialog came

        // In the first row, the bad size fails the export before the save dialog, so the queued
        // save name stays unused. In the second row, the path's folder does not exist, so writing
        // fails after the dialog.
        QTest::newRow("size no integer: nothing asked, nothing written")
            << true << "a.csv" << QStringLiteral("Feldgröße „groß“ in Zeile 9") << false;
        QTest::newRow("file cannot be written")
            << false << "kein Ordner/a.csv" << QStringLiteral("konnte nicht geschrieben werden")
            << true;
    }

    void delimitedFailures()
    {
        QFETCH(bool, badSize);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        World w;
        Table &t = w.open(people());
        if (badSize) {
            QStringList lines = TestTable::definitionLines(addressFields());
            lines[8] = QStringLiteral("Name|ftString|False|groß| | | |False|Name");
            // Replaces Data/Database.pro with the altered lines after the table was opened.
            w.ws.folder.writeLines(QStringLiteral("Data/Database.pro"), lines);
        }
        t.moveTo(2);
        const QString path = w.file(target);
        w.exportDelimited(path, [](TAsciiForm &) {});
        const QStringList errors = w.ui.texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
        // The error names the target in native separators only when a save path was chosen.
        if (asked)
            QVERIFY2(errors.first().contains(QDir::toNativeSeparators(path)),
                     qPrintable(errors.first()));
        QCOMPARE(w.ui.texts(Kind::SaveFile).size(), asked ? 1 : 0);
        // A run that never asked leaves its queued save name pending (1); a run that asked used it
        // up (0).
        QCOMPARE(w.ui.pendingAnswers(), asked ? 0 : 1);
        // Neither failure may leave a file behind, whether partial or empty.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(w.ui.waitDepth(), 0);
        QCOMPARE(t.controlsDisabled(), false);
        QVERIFY(!t.isFiltered());
    }

    void spreadsheetFollowsTheGrid_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral(".xls");
        QTest::newRow("xlsx") << QStringLiteral(".xlsx");
    }

    void spreadsheetFollowsTheGrid()
    {
        QFETCH(QString, suffix);
        World w;
        // Ort first and retitled, Name retitled, Vorname; the rest hidden.
        QList<GridColumn> layout{{kOrt, QStringLiteral("Wohnort"), 80, true},
                                 {kName, QStringLiteral("Nachname"), 80, true},
                                 {QStringLiteral("Vorname"), QStringLiteral("Vorname"), 80, true}};
        // Every other field goes in hidden with width 60, so only the three visible columns reach
        // the sheet, in the layout's order and with its titles.
        for (const FieldDef &f : addressFields()) {
            if (f.name != kOrt && f.name != kName && f.name != QLatin1String("Vorname"))
                layout.append({f.name, f.name, 60, false});
        }
        // The layout is written to Database.grd in the data folder before the table is opened.
        QVERIFY(WriteGridLayout(w.ws.folder.dataPath() + QStringLiteral("Database.grd"), layout));
        Table &t = w.open(people());
        t.setFilter(QStringLiteral("Ort = 'Berlin'"));
        t.setFiltered(true);

        const QString path = w.file(QStringLiteral("Adressen") + suffix);
        w.exportSpreadsheet(path);
        QCOMPARE(w.ui.texts(Kind::Error), QStringList());
        const ScriptedUserInterface::Entry save = w.ui.entries().constLast();
        QCOMPARE(save.kind, Kind::SaveFile);
        QCOMPARE(save.details,
                 (QStringList{QString(), "Excel-Datei|*.xls|Excel-Arbeitsmappe|*.xlsx", "xls"}));
        // Only the chooser appears; the spreadsheet path shows no settings window.
        QCOMPARE(w.modal.shown, QStringList{"TExportWizzard1Form"});
        Sheet sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        // The sheet carries one fixed name.
        QCOMPARE(sheet.sheetNames, QStringList{QStringLiteral("Brevimo_Export")});
        QCOMPARE(sheet.rows, sheetRows({{"Wohnort", "Nachname", "Vorname"},
                                        {"Berlin", "Meier", "Anna"},
                                        {"Berlin", "Weiß", ""}}));
        // The filter stays, the table on its record; marks play no part.
        QVERIFY(t.isFiltered());
        QCOMPARE(w.currentName(), QStringLiteral("Meier"));
        QCOMPARE(w.ui.waitDepth(), 0);

        // Twice to one name: the second export replaces the first whole.
        t.setFilter(QStringLiteral("Ort = 'Köln'"));
        // The filter text changes while the table stays filtered, so the second file holds the one
        // Köln record and no trace of the two Berlin rows.
        w.exportSpreadsheet(path);
        sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.sheetNames, QStringList{QStringLiteral("Brevimo_Export")});
        QCOMPARE(sheet.rows,
                 sheetRows({{"Wohnort", "Nachname", "Vorname"}, {"Köln", "Müller", "Jörg"}}));
        QCOMPARE(w.ui.texts(Kind::Error), QStringList());
    }

    void spreadsheetOfAnEmptyTable()
    {
        World w;
        w.ws.openWith({}); // the stock field definitions, with display names
        const QString path = w.file(QStringLiteral("Leer.xls"));
        w.exportSpreadsheet(path);
        const Sheet sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        // An empty table yields only the title row.
        QCOMPARE(sheet.rows.size(), 1);
        // The stock display names are the titles.
        QCOMPARE(sheet.rows.first().value(1).toString(), QStringLiteral("Markiert"));
        // The title row has one column per stock field.
        QCOMPARE(sheet.rows.first().size(), addressFields().size());
    }

    void spreadsheetTooLargeWritesNothing()
    {
        World w;
        QList<FieldDef> fields = addressFields();
        // A memo of 40000 characters in the only record, more than a spreadsheet cell holds.
        fields.append({QStringLiteral("Notiz"), FieldType::Memo, 0, false});
        w.open({{{kName, "Meier"}, {"Notiz", QString(40000, QLatin1Char('n'))}}}, fields);
        const QString path = w.file(QStringLiteral("Gross.xlsx"));
        w.exportSpreadsheet(path);
        const QList<ScriptedUserInterface::Entry> &entries = w.ui.entries();
        // The error is the last entry, shown outside any wait state; it names the field and the
        // record number, and the folder stays empty afterwards.
        QCOMPARE(entries.constLast().kind, Kind::Error);
        QVERIFY2(entries.constLast().text.contains(QStringLiteral("„Notiz“ im 1. Datensatz")),
                 qPrintable(entries.constLast().text));
        QCOMPARE(entries.constLast().waitDepth, 0);
        QVERIFY(QDir(w.files.path()).isEmpty());
    }

    void spreadsheetCancelled()
    {
        World w;
        w.open(people());
        w.exportSpreadsheet(QString());
        // Cancelling records only the save dialog's title, with no error and no file.
        QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Speichern unter")});
        QVERIFY(QDir(w.files.path()).isEmpty());
    }
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
