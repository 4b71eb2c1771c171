/*
 * Drives the main window's grid commands end to end against a scripted platform: each test builds
 * a throw-away program folder, fills its table with the test people, constructs MainForm, then
 * triggers actions, clicks titles or answers modal windows. Fixture owns the folder, the scripted
 * platform and the form, and its helpers have an order: changeDefinition before makeTable,
 * makeTable before start, and the table and grid accessors only after start. Modal windows are
 * handled through onModal, which must be armed before the call that opens them. Confirmations are
 * queued on the scripted user interface beforehand, and afterwards its recorded texts, wait depth
 * and clipboard are checked.
 */
#include "ProgramFolder.h"
#include "TestTable.h"
#include "app/MainForm.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "platform/ScriptedPlatform.h"
#include "util/LineFile.h"
#include "view/DoIDForm.h"
#include "view/EdForm.h"
#include "view/Filter2Form.h"
#include "view/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace TestTable;

using Kind = ScriptedUserInterface::Kind;

namespace {

// The one message each table command in the first list of commandsNeedADatabase_data must show
// when no table is open.
const QString OpenFirst = QStringLiteral("Zuerst Datenbank öffnen!");

// Runs action on the modal window that is expected to come up.
void onModal(const std::function<void(QWidget *)> &action)
{
    // A zero-delay timer fires only when an event loop runs again, which for a modal window is its
    // own loop, so onModal must come before the call that opens the window. If no modal widget is
    // active when the timer fires, the action is skipped silently and the test sees only unchanged
    // results.
    QTimer::singleShot(0, [action] {
        if (QWidget *w = QApplication::activeModalWidget())
            action(w);
    });
}

// The stock database in a throw-away program folder, its table filled with
// the people before the main window opens it.
struct Fixture
{
    ProgramFolder folder;
    ScriptedPlatform scripted;
    // Members are destroyed in reverse order, so the form goes first, before the scripted platform
    // and the folder it was built on.
    std::unique_ptr<MainForm> form;

    // makeTable writes the table file at this path, and start's form opens it from there.
    QString tablePath() const { return folder.dataPath() + QStringLiteral("Database.DB"); }
    ScriptedUserInterface &ui() { return scripted.ui(); }

    // Builds the table file at tablePath from list before start, so the form opens it already
    // filled. The default people() set gives the eight records that the tests count on.
    void makeTable(const QList<Person> &list = people())
    {
        // Used only to create the file; it goes out of scope before any form opens the table.
        Table t;
        TestTable::create(t, tablePath(), TestTable::records(list));
    }
    // Changes one line of the stock field definitions, found by its field name.
    void changeDefinition(const QString &field, const QString &line)
    {
        // Each line holds one field with pipe-separated columns, and the first column is the field
        // name.
        const QString path = folder.filePath(QStringLiteral("Data/Database.pro"));
        QStringList lines = ReadLineFile(path);
        // Every line whose first column trims to field is replaced whole. For example, "Tel |
        // ftString | ..." has column 0 "Tel ", which trims to "Tel". If no line matches, the file
        // is written back unchanged.
        for (QString &l : lines)
            if (l.section(QLatin1Char('|'), 0, 0).trimmed() == field)
                l = line;
        // Tests call this before makeTable and start, so the changed definition is present when
        // the table is built and opened.
        WriteLineFile(path, lines);
    }
    // With show false the window is never shown, for tests that only trigger commands and read
    // results.
    void start(bool show = true)
    {
        // An empty NoWer.ini must exist in this per-user data folder when MainForm is constructed.
        const QString userData =
            scripted.folders().applicationData() + QStringLiteral("/VARNHOLT/Lorvane/");
        QDir().mkpath(userData);
        QFile noWer(userData + QStringLiteral("NoWer.ini"));
        // A failing QVERIFY returns only from start; the failure is recorded, but the calling test
        // function keeps running.
        QVERIFY(noWer.open(QIODevice::WriteOnly));
        // The form gets the scripted platform, folders and registry, so its messages,
        // confirmations and clipboard go to the scripted doubles the tests inspect.
        form = std::make_unique<MainForm>(
            scripted.platform(),
            ProductProfile::Compute(QStringLiteral("Lorvane_DB"), folder.path()),
            SystemInfo::Compute(scripted.folders(), scripted.registry()), folder.path());
        // The constructor itself must already have opened the stock table.
        QVERIFY(table() && table()->isOpen());
        if (show) {
            form->show();
            // Waits until the window is active, so simulated clicks and keys reach it.
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        }
        // Drops the messages recorded during startup, so each test sees only what its own commands
        // produced.
        ui().clear();
    }
    // Valid only after start, because form is null until then.
    Table *table() const { return form->database().table(); }
    TDBGrid *grid() const { return form->DBGrid1; }
    // The field index doubles as the model column and as the header's logical index throughout
    // these tests.
    int column(const char *field) const { return table()->fieldIndex(QString::fromLatin1(field)); }
    QModelIndex cell(int row, const char *field) const
    {
        return grid()->model()->index(row, column(field));
    }
    void clickTitle(const char *field)
    {
        // The x position is 4 pixels in from the left edge of the title's current visual position,
        // and y is the header's middle. This still hits the right title after sections have been
        // moved.
        QHeaderView *titles = grid()->horizontalHeader();
        const int c = column(field);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(c) + 4, titles->height() / 2));
    }
    // Lists the names of fields whose titles the model marks, in field order. An empty list means
    // no title is marked.
    QStringList markedTitles() const
    {
        QStringList out;
        for (int c = 0; c < table()->fieldCount(); ++c)
            if (grid()->tableModel()->titleMarked(c))
                out << table()->fieldDefs().at(c).name;
        return out;
    }
};

