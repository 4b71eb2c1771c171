/*
 * Tests the record editor dialog against a workspace database opened in a fresh program folder.
 * Each test builds a Fixture, which may first replace the field definition file and the combo
 * file, and then adds records. It then calls Fixture::run: this opens the editor modally in a mode
 * and, from a zero-delay timer, runs a script once the dialog is the active modal window. Scripts
 * type, tick and press keys as a user would. Afterwards the tests check the dialog result, the
 * table's state and records, and the messages, confirmations and shell calls recorded by the
 * scripted platform. Controls are found by their generated names, which combine a kind prefix and
 * the field name.
 */
#include "AddressTable.h"
#include "TestWorkspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "util/LineFile.h"
#include "view/EdForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Name is the required field in both the stock and the custom definitions, and its record value is
// used for ordering.
const QString kName = QStringLiteral("Name");

// A database with fields the hiding rule and the combo rule care about; Name
// is required. No ID field: "Id" would clash with it in the store.
QStringList customDefinitions()
{
    // There are nine field lines after the header, so nine rows are generated in this order.
    // ArchiveDate has a blank display name, and only Name is required.
    return {
        QStringLiteral("FELDNAME|FELDTYP|PFLICHT|GROESSE|INDEXNAME|INDEXFELDER|PRIMAER|SORTIERBAR|"
                       "ANZEIGENAME"),
        QStringLiteral("Id          | ftInteger | False | 0  |   |   |   | FALSE | Nummer"),
        QStringLiteral("VertragsID  | ftString  | False | 20 |   |   |   | FALSE | Vertrag"),
        QStringLiteral("ArchiveDate | ftDate    | False | 0  |   |   |   | FALSE |  "),
        QStringLiteral("archive     | ftBoolean | False | 0  |   |   |   | FALSE | Archiviert"),
        QStringLiteral("Selected    | ftBoolean | False | 0  |   |   |   | FALSE | Markiert"),
        QStringLiteral("Aktiv       | ftBoolean | False | 0  |   |   |   | FALSE | Aktiv"),
        QStringLiteral("Anrede      | ftString  | False | 30 |   |   |   | FALSE | Anrede"),
        QStringLiteral("Name        | ftString  | TRUE  | 60 |   |   |   | FALSE | Nachname"),
        QStringLiteral("Ort         | ftString  | False | 40 |   |   |   | FALSE | Wohnort"),
    };
}

QStringList customCombos()
{
    // Aktiv is a boolean field that has a combo line. Anrede's entries carry "=key" parts, and
    // only the part before "=" is shown. Ort has two lines: only the last counts, and its empty
    // entry between Bonn and Bremen is dropped.
    return {QStringLiteral("FELDNAME|EINTRAEGE"), QStringLiteral("Aktiv|Ja;Nein"),
            QStringLiteral("Anrede|Herr=1;Frau=2"), QStringLiteral("Ort|Berlin"),
            QStringLiteral("Ort|Bonn;;Bremen")};
}

struct Run
{
    // Stays -1 unless ShowEditor returns.
    int result = -1;
    bool shown = false;    // the editor was the active modal window
    bool leftOpen = false; // the script ended with the editor still open
};

// The main window's open database on a fresh program folder, and its editor.
struct Fixture
{
    // The other members refer to parts of the workspace, so it is declared first.
    TestWorkspace w;
    ProgramFolder &folder = w.folder;
    ScriptedPlatform &scripted = w.scripted;
    MainDatabase *db = &w.database;
    // Taken after the workspace is opened, for comparison with the shell's target in the help
    // test.
    QString helpPage;
    std::unique_ptr<TEdForm> editor;

    // Without lines, the stock database.
    explicit Fixture(const QStringList &definitions = {}, const QStringList &combos = {})
    {
        // Files are written before open(), so the opened database reads these lines instead of the
        // stock ones.
        if (!definitions.isEmpty())
            folder.writeLines(QStringLiteral("Data/Database.pro"), definitions);
        if (!combos.isEmpty())
            folder.writeLines(QStringLiteral("Data/Database.cb"), combos);
        w.open();
        helpPage = w.workspace.helpPagePath();
        // Created after open(), so the editor is built over an open workspace.
        editor = std::make_unique<TEdForm>(w.workspace);
    }