// findChild searches recursively by object name and type and returns nullptr when nothing matches.
template <typename T> T *child(QObject *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

// Tries an action of that name first and then a button. If neither exists the test fails; QFAIL
// returns only from this helper.
void activate(MainForm &form, const QString &name)
{
    if (auto *action = child<QAction>(&form, name))
        action->trigger();
    else if (auto *button = child<QAbstractButton>(&form, name))
        button->click();
    else
        QFAIL(qPrintable(QStringLiteral("no control ") + name));
}

} // namespace

// Each slot builds its own Fixture, so tests share no state. Each _data slot supplies the rows for
// the slot of the same name.
class GridCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Commands in the first list must show the open-first message exactly once. Those in the
    // second list must show nothing at all.
    void commandsNeedADatabase_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("messages");
        for (const char *name : {"NewRec", "EditRec", "DeleteRec", "BitBtn2", "BitBtn3", "BitBtn9",
                                 "FirstButton", "LastButton", "MarkierenvonIDbisID1", "ToolButton1",
                                 "BitBtn10", "Datenbankkomplettleeren1", "BearbeitenimGrid1"})
            QTest::newRow(name) << name << QStringList{OpenFirst};
        for (const char *name : {"SelectAllTB", "UnselectAllTB", "AllemarkiertenDatenstzelschen2",
                                 "CopyDBGridToClipboard"})
            QTest::newRow(name) << name << QStringList{};
    }

    // Seeding the clipboard lets the test confirm that copying without a table leaves it
    // untouched. The GridEditing check confirms the grid-editing switch stayed off.
    void commandsNeedADatabase()
    {
        QFETCH(QString, control);
        Fixture f;
        f.start(false);
        // The form is built with its table open, so the tables are closed afterwards to reach the
        // no-database state.
        f.form->database().CloseTables();
        f.scripted.clipboard().setText(QStringLiteral("vorher"));
        activate(*f.form, control);
        QTEST(f.ui().texts(), "messages");
        // A refused command must leave no wait cursor pushed.
        QCOMPARE(f.ui().waitDepth(), 0);
        QCOMPARE(f.scripted.clipboard().text(), QStringLiteral("vorher"));
        QVERIFY(!f.form->GridEditing);
    }

    // Clicking a sortable title switches the table to that index and marks only that title.
    // Clicking the marked title again returns to primary-key order, and reopening the database
    // clears both the order and the mark.
    void titleClickSorts()
    {
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        f.clickTitle("Name");
        QCOMPARE(t.indexName(), QStringLiteral("Name"));
        QCOMPARE(f.markedTitles(), QStringList{"Name"});
        // Under the Name index, rows 0 and 7 hold the alphabetically first and last of the eight
        // names.
        QCOMPARE(f.cell(0, "Name").data().toString(), QStringLiteral("Bauer"));
        QCOMPARE(f.cell(7, "Name").data().toString(), QStringLiteral("Zimmer"));
        // Another sortable title takes the mark.
        f.clickTitle("Ort");
        QCOMPARE(t.indexName(), QStringLiteral("Ort"));
        QCOMPARE(f.markedTitles(), QStringList{"Ort"});
        QCOMPARE(f.cell(0, "Ort").data().toString(), QStringLiteral("Berlin"));
        // The marked title again: primary-key order, no mark.
        f.clickTitle("Ort");
        // An empty index name means primary-key order.
        QCOMPARE(t.indexName(), QString());
        QVERIFY(f.markedTitles().isEmpty());
        // In primary-key order, row 0 holds the first record created by makeTable.
        QCOMPARE(f.cell(0, "Name").data().toString(), QStringLiteral("Meier"));
        // The next open shows neither mark nor order.
        f.clickTitle("Name");
        // The table is reopened while the Name sort and mark are active; neither may survive.
        f.form->database().OpenDatabase(QStringLiteral("Database.ini"));
        QCOMPARE(f.table()->indexName(), QString());
        QVERIFY(f.markedTitles().isEmpty());
        // Sorting and reopening must produce no messages at all.
        QVERIFY(f.ui().entries().isEmpty());
    }

    // The three rows cover a field that is not sortable, a field flagged sortable with no index
    // named, and a field flagged in lower case whose index the table lacks.
    void titleClickWithoutSortableIndex_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("definition"); // empty: the stock line
        QTest::newRow("not sortable") << "Selected"
                                      << "";
        QTest::newRow("sortable without index")
            << "Tel"
            << "Tel | ftString | False | 30 |   |   |   | TRUE | Telefon";
        QTest::newRow("sortable in lower case")
            << "Fax"
            << "Fax | ftString | False | 30 | Fax | Fax |   | true | Fax";
    }

    // In every row the Name sort and mark from the first click must survive the second click. Only
    // the lower-case row reports an error.
    void titleClickWithoutSortableIndex()
    {
        QFETCH(QString, field);
        QFETCH(QString, definition);
        Fixture f;
        // An empty definition keeps the stock line for that field.
        if (!definition.isEmpty())
            f.changeDefinition(field, definition);
        f.makeTable();
        f.start();
        f.clickTitle("Name");
        // The temporary from qPrintable lives until the end of the full expression, so the pointer
        // stays valid during clickTitle.
        f.clickTitle(qPrintable(field));
        if (field == QLatin1String("Fax")) {
            // "true" counts like "TRUE", but the table has no index "Fax".
            QCOMPARE(f.ui().texts(Kind::Error).size(), 1);
        } else {
            QVERIFY(f.ui().entries().isEmpty());
        }
        QCOMPARE(f.table()->indexName(), QStringLiteral("Name"));
        QCOMPARE(f.markedTitles(), QStringList{"Name"});
    }

    // Grabs the grid once, then compares the 13 by 13 pixel top-left corner of chosen cells with
    // the form's checked and unchecked pictures.
    void checkMarksInBooleanCells()
    {
        Fixture f;
        f.makeTable();
        f.start();
        // Moves the current cell to row 2, which is not one of the rows compared below.
        f.grid()->setCurrentIndex(f.cell(2, "Name"));
        const QImage shown = f.grid()->viewport()->grab().toImage();
        const auto pictureAt = [&](int row, const char *field) {
            const QRect cell = f.grid()->visualRect(f.cell(row, field));
            // Both sides are converted to RGB32, so the QImage comparison does not fail on format
            // alone.
            return shown.copy(QRect(cell.topLeft(), QSize(13, 13)))
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage checked =
            f.form->checkedPicture().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage unchecked =
            f.form->uncheckedPicture().toImage().convertToFormat(QImage::Format_RGB32);
        // Makes sure the later comparisons can tell the two states apart.
        QVERIFY(checked != unchecked);
        // Only the exact text "Wahr" shows checked. "Falsch" and empty both show unchecked, in
        // Invalid as well as Selected, while a non-boolean Name cell shows neither picture.
        QCOMPARE(pictureAt(4, "Selected"), checked);   // Schulz, "Wahr"
        QCOMPARE(pictureAt(0, "Selected"), unchecked); // Meier, "Falsch"
        QCOMPARE(pictureAt(5, "Selected"), unchecked); // Bauer, empty
        QCOMPARE(pictureAt(4, "Invalid"), unchecked);  // empty
        QVERIFY(pictureAt(4, "Name") != checked && pictureAt(4, "Name") != unchecked);
        // Beside the picture the cell stays empty: no cut-off "Wahr" or "Falsch".
        for (int row : {0, 4, 5}) {
            const QRect cell = f.grid()->visualRect(f.cell(row, "Selected"));
            // The area starts 14 pixels from the left, one past the 13-pixel picture, and is
            // trimmed 1 pixel at the top and 2 at the right and bottom. Every pixel in it must be
            // the palette's base colour.
            const QImage rest = shown.copy(cell.adjusted(14, 1, -2, -2));
            const QColor base = f.grid()->palette().color(QPalette::Base);
            for (int y = 0; y < rest.height(); ++y)
                for (int x = 0; x < rest.width(); ++x)
                    QCOMPARE(rest.pixelColor(x, y).rgb(), base.rgb());
        }
    }

    // Each row gives the button, an optional filter, the queued answer, the expected question and
    // the marked names once the filter is lifted.
    void markAll_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("marked");
        const QString mark = QStringLiteral("Alle Datensätze markieren?");
        const QString unmark = QStringLiteral("Alle Datensätze unmarkieren?");
        const QStringList all{"Meier",  "Müller", "MüLLER", "MÜLLER",
                              "Schulz", "Bauer",  "Zimmer", "Lange"};
        QTest::newRow("mark all") << "SelectAllTB"
                                  << "" << true << mark << all;
        QTest::newRow("answered No") << "SelectAllTB"
                                     << "" << false << mark << QStringList{"Schulz", "Lange"};
        QTest::newRow("unmark all") << "UnselectAllTB"
                                    << "" << true << unmark << QStringList{};
        // Records the filter hides keep their marks.
        QTest::newRow("mark Berlin") << "SelectAllTB"
                                     << "Ort = 'BERLIN*'" << true << mark
                                     << QStringList{"Meier", "Schulz", "Zimmer", "Lange"};
        QTest::newRow("unmark Berlin")
            << "UnselectAllTB"
            << "Ort = 'BERLIN*'" << true << unmark << QStringList{"Lange"};
    }

    // The cursor is put on the last record before the command. Afterwards the bookmark and the
    // grid row must be unchanged, the question must have been asked once before any wait cursor,
    // and the status text must be cleared.
    void markAll()
    {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        QFETCH(bool, yes);
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        if (!filter.isEmpty()) {
            t.setFilter(filter);
            t.setFiltered(true);
        }
        t.last();
        const Bookmark current = t.bookmark();
        // Queued before the command, because the question is answered inside it.
        f.ui().queueConfirm(yes);
        activate(*f.form, button);
        QFETCH(QString, question);
        QCOMPARE(f.ui().texts(), QStringList{question});
        // The question must come before any wait cursor is pushed.
        QCOMPARE(f.ui().entries().first().waitDepth, 0);
        QCOMPARE(f.ui().waitDepth(), 0);
        QCOMPARE(f.form->statusText(), QString());
        QCOMPARE(t.bookmark(), current);
        QCOMPARE(f.grid()->currentIndex().row(), t.position());
        // The filter is lifted so that markedNames also counts records the filter hid.
        t.setFiltered(false);
        QTEST(markedNames(t), "marked");
    }

    // Rows without a question are those whose current record is not marked. When the current
    // record is marked, the question is asked and the queued answer decides whether old marks are
    // cleared first.
    void idRangeThroughDialog_data()
    {
        QTest::addColumn<int>("current"); // record (ID) under the cursor
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("unmarkFirst"); // the answer, when asked
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("marked");
        const QString ask = QStringLiteral("Es sind bereits Datensätze markiert, möchten Sie "
                                           "zuvor alle Datensätze unmarkieren?");
        QTest::newRow("current not marked")
            << 1 << "2"
            << "4" << false << QStringList{}
            << QStringList{"Müller", "MüLLER", "MÜLLER", "Schulz", "Lange"};
        QTest::newRow("current marked, keep marks")
            << 5 << "2"
            << "3" << false << QStringList{ask}
            << QStringList{"Müller", "MüLLER", "Schulz", "Lange"};
        // Yes clears every mark first, so only IDs 2 and 3 end up marked.
        QTest::newRow("current marked, unmark first")
            << 5 << "2"
            << "3" << true << QStringList{ask} << QStringList{"Müller", "MüLLER"};
        // Nothing reset: the sort by name stays.
        QTest::newRow("cancelled")
            << 1 << ""
            << "" << false << QStringList{} << QStringList{"Lange", "Schulz"};
    }

    // A filter, a Name sort and a cursor on the given record are set up first, so the test can see
    // the range command reset all three after a range is entered.
    void idRangeThroughDialog()
    {
        QFETCH(int, current);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, unmarkFirst);
        QFETCH(QStringList, questions);
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        // Hiding the Bonn records makes the later removal of the filter visible.
        t.setFilter(QStringLiteral("Ort <> 'Bonn'"));
        t.setFiltered(true);
        f.clickTitle("Name");
        // The bookmark is given as the record ID from the data row.
        QVERIFY(t.gotoBookmark(current));
        if (!questions.isEmpty())
            f.ui().queueConfirm(unmarkFirst);
        bool wheelKept = false;
        QString heading, caption;
        // Reads the heading, the caption and the wheel state inside the dialog's modal loop. An
        // empty start presses BitBtn2 to cancel; otherwise both edits are filled and BitBtn1 is
        // pressed.
        onModal([&](QWidget *w) {
            auto *dialog = qobject_cast<TDoIDForm *>(w);
            QVERIFY(dialog);
            wheelKept = f.form->wheelTranslation().isInstalled();
            heading = dialog->DoLabel->text();
            caption = dialog->windowTitle();
            if (start.isEmpty()) {
                dialog->BitBtn2->click();
                return;
            }
            dialog->MaskEdit1->setText(start);
            dialog->MaskEdit2->setText(end);
            dialog->BitBtn1->click();
        });
        f.form->MarkierenvonIDbisID1->trigger();
        QCOMPARE(f.ui().texts(), questions);
        QCOMPARE(heading, QStringLiteral("Markieren"));
        QCOMPARE(caption, QStringLiteral("Markieren von ID bis ID"));
        QVERIFY(wheelKept); // this dialog leaves the wheel translation on
        QCOMPARE(f.ui().waitDepth(), 0);
        QCOMPARE(f.form->statusText(), QString());
        QVERIFY(!t.controlsDisabled());
        // After a cancel nothing is reset, so only the marks are checked.
        if (!start.isEmpty()) {
            // Unfiltered, primary order, no sort mark, first record, first column.
            QVERIFY(!t.isFiltered());
            QCOMPARE(t.filter(), QString());
            QCOMPARE(t.indexName(), QString());
            QVERIFY(f.markedTitles().isEmpty());
            QCOMPARE(t.position(), 0);
            QCOMPARE(f.grid()->currentIndex().row(), 0);
            // The current column must be the one shown leftmost, which may differ from logical
            // column 0.
            QCOMPARE(f.grid()->currentColumn(), f.grid()->horizontalHeader()->logicalIndex(0));
            // The dialog keeps the parsed IDs after it closes.
            QCOMPARE(f.form->DoIDForm1->StartId, start.toInt());
            QCOMPARE(f.form->DoIDForm1->EndId, end.toInt());
            // With the filter gone, the status again counts all eight records.
            QCOMPARE(f.form->StatusPanel->text(), QStringLiteral("8 Datensätze"));
        }
        t.setFiltered(false);
        // The expected marks are the entered range plus the stock marks, unless the answer cleared
        // them first.
        QTEST(markedNames(t), "marked");
    }

    // An entry is valid only if it is a non-empty whole number that fits a signed 32-bit int:
    // 2147483647 passes and 2147483648 fails. A start greater than the end is still accepted.
    void idDialogRefusesBadEntries_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("ok");
        QTest::newRow("both") << "10"
                              << "20" << true;
        QTest::newRow("reversed") << "20"
                                  << "10" << true;
        QTest::newRow("start empty") << ""
                                     << "20" << false;
        QTest::newRow("end empty") << "1"
                                   << "" << false;
        QTest::newRow("largest") << "2147483647"
                                 << "0" << true;
        QTest::newRow("beyond 32 bits") << "1"
                                        << "2147483648" << false;
        QTest::newRow("eleven digits") << "99999999999"
                                       << "1" << false;
    }

    // Works on a dialog that is never shown. The OK button and the hint must follow validity as
    // soon as the text changes, and typed minus signs or letters are refused. On refusal,
    // BitBtn1Click rejects and keeps the preset values 3 and 4.
    void idDialogRefusesBadEntries()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, ok);
        TDoIDForm dialog;
        dialog.StartId = 3;
        dialog.EndId = 4;
        dialog.MaskEdit1->setText(start);
        dialog.MaskEdit2->setText(end);
        QCOMPARE(dialog.BitBtn1->isEnabled(), ok);
        QCOMPARE(dialog.HintLabel->text().isEmpty(), ok);
        // Letters and signs never get in.
        QTest::keyClicks(dialog.MaskEdit1, QStringLiteral("-x"));
        QCOMPARE(dialog.MaskEdit1->text(), start);
        dialog.BitBtn1Click();
        // The dialog is accepted exactly for the valid rows.
        QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.StartId, ok ? start.trimmed().toInt() : 3);
        QCOMPARE(dialog.EndId, ok ? end.trimmed().toInt() : 4);
    }

    // The hint line appearing under the entries leaves them readable.
    void idDialogKeepsItsEntriesReadable()
    {
        TDoIDForm dialog;
        dialog.MaskEdit1->setText(QStringLiteral("1"));
        dialog.MaskEdit2->setText(QStringLiteral("20"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Eleven digits make the end invalid, so the hint text appears and the layout grows.
        dialog.MaskEdit2->setText(QStringLiteral("99999999999"));
        QVERIFY(!dialog.HintLabel->text().isEmpty());
        // A window manager may take the new minimum size of the grown layout.
        dialog.resize(dialog.minimumSizeHint());
        // Gives the resize and the relayout time to take effect.
        QTest::qWait(50);
        // Each edit must be wider than the widest valid entry, the ten digits of 2147483647.
        const int digits =
            dialog.MaskEdit1->fontMetrics().horizontalAdvance(QStringLiteral("2147483647"));
        for (QLineEdit *edit : {dialog.MaskEdit1, dialog.MaskEdit2})
            QVERIFY2(edit->width() > digits, qPrintable(QString::number(edit->width())));
        QVERIFY(dialog.HintLabel->height() >= dialog.HintLabel->fontMetrics().height());
        // The hint must end above the top of the OK button.
        QVERIFY(dialog.HintLabel->geometry().bottom() < dialog.BitBtn1->geometry().top());
    }

    // ToolButton1 opens the marking window with the cursor on the last record. Typing must move
    // the table to position 0 at once, Return must mark without closing the window, and Escape
    // must close it. The wheel translation is removed while the window is open and installed again
    // afterwards.
    void markByWordingWindow()
    {
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        t.last();
        bool wheelRemoved = false;
        bool stillOpen = false;
        int firstAfterTyping = -1;
        onModal([&](QWidget *w) {
            auto *window = qobject_cast<TFilter2Form *>(w);
            QVERIFY(window);
            wheelRemoved = !f.form->wheelTranslation().isInstalled();
            window->Edit1->setText(QStringLiteral("müller"));
            firstAfterTyping = t.position();
            QTest::keyClick(window->Edit1, Qt::Key_Return);
            stillOpen = window->isVisible();
            QTest::keyClick(window->Edit1, Qt::Key_Escape);
        });
        f.form->ToolButton1->click();
        QVERIFY(wheelRemoved);
        QVERIFY(f.form->wheelTranslation().isInstalled());
        QVERIFY(stillOpen);
        QCOMPARE(firstAfterTyping, 0);
        // The expected marks are the stock marks plus the matches for the typed word.
        QCOMPARE(markedNames(t), (QStringList{"Müller", "MüLLER", "Schulz", "Lange"}));
        QCOMPARE(f.form->StatusPanel->text(), QStringLiteral("8 Datensätze"));
        QCOMPARE(f.ui().waitDepth(), 0);
        QVERIFY(f.ui().entries().isEmpty());
    }

    // The first trigger is answered No and deletes nothing. The second is answered Yes and deletes
    // every marked record, including records the filter hides. The filter is then switched off,
    // but its text is kept.
    void deleteMarkedThroughMenu()
    {
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        t.setFilter(QStringLiteral("Ort = 'Hamburg'"));
        t.setFiltered(true);
        f.ui().queueConfirm(false);
        f.form->AllemarkiertenDatenstzelschen2->trigger();
        // Under the Hamburg filter one record is visible, and after No it is still there.
        QCOMPARE(t.recordCount(), 1);
        f.ui().queueConfirm(true);
        f.form->AllemarkiertenDatenstzelschen2->trigger();
        QCOMPARE(f.ui().texts(),
                 QStringList(2, QStringLiteral("Wollen Sie wirklich alle markierten "
                                               "Datensätze löschen?")));
        // Both questions must default to No.
        QVERIFY(f.ui().entries().first().defaultNo && f.ui().entries().last().defaultNo);
        // Schulz and Lange were marked outside the filter.
        QVERIFY(!t.isFiltered());
        QCOMPARE(t.filter(), QStringLiteral("Ort = 'Hamburg'"));
        // Eight records minus the two marked ones leaves six.
        QCOMPARE(t.recordCount(), 6);
        QVERIFY(markedNames(t).isEmpty());
        QCOMPARE(f.form->StatusPanel->text(), QStringLiteral("6 Datensätze"));
        QCOMPARE(f.form->statusText(), QString());
        QCOMPARE(f.ui().waitDepth(), 0);
    }

    // The database is emptied only when both confirmations are answered Yes.
    void emptyDatabaseKeepsItsFiles_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("Yes twice") << QList<bool>{true, true} << true;
        QTest::newRow("No at the first question") << QList<bool>{false} << false;
        QTest::newRow("No at the second question") << QList<bool>{true, false} << false;
    }

    // Moves Ort to the front and widens Name, snapshots the companion files, then answers the
    // queued confirmations. Only the table's records may go: the companion files must stay byte
    // for byte, and the header layout must stay as it was.
    void emptyDatabaseKeepsItsFiles()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, emptied);
        Fixture f;
        f.makeTable();
        f.start();
        // A layout of this session: Ort moved to the front, Name widened.
        QHeaderView *titles = f.grid()->horizontalHeader();
        titles->moveSection(titles->visualIndex(f.column("Ort")), 0);
        titles->resizeSection(f.column("Name"), 211);
        QStringList companions;
        // Hex strings let whole file contents be compared as one string list with QCOMPARE.
        for (const char *ext : {".pro", ".cb", ".fil", ".ini"})
            companions << QString::fromLatin1(
                f.folder.readBytes(QStringLiteral("Data/Database") + QLatin1String(ext)).toHex());
        for (bool a : answers)
            f.ui().queueConfirm(a);
        f.form->Datenbankkomplettleeren1->trigger();
        for (const ScriptedUserInterface::Entry &e : f.ui().entries())
            QVERIFY2(e.defaultNo, qPrintable(e.text));
        // Every queued answer must have been used, with none left over.
        QCOMPARE(f.ui().pendingAnswers(), 0);
        QVERIFY(!f.ui().ranDry());
        QCOMPARE(f.table()->recordCount(), emptied ? 0 : 8);
        QCOMPARE(f.form->StatusPanel->text(),
                 emptied ? QStringLiteral("0 Datensätze") : QStringLiteral("8 Datensätze"));
        QStringList after;
        for (const char *ext : {".pro", ".cb", ".fil", ".ini"})
            after << QString::fromLatin1(
                f.folder.readBytes(QStringLiteral("Data/Database") + QLatin1String(ext)).toHex());
        QCOMPARE(after, companions);
        // logicalIndex(0) is the field shown leftmost, which must still be Ort.
        QCOMPARE(titles->logicalIndex(0), f.column("Ort"));
        QCOMPARE(titles->sectionSize(f.column("Name")), 211);
        if (emptied) {
            // After emptying, a Database.grd file must exist in the data folder.
            QVERIFY(QFile::exists(f.folder.dataPath() + QStringLiteral("Database.grd")));
            QVERIFY(!f.table()->isFiltered());
            // New records count on from 1 again in a new table file.
            addRecord(*f.table(), {{QStringLiteral("Name"), QStringLiteral("Neu")}});
            QCOMPARE(f.table()->recordCount(), 1);
        }
        QCOMPARE(f.ui().waitDepth(), 0);
        QCOMPARE(f.ui().texts(Kind::Error), QStringList{});
    }

    // The outcome column is "toggled" when the stored text flips, "editor" when the record editor
    // opens and "nothing" when neither happens.
    void doubleClickAndSpace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how"); // "space" or "double click"
        QTest::addColumn<bool>("gridEditing");
        QTest::addColumn<QString>("outcome"); // "toggled", "editor", "nothing"
        QTest::newRow("space on the mark") << "Selected"
                                           << "space" << false << "toggled";
        QTest::newRow("double click on the mark") << "Selected"
                                                  << "double click" << false << "toggled";
        QTest::newRow("space on Invalid") << "Invalid"
                                          << "space" << false << "toggled";
        QTest::newRow("space on a name") << "Name"
                                         << "space" << false << "editor";
        QTest::newRow("double click on a name") << "Name"
                                                << "double click" << false << "editor";
        // While editing in the grid, the space bar is the in-place editor's.
        QTest::newRow("space while grid editing") << "Selected"
                                                  << "space" << true << "nothing";
        QTest::newRow("double click while grid editing") << "Selected"
                                                         << "double click" << true << "toggled";
    }

    // Puts the cursor on the given field of row 4, which is marked in the stock data, then presses
    // space or double-clicks. It compares the stored text before and after; any modal window that
    // opens is recorded and rejected.
    void doubleClickAndSpace()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(bool, gridEditing);
        QFETCH(QString, outcome);
        Fixture f;
        f.makeTable();
        f.start();
        Table &t = *f.table();
        if (gridEditing)
            f.form->BearbeitenimGrid1->trigger();
        const QModelIndex index = f.cell(4, qPrintable(field)); // Schulz, marked
        f.grid()->setCurrentIndex(index);
        f.grid()->setFocus();
        // textAt reads the stored text, not what the cell paints.
        const QString before = t.textAt(4, index.column());
        QString opened;
        int mode = -1;
        bool wheelKept = false;
        onModal([&](QWidget *w) {
            opened = w->objectName();
            if (auto *editor = qobject_cast<TEdForm *>(w))
                mode = editor->editorMode();
            wheelKept = f.form->wheelTranslation().isInstalled();
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject(); // Esc: the editor cancels and closes
        });
        if (how == QLatin1String("space")) {
            QTest::keyClick(f.grid(), Qt::Key_Space);
        } else {
            const QRect rect = f.grid()->visualRect(index);
            QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, rect.center());
        }
        // Runs events queued by the key or click before the result is read.
        QCoreApplication::processEvents();
        const QString after = t.textAt(4, index.column());
        if (outcome == QLatin1String("toggled")) {
            // A toggle turns "Wahr" into "Falsch" and anything else, including empty, into "Wahr";
            // for example, an empty Invalid cell becomes "Wahr".
            QCOMPARE(after, before == QLatin1String("Wahr") ? QStringLiteral("Falsch")
                                                            : QStringLiteral("Wahr"));
            QVERIFY(opened.isEmpty());
        } else if (outcome == QLatin1String("editor")) {
            QCOMPARE(opened, QStringLiteral("EdForm"));
            QCOMPARE(mode, int(emEdit));
            QVERIFY(wheelKept);
            QCOMPARE(after, before);
            QCOMPARE(f.form->focusWidget(), f.grid()); // once the window is active again
        } else {
            QCOMPARE(after, before);
            QVERIFY(opened.isEmpty());
            // While grid editing is on, the space bar opens the in-place editor instead of
            // toggling the value.
            QVERIFY(f.grid()->isEditing());
        }
        // No input case may move the cursor off row 4.
        QCOMPARE(t.position(), 4);
        QCOMPARE(f.ui().texts(Kind::Error), QStringList{});
    }

    // Ctrl+F on the grid opens the search window without moving the cursor. Ctrl+Shift+F must open
    // nothing.
    void ctrlFOpensTheSearch()
    {
        Fixture f;
        f.makeTable();
        f.start();
        f.table()->moveTo(3);
        QString opened;
        onModal([&](QWidget *w) {
            opened = w->objectName();
            w->close();
        });
        QTest::keyClick(f.grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("VNH_DB_SearchForm"));
        QCOMPARE(f.table()->position(), 3); // the search starts where the cursor is
        // F with another modifier as well is no search.
        opened.clear();
        onModal([&](QWidget *w) {
            opened = w->objectName();
            w->close();
        });
        // The second handler's timer fires during processEvents, finds no modal widget, and does
        // nothing, so opened stays empty.
        QTest::keyClick(f.grid(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QVERIFY(opened.isEmpty());
    }

    // Each mode is reached through two controls, a menu action and a button with its own name.
    void editorCommands_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("mode");
        QTest::newRow("NewRec") << "NewRec" << int(emNew);
        QTest::newRow("EditRec") << "EditRec" << int(emEdit);
        QTest::newRow("DeleteRec") << "DeleteRec" << int(emDelete);
        QTest::newRow("BitBtn2") << "BitBtn2" << int(emNew);
        QTest::newRow("BitBtn3") << "BitBtn3" << int(emEdit);
        QTest::newRow("BitBtn9") << "BitBtn9" << int(emDelete);
    }

    // The editor is rejected at once, so the record count stays eight.
    void editorCommands()
    {
        QFETCH(QString, control);
        Fixture f;
        f.makeTable();
        f.start();
        int mode = -1;
        bool wheelKept = false;
        onModal([&](QWidget *w) {
            if (auto *editor = qobject_cast<TEdForm *>(w))
                mode = editor->editorMode();
            wheelKept = f.form->wheelTranslation().isInstalled();
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject(); // Esc: the editor cancels and closes
        });
        // Focus is cleared first, so focus back on the grid afterwards must come from the command
        // itself.
        f.grid()->clearFocus();
        activate(*f.form, control);
        QTEST(mode, "mode");
        QVERIFY(wheelKept); // the editor does not follow the rule for modal windows
        QCOMPARE(f.form->focusWidget(), f.grid()); // once the window is active again
        QCOMPARE(f.table()->recordCount(), 8);
    }

    // The walk column picks which walk the test runs; only the ID-range walk is listed.
    void walksLeaveNoWaitCursorAfterAnError_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::newRow("ID range") << "range";
    }

    // Two records are created, the second with an empty Name, and then Name is made required.
    // Marking IDs 1 to 2 fails on the second record. The test then checks for one error naming
    // Name, no wait cursor, the table back in browse state, only the first record marked and both
    // rows shown.
    void walksLeaveNoWaitCursorAfterAnError()
    {
        QFETCH(QString, walk);
        Fixture f;
        f.makeTable({{"Erster", "Berlin", "Falsch"}, {"", "Berlin", "Falsch"}});
        makeRequired(f.tablePath(), QStringLiteral("Name"));
        f.start();
        Table &t = *f.table();
        if (walk == QLatin1String("range")) {
            onModal([](QWidget *w) {
                auto *dialog = qobject_cast<TDoIDForm *>(w);
                dialog->MaskEdit1->setText(QStringLiteral("1"));
                dialog->MaskEdit2->setText(QStringLiteral("2"));
                dialog->BitBtn1->click();
            });
            f.form->MarkierenvonIDbisID1->trigger();
        }
        QCOMPARE(f.ui().texts(Kind::Error).size(), 1);
        QVERIFY(f.ui().texts(Kind::Error).first().contains(QStringLiteral("Name")));
        // The error message must appear only after the wait cursor has been removed.
        QCOMPARE(f.ui().entries().first().waitDepth, 0); // the message comes without it
        QCOMPARE(f.ui().waitDepth(), 0);
        QVERIFY(!t.controlsDisabled());
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(f.form->statusText(), QString());
        QCOMPARE(markedNames(t), QStringList{"Erster"});
        // The grid shows the table again.
        QCOMPARE(f.grid()->model()->rowCount(), 2);
    }

    // Turning grid editing on must check the action, turn the font blue and make cells editable;
    // turning it off must undo all three. A value the store refuses produces one error and leaves
    // the stored text unchanged.
    void gridEditingSwitch()
    {
        Fixture f;
        f.makeTable();
        f.start();
        QVERIFY(f.form->BearbeitenimGrid1->isCheckable());
        f.form->BearbeitenimGrid1->trigger();
        QVERIFY(f.form->GridEditing);
        QVERIFY(f.form->BearbeitenimGrid1->isChecked());
        QVERIFY(f.grid()->inPlaceEditing());
        QCOMPARE(f.grid()->fontColor(), QColor(Qt::blue));
        QVERIFY(f.grid()->model()->flags(f.cell(0, "Name")) & Qt::ItemIsEditable);
        QCOMPARE(f.form->focusWidget(), f.grid()); // once the window is active again
        // A value the store refuses: its message, the record unchanged.
        QVERIFY(!f.grid()->model()->setData(f.cell(0, "Selected"), QStringLiteral("jein")));
        QCOMPARE(f.ui().texts(Kind::Error).size(), 1);
        QCOMPARE(f.table()->textAt(0, f.column("Selected")), QStringLiteral("Falsch"));
        f.form->BearbeitenimGrid1->trigger();
        QVERIFY(!f.form->GridEditing);
        QVERIFY(!f.form->BearbeitenimGrid1->isChecked());
        QCOMPARE(f.grid()->fontColor(), QColor(Qt::black));
        QVERIFY(!(f.grid()->model()->flags(f.cell(0, "Name")) & Qt::ItemIsEditable));
    }

    // Copies the stored text of the current cell, so a boolean cell copies "Wahr" and not its
    // picture.
    void copyCurrentCell()
    {
        Fixture f;
        f.makeTable();
        f.start();
        f.grid()->setCurrentIndex(f.cell(2, "Name"));
        f.form->CopyDBGridToClipboard->trigger();
        QCOMPARE(f.scripted.clipboard().text(), QStringLiteral("MüLLER"));
        f.grid()->setCurrentIndex(f.cell(4, "Selected"));
        f.form->CopyDBGridToClipboard->trigger();
        QCOMPARE(f.scripted.clipboard().text(), QStringLiteral("Wahr"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every slot. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(GridCommandsTest)
#include "tst_gridcommands.moc"