    // Dereferences the database's table, so it is only valid while a table is open.
    Table &table() { return *db->table(); }
    QString text(const QString &field) { return table().fieldByName(field).asString(); }
    bool flag(const QString &field) { return table().fieldByName(field).asBoolean(); }

    // Shows the editor and runs script on it once it is up; whatever the
    // script leaves open is cancelled, so a failed check never hangs.
    Run run(TEditorMode mode, const std::function<void(TEdForm &)> &script)
    {
        Run run;
        // The timer can fire only once ShowEditor has entered its modal loop. The script therefore
        // runs inside that loop, with the dialog up, at most once.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // If another window is the active modal one, the script is skipped and shown stays
            // false, so the test fails instead of acting on the wrong window.
            run.shown = QApplication::activeModalWidget() == editor.get();
            if (run.shown)
                script(*editor);
            // A script that stops early, for example on a failed QVERIFY, leaves the dialog open.
            // Clicking Abort ends the modal loop so ShowEditor returns instead of blocking.
            if (editor->isVisible()) {
                run.leftOpen = true;
                editor->AbortSpeedButton->click();
            }
        });
        timer.start(0);
        // Blocks until the dialog closes and returns its result code.
        run.result = editor->ShowEditor(mode);
        timer.stop();
        return run;
    }

    template <typename T> T *control(const QString &name) const
    {
        // Finds a control by object name anywhere below the editor; returns nullptr when there is
        // none.
        return editor->findChild<T *>(name);
    }
    QStringList generatedControls() const
    {
        QStringList names;
        // Generated rows are named Label_, Edit_, Combo_ or Check_ followed by the field name; the
        // fixed buttons do not match.
        static const QRegularExpression prefix(QStringLiteral("^(Label|Edit|Combo|Check)_"));
        for (QWidget *w : editor->findChildren<QWidget *>(prefix))
            names << w->objectName();
        return names;
    }
};

// Replaces the text of an edit or a combo box as a user types it.
void typeInto(QWidget *control, const QString &text)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    // On failure QVERIFY returns from this helper only. The test is marked failed and the caller
    // goes on, with run() closing the dialog.
    QVERIFY(edit);
    // Selecting all first makes the typed text replace the old value. For an empty text, Backspace
    // deletes the selection.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Backspace);
    else
        QTest::keyClicks(control, text);
}

// Clicks the box itself, as a user ticks it.
void tick(QCheckBox *box)
{
    QVERIFY(box);
    const bool before = box->isChecked();
    // The boxes carry no text, so the click lands a few pixels in, on the indicator itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    // Checks that the click actually toggled the box, so later checks rely on a real change.
    QVERIFY(box->isChecked() != before);
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

class EdFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows are numbered from 1 in file order. Ort is row 9 because Name, at row 8, comes before
    // it. value is the text the record below gives the control: "7" for Id, and an empty edit for
    // ArchiveDate, which the record leaves unset.
    void rowsFollowTheDefinitionFile_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");

        const QStringList none;
        QTest::newRow("integer") << "Id"
                                 << "Edit_Id" << 1 << true << "Nummer"
                                 << "7" << none;
        // Both hidden rows still get a label and a control, which only become invisible.
        QTest::newRow("ID inside the name hides") << "VertragsID"
                                                  << "Edit_VertragsID" << 2 << false << "Vertrag"
                                                  << "V-1" << none;
        QTest::newRow("blank display name gives the field name")
            << "ArchiveDate"
            << "Edit_ArchiveDate" << 3 << true << "ArchiveDate"
            << "" << none;
        QTest::newRow("archive in any case hides") << "archive"
                                                   << "Check_archive" << 4 << false << "Archiviert"
                                                   << "Falsch" << none;
        QTest::newRow("boolean") << "Selected"
                                 << "Check_Selected" << 5 << true << "Markiert"
                                 << "Wahr" << none;
        QTest::newRow("boolean with combo line") << "Aktiv"
                                                 << "Combo_Aktiv" << 6 << true << "Aktiv"
                                                 << "Wahr" << QStringList{"Ja", "Nein"};
        QTest::newRow("keyed combo entries") << "Anrede"
                                             << "Combo_Anrede" << 7 << true << "Anrede"
                                             << "Frau" << QStringList{"Herr", "Frau"};
        // The record's town is not among the entries but still shows as the combo's text.
        QTest::newRow("last combo line wins, free text shown")
            << "Ort"
            << "Combo_Ort" << 9 << true << "Wohnort"
            << "Potsdam" << QStringList{"Bonn", "Bremen"};
    }

    void rowsFollowTheDefinitionFile()
    {
        QFETCH(QString, field);
        QFETCH(QString, control);
        QFETCH(int, row);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(QStringList, entries);

        Fixture f(customDefinitions(), customCombos());
        QVERIFY(f.db->hasTable());
        addRecord(f.table(), {{"Id", "7"},
                              {"VertragsID", "V-1"},
                              {"Selected", "Wahr"},
                              {"Aktiv", "Wahr"},
                              {"Anrede", "Frau"},
                              {kName, "Meyer"},
                              {"Ort", "Potsdam"}});

        // The editor is opened twice to check that the rows are built anew each time and removed
        // on closing.
        for (int opening = 1; opening <= 2; ++opening) {
            const Run run = f.run(emEdit, [&](TEdForm &e) {
                QCOMPARE(e.windowTitle(), QStringLiteral("Editor"));
                QVERIFY(e.windowFlags() & Qt::WindowStaysOnTopHint);
                QVERIFY(!(e.windowFlags() & Qt::WindowCloseButtonHint));
                QCOMPARE(e.ESLabel1->text(), QStringLiteral("Bearbeiten"));
                QCOMPARE(e.OKSpeedButton->text(), QStringLiteral("Speichern (F2)"));

                // One control per row, only of the kind the row asks for.
                const QStringList names = f.generatedControls();
                // Nine rows, each with one label and one control, hidden rows included.
                QCOMPARE(names.size(), 2 * 9);
                // Sorting puts the control before its label, for example "Combo_Aktiv" before
                // "Label_Aktiv", matching the expected list.
                QStringList own = names.filter(QRegularExpression("_" + field + "$"));
                own.sort();
                QCOMPARE(own, (QStringList{control, "Label_" + field}));

                auto *w = f.control<QWidget>(control);
                auto *label = f.control<QLabel>("Label_" + field);
                QVERIFY(w && label);
                QVERIFY(e.ScrollBox1->widget()->isAncestorOf(w));
                // Rows are 20 pixels apart from the top: row 9, Ort, gives a control at (120, 160,
                // 250, 20) and a label at (20, 162, 250, 20).
                const int top = (row - 1) * 20;
                QCOMPARE(w->geometry(), QRect(120, top, 250, 20));
                QCOMPARE(label->geometry(), QRect(20, top + 2, 250, 20));
                QCOMPARE(w->isVisible(), visible);
                QCOMPARE(label->isVisible(), visible);
                QCOMPARE(label->text(), caption);

                if (auto *combo = qobject_cast<QComboBox *>(w)) {
                    QVERIFY(combo->isEditable());
                    QCOMPARE(combo->maxVisibleItems(), 40);
                    QStringList items;
                    for (int i = 0; i < combo->count(); ++i)
                        items << combo->itemText(i);
                    QCOMPARE(items, entries);
                    QCOMPARE(combo->currentText(), value);
                } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
                    QVERIFY(check->text().isEmpty());
                    // A check box's "tag" property holds its row number.
                    QCOMPARE(check->property("tag").toInt(), row);
                    QCOMPARE(check->isChecked(), value == QStringLiteral("Wahr"));
                } else {
                    QCOMPARE(qobject_cast<QLineEdit *>(w)->text(), value);
                }
                // Nothing was changed, so nothing is posted and the window closes.
                e.OKSpeedButton->click();
            });
            QVERIFY(run.shown);
            QVERIFY(!run.leftOpen);
            QCOMPARE(run.result, int(QDialog::Accepted));
            QVERIFY2(f.generatedControls().isEmpty(), "the rows go with the window");
        }
        // Two accepted openings with no change leave the table in Browse and show no message.
        QCOMPARE(f.table().state(), Table::State::Browse);
        QVERIFY(f.scripted.ui().entries().isEmpty());
    }

    void aHeaderOnlyDefinitionGivesAnEmptyEditor()
    {
        Fixture f;
        addRecord(f.table(), {{kName, "Meyer"}});
        f.folder.writeLines(QStringLiteral("Data/Database.pro"),
                            {QStringLiteral("FELDNAME|FELDTYP|ANZEIGENAME")});
        // Reopening the database re-reads the one-line definition file, which leaves only its
        // header line.
        f.db->OpenDatabase(QStringLiteral("Database.ini"));
        QCOMPARE(f.db->fieldDefinitionLines().size(), 1);

        const Run run = f.run(emEdit, [&](TEdForm &e) {
            QVERIFY(f.generatedControls().isEmpty());
            QVERIFY(e.isVisible());
            // F2 works even with focus on the help button and accepts an empty editor, without
            // adding or changing a record.
            QTest::keyClick(e.HilfeBitBtn, Qt::Key_F2);
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(f.table().recordCount(), 1);
        QVERIFY(f.scripted.ui().entries().isEmpty());
    }

    void aNewRecordStartsMarkedAndIsCurrentAfterSaving()
    {
        Fixture f;
        addRecord(f.table(), {{kName, "Adler"}});
        addRecord(f.table(), {{kName, "Claasen"}});
        // Sorted by name, the records are Adler and Claasen; after saving, Berger must fall
        // between them at position 1.
        f.table().setIndexName(kName);
        f.table().first();

        const Run run = f.run(emNew, [&](TEdForm &e) {
            QCOMPARE(e.ESLabel1->text(), QStringLiteral("Neueingabe"));
            QCOMPARE(e.ESLabel1->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(f.table().state(), Table::State::Insert);
            // A new record starts with Selected ticked and Invalid unticked.
            QVERIFY(f.control<QCheckBox>("Check_Selected")->isChecked());
            QVERIFY(!f.control<QCheckBox>("Check_Invalid")->isChecked());
            QVERIFY(f.control<QLineEdit>("Edit_Name")->text().isEmpty());
            typeInto(f.control<QWidget>("Edit_Name"), "Berger");
            typeInto(f.control<QWidget>("Combo_Land"), "Schweiz");
            // F2 pressed inside a combo box still saves.
            QTest::keyClick(f.control<QWidget>("Combo_Land"), Qt::Key_F2);
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(f.table().state(), Table::State::Browse);
        QCOMPARE(f.table().recordCount(), 3);
        // The reopened table stands on the new record, in its sorted place.
        QCOMPARE(f.text(kName), QStringLiteral("Berger"));
        QCOMPARE(f.table().position(), 1);
        QCOMPARE(f.text("Land"), QStringLiteral("Schweiz"));
        QVERIFY(f.flag("Selected"));
        QVERIFY(!f.flag("Invalid"));
        QVERIFY(f.scripted.ui().entries().isEmpty());
    }

    void anEditedRecordIsCurrentAfterSaving()
    {
        Fixture f;
        for (const char *name : {"Adler", "Berger", "Claasen"})
            addRecord(f.table(), {{kName, name}, {"Ort", "Bonn"}});
        f.table().setIndexName(kName);
        f.table().first();
        // Under the Name order Berger is at position 1. Renamed to Zander, it sorts last, at
        // position 2, after saving.
        f.table().next(); // Berger

        const Run run = f.run(emEdit, [&](TEdForm &e) {
            QCOMPARE(f.control<QLineEdit>("Edit_Name")->text(), QStringLiteral("Berger"));
            typeInto(f.control<QWidget>("Edit_Name"), "Zander");
            // The first keystroke already puts the table into Edit.
            QCOMPARE(f.table().state(), Table::State::Edit);
            tick(f.control<QCheckBox>("Check_Invalid"));
            tick(f.control<QCheckBox>("Check_Selected"));
            // Arrow keys stay with the combo box: the first entry is chosen.
            auto *anrede = f.control<QComboBox>("Combo_Anrede");
            QTest::keyClick(anrede, Qt::Key_Down);
            QCOMPARE(anrede->currentText(), QStringLiteral("Herr"));
            e.OKSpeedButton->click();
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(f.table().state(), Table::State::Browse);
        QCOMPARE(f.table().recordCount(), 3);
        QCOMPARE(f.text(kName), QStringLiteral("Zander"));
        QCOMPARE(f.table().position(), 2);
        QCOMPARE(f.text("Anrede"), QStringLiteral("Herr"));
        // Ort was not touched and keeps its value.
        QCOMPARE(f.text("Ort"), QStringLiteral("Bonn"));
        QVERIFY(f.flag("Invalid"));
        QVERIFY(f.flag("Selected"));
    }

    void cancelLeavesTheTableAsItWas_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("new, Esc") << int(emNew) << true;
        QTest::newRow("new, button") << int(emNew) << false;
        QTest::newRow("edit, Esc") << int(emEdit) << true;
        QTest::newRow("edit, button") << int(emEdit) << false;
    }

    void cancelLeavesTheTableAsItWas()
    {
        QFETCH(int, mode);
        QFETCH(bool, byKey);
        Fixture f;
        addRecord(f.table(), {{kName, "Adler"}});
        addRecord(f.table(), {{kName, "Berger"}, {"Anrede", "Frau"}});
        f.table().first();

        // The same edits are made in every case. Esc is sent to a combo box to show that the box
        // does not swallow it.
        const Run run = f.run(TEditorMode(mode), [&](TEdForm &e) {
            typeInto(f.control<QWidget>("Edit_Name"), "Xaver");
            typeInto(f.control<QWidget>("Combo_Anrede"), "Herr");
            tick(f.control<QCheckBox>("Check_Invalid"));
            QVERIFY(f.table().state() != Table::State::Browse);
            if (byKey)
                QTest::keyClick(f.control<QWidget>("Combo_Anrede"), Qt::Key_Escape);
            else
                e.AbortSpeedButton->click();
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(run.result, int(QDialog::Rejected));
        QCOMPARE(f.table().state(), Table::State::Browse);
        QCOMPARE(f.table().recordCount(), 2);
        // Adler is still current and unchanged, and its empty Anrede stays empty.
        QCOMPARE(f.text(kName), QStringLiteral("Adler"));
        QCOMPARE(f.text("Anrede"), QString());
        QVERIFY(!f.flag("Invalid"));
        f.table().last();
        // Berger keeps its Anrede, so cancelling did not touch other records.
        QCOMPARE(f.text(kName), QStringLiteral("Berger"));
        QCOMPARE(f.text("Anrede"), QStringLiteral("Frau"));
    }

    void deletionAsksFirst_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("remaining");
        QTest::newRow("yes") << 2 << true << 1;
        QTest::newRow("no") << 2 << false << 2;
        QTest::newRow("empty table") << 0 << true << 0;
    }

    void deletionAsksFirst()
    {
        QFETCH(int, records);
        QFETCH(bool, yes);
        QFETCH(int, remaining);
        Fixture f;
        for (int i = 1; i <= records; ++i)
            addRecord(f.table(), {{kName, QStringLiteral("Person %1").arg(i)}});
        QString storeMessage;
        // With no records the table refuses a delete. Its message is taken as the one the editor
        // is expected to show.
        if (records == 0) {
            try {
                f.table().deleteRecord();
            } catch (const TableError &e) {
                storeMessage = e.message();
            }
            QVERIFY(!storeMessage.isEmpty());
        } else {
            f.table().first();
        }
        // The answer is queued before opening, since the question is asked during the F2 press
        // inside the script.
        f.scripted.ui().queueConfirm(yes);

        const Run run = f.run(emDelete, [&](TEdForm &e) {
            QCOMPARE(e.ESLabel1->text(), QStringLiteral("Löschen"));
            QCOMPARE(e.ESLabel1->palette().color(QPalette::WindowText), QColor(Qt::red));
            QCOMPARE(e.OKSpeedButton->text(), QStringLiteral("Löschen (F2)"));
            QCOMPARE(e.OKSpeedButton->palette().color(QPalette::ButtonText), QColor(Qt::red));
            // What is touched while deleting is not kept.
            typeInto(f.control<QWidget>("Edit_Name"), "Xaver");
            tick(f.control<QCheckBox>("Check_Invalid"));
            // F2 in delete mode asks for confirmation and then deletes or keeps the current
            // record.
            QTest::keyClick(f.control<QWidget>("Edit_Name"), Qt::Key_F2);
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(run.result, int(QDialog::Accepted));
        // Exactly one confirmation is asked, even for an empty table.
        QCOMPARE(f.scripted.ui().texts(ScriptedUserInterface::Kind::Confirm),
                 QStringList{QStringLiteral("Datensatz wirklich löschen?")});
        // Every confirmation must be asked with No as its default.
        for (const ScriptedUserInterface::Entry &e : f.scripted.ui().entries())
            QVERIFY(e.kind != ScriptedUserInterface::Kind::Confirm || e.defaultNo);
        QCOMPARE(f.scripted.ui().texts(ScriptedUserInterface::Kind::Error),
                 storeMessage.isEmpty() ? QStringList() : QStringList{storeMessage});
        QCOMPARE(f.table().state(), Table::State::Browse);
        QCOMPARE(f.table().recordCount(), remaining);
        if (remaining > 0) {
            f.table().first();
            // With yes, Person 1 is gone and Person 2 comes first (2 - 1 + 1); with no, Person 1
            // remains first (2 - 2 + 1).
            QCOMPARE(f.text(kName), QStringLiteral("Person %1").arg(records - remaining + 1));
            QVERIFY(!f.flag("Invalid"));
        }

        // The next opening for editing shows the ordinary heading again.
        const Run edit = f.run(emEdit, [&](TEdForm &e) {
            QCOMPARE(e.OKSpeedButton->text(), QStringLiteral("Speichern (F2)"));
            QCOMPARE(e.ESLabel1->palette().color(QPalette::WindowText), QColor(Qt::black));
            e.AbortSpeedButton->click();
        });
        QVERIFY(edit.shown);
    }

    void aRefusedSaveKeepsTheEditorOpen_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("messagePart");
        // Each row gives the part the error text must contain: the field name for a missing Name,
        // and the bad input for a date that does not parse.
        QTest::newRow("required field empty, F2") << true << ""
                                                  << ""
                                                  << "Name";
        QTest::newRow("required field empty, button") << false << ""
                                                      << ""
                                                      << "Name";
        QTest::newRow("not a date") << true << "Meyer"
                                    << "kein Datum"
                                    << "kein Datum";
    }

    void aRefusedSaveKeepsTheEditorOpen()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, messagePart);
        Fixture f(customDefinitions(), customCombos());

        const Run run = f.run(emNew, [&](TEdForm &e) {
            auto *nameEdit = f.control<QWidget>("Edit_Name");
            if (!name.isEmpty())
                typeInto(nameEdit, name);
            if (!date.isEmpty())
                typeInto(f.control<QWidget>("Edit_ArchiveDate"), date);
            if (byKey)
                QTest::keyClick(nameEdit, Qt::Key_F2);
            else
                e.OKSpeedButton->click();

            // A refused save keeps the dialog open, CloseAllowed false and the table in Insert.
            QVERIFY(e.isVisible());
            QVERIFY(!e.CloseAllowed);
            QCOMPARE(f.table().state(), Table::State::Insert);
            const QStringList errors = f.scripted.ui().texts(ScriptedUserInterface::Kind::Error);
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(messagePart), qPrintable(errors.first()));

            // Corrected, the same record is saved.
            typeInto(nameEdit, "Meyer");
            // Clearing the date with Backspace removes the bad input before the second save.
            typeInto(f.control<QWidget>("Edit_ArchiveDate"), "");
            QTest::keyClick(nameEdit, Qt::Key_F2);
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(f.table().recordCount(), 1);
        QCOMPARE(f.text(kName), QStringLiteral("Meyer"));
        QCOMPARE(f.text("ArchiveDate"), QString());
        QVERIFY(f.flag("Selected"));
        // Still only the single error from the first attempt, so the corrected save raised none.
        QCOMPARE(f.scripted.ui().texts(ScriptedUserInterface::Kind::Error).size(), 1);
    }

    // Every caption stands left of its box, however long the display names
    // are, and typing starts in the first text field, not on the mark box.
    void captionsKeepClearOfTheirBoxes()
    {
        Fixture f;
        // The Tel line keeps its first eight columns, and its display name is replaced with a long
        // text to test label width.
        QStringList lines = ReadLineFile(f.folder.filePath(QStringLiteral("Data/Database.pro")));
        for (QString &line : lines)
            if (line.startsWith(QLatin1String("Tel ")))
                line = line.section(QLatin1Char('|'), 0, 7) +
                       QStringLiteral("| Telefonnummer tagsüber in der Geschäftsstelle");
        f.folder.writeLines(QStringLiteral("Data/Database.pro"), lines);
        // Reopening re-reads the changed definition file before the editor builds its rows.
        f.db->OpenDatabase(QStringLiteral("Database.ini"));
        const Run run = f.run(emNew, [&](TEdForm &e) {
            // QTRY waits until initial focus lands; Edit_Mail is expected to be the first text
            // field in the stock definitions.
            QTRY_COMPARE(focused(), f.control<QWidget>("Edit_Mail"));
            int captions = 0;
            for (QLabel *label : e.findChildren<QLabel *>(QRegularExpression("^Label_"))) {
                if (label->isHidden())
                    continue;
                // mid(6) strips "Label_", which is six characters, leaving the field name.
                const QString field = label->objectName().mid(6);
                QWidget *box = f.control<QWidget>(QStringLiteral("Edit_") + field);
                if (!box)
                    box = f.control<QWidget>(QStringLiteral("Check_") + field);
                if (!box)
                    box = f.control<QWidget>(QStringLiteral("Combo_") + field);
                QVERIFY(box);
                // The right end of the rendered text, not of the label widget, must stay left of
                // the box.
                const int textRight =
                    label->x() + label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(textRight < box->x(), qPrintable(label->text()));
                ++captions;
            }
            // More than ten captions are required, so an empty loop cannot pass.
            QVERIFY(captions > 10);
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QVERIFY(run.shown);
    }

    void keysMoveThroughTheVisibleRows()
    {
        Fixture f(customDefinitions(), customCombos());
        const Run run = f.run(emNew, [&](TEdForm &e) {
            // Id is the first visible text field. Return, PageDown and Enter move forward past the
            // hidden VertragsID and archive rows, and PageUp moves back.
            QTRY_COMPARE(focused(), f.control<QWidget>("Edit_Id"));
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), f.control<QWidget>("Edit_ArchiveDate")); // VertragsID hidden
            QTest::keyClick(focused(), Qt::Key_PageDown);
            QCOMPARE(focused(), f.control<QWidget>("Check_Selected")); // archive hidden
            QTest::keyClick(focused(), Qt::Key_Enter);
            QCOMPARE(focused(), f.control<QWidget>("Combo_Aktiv"));
            // Down stays in the combo box and picks its first entry instead of moving focus.
            QTest::keyClick(focused(), Qt::Key_Down);
            QCOMPARE(focused(), f.control<QWidget>("Combo_Aktiv"));
            QCOMPARE(f.control<QComboBox>("Combo_Aktiv")->currentText(), QStringLiteral("Ja"));
            QTest::keyClick(focused(), Qt::Key_PageUp);
            QCOMPARE(focused(), f.control<QWidget>("Check_Selected"));

            // Enter on the help button moves on too; it does not open help.
            e.HilfeBitBtn->setFocus();
            QTest::keyClick(e.HilfeBitBtn, Qt::Key_Return);
            QVERIFY(focused() != e.HilfeBitBtn);
            // No shell call means Return on the help button did not open help.
            QVERIFY(f.scripted.shell().calls().isEmpty());
            QTest::keyClick(e.HilfeBitBtn, Qt::Key_Escape);
        });
        QVERIFY(run.shown);
        QVERIFY(!run.leftOpen);
        // Esc rejects the new record, so the table stays empty.
        QCOMPARE(run.result, int(QDialog::Rejected));
        QCOMPARE(f.table().recordCount(), 0);
    }

    void helpOpensTheHelpPage_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("browser starts") << true;
        QTest::newRow("no browser") << false;
    }

    void helpOpensTheHelpPage()
    {
        QFETCH(bool, started);
        Fixture f;
        // The queued result decides whether the shell reports that the browser started.
        f.scripted.shell().queueResult(started);
        f.run(emEdit, [&](TEdForm &e) {
            QTest::mouseClick(e.HilfeBitBtn, Qt::LeftButton);
            // The dialog stays open after help, whatever the shell reports.
            QVERIFY(e.isVisible());
            e.AbortSpeedButton->click();
        });
        // Exactly one shell call, aimed at the workspace's help page; a message appears only when
        // the browser did not start.
        QCOMPARE(f.scripted.shell().calls().size(), 1);
        QCOMPARE(f.scripted.shell().calls().first().target, f.helpPage);
        QCOMPARE(f.scripted.ui().texts(ScriptedUserInterface::Kind::Plain),
                 started ? QStringList()
                         : QStringList{QStringLiteral(
                               "Unable to start internet browser! Make sure you have it properly "
                               "set-up on your system!")});
    }
};

// Creates the QApplication needed by the dialogs and runs each private slot as a test function.
QTEST_MAIN(EdFormTest)
#include "tst_edform.moc"
