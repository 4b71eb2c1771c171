/*
 * Tests the data grid and its table model against a real table file in a temporary folder. Each
 * test builds a GridFixture, which fills the table with copies of the test people and binds the
 * model and the grid to it. The test then drives either the table directly or the grid through
 * keys, wheel and mouse events. The checks run both ways: table moves and edits must show in the
 * model's rows, the current index and the row indicator, and grid input must move or change the
 * table. Tests that need focus, painting or scrolling call show() first and stop if the window
 * never becomes active.
 */
#include "TestTable.h"
#include "catalogue/Table.h"
#include "platform/ScriptedUserInterface.h"
#include "view/DBGrid.h"
#include "view/TableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

using Mark = TDBGridIndicator::Mark;
using namespace TestTable;

namespace {

// Builds a wheel event and delivers it at once with sendEvent, so callers can compare positions
// right after the call. One notch is the usual angle delta of 120. A negative count gives a
// negative delta, which the tests below expect to move toward later records: notches = -1 gives
// (0, -120) and moves from record 100 to 102.
void turnWheel(QWidget *target, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The point lies just inside the top-left corner, so it falls within the target, and the
    // global position is mapped from the same point so the two agree.
    const QPointF pos(5, 5);
    QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// The open in-place editor of the grid.
QLineEdit *editor(TDBGrid &grid)
{
    // The delegate's editor is a child of the viewport. Only a visible QLineEdit counts, and
    // nullptr means no editor is showing.
    const auto editors = grid.viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *e : editors)
        if (e->isVisible())
            return e;
    return nullptr;
}

} // namespace

// A shown grid over a table of numbered people.
struct GridFixture
{
    // Declared before table, because the table's file is created inside this folder. Members are
    // destroyed in reverse order, so the table goes before the folder does.
    QTemporaryDir dir;
    Table table;
    // Refers to the table, and the grid refers to the model. This declaration order makes each one
    // outlive whatever points at it.
    TableModel model;
    // Receives the grid's messages and confirmations; tests queue answers on it and read back the
    // texts it was shown.
    ScriptedUserInterface ui;
    TDBGrid grid;

    // Records cycle through people(): with n people, record i copies person i % n, so long tables
    // repeat the list.
    explicit GridFixture(int records = 100)
    {
        QList<Person> list;
        for (int i = 0; i < records; ++i)
            list << people().at(i % people().size());
        TestTable::create(table, dir.filePath(QStringLiteral("Adressen.DB")),
                          TestTable::records(list));
        // The model gets its table before the grid gets the model, so the grid's first layout
        // already sees rows and columns.
        model.setTable(&table);
        grid.setModel(&model);
        grid.setUserInterface(&ui);
        // A fixed size keeps the visible area the same for the tests that read visibleRowCount or
        // row positions.
        grid.resize(600, 300);
    }
    // Returns false if the grid never becomes the active window. Key clicks and focus checks need
    // an active window, which is why callers wrap this in QVERIFY.
    bool show()
    {
        grid.show();
        grid.activateWindow();
        return QTest::qWaitForWindowActive(&grid);
    }
    // Looks up a field by name as the table numbers its fields. The tests use this number as the
    // model column as well, so the two numberings must agree.
    int column(const char *field) const { return table.fieldIndex(QString::fromLatin1(field)); }
};

class DBGridTest : public QObject
{
    Q_OBJECT

private slots:
    // The tester watches every signal the model emits until the end of the test and fails on any
    // inconsistency. Each table step below is therefore checked against the model contract as well
    // as by the explicit comparisons.
    void modelHoldsTheContract()
    {
        GridFixture f(40);
        QAbstractItemModelTester tester(&f.model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Table &t = f.table;
        QCOMPARE(f.model.rowCount(), 40);
        QCOMPARE(f.model.columnCount(), t.fieldCount());
        QCOMPARE(f.model.headerData(f.column("Name"), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Name"));
        // Edits, inserts, deletes, order, filter, walks, closing: the model follows.
        t.moveTo(5);
        // Record 5 is renamed so that later, under the Name order, it is expected at row 0.
        t.edit();
        t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Anders"));
        t.post();
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Neu")}});
        QCOMPARE(f.model.rowCount(), 41);
        t.moveTo(3);
        t.deleteRecord();
        // Sorting re-reads the records; the renamed record must now come first.
        t.setIndexName(QStringLiteral("Name"));
        QCOMPARE(f.model.index(0, f.column("Name")).data().toString(), QStringLiteral("Anders"));
        t.setFilter(QStringLiteral("Ort = 'Berlin'"));
        t.setFiltered(true);
        QCOMPARE(f.model.rowCount(), t.recordCount());
        f.model.setEditable(true);
        // Row 1 is moved to a town outside the filter. After the store it drops out, so rowCount
        // must shrink with the table's count.
        QVERIFY(f.model.setData(f.model.index(1, f.column("Ort")), QStringLiteral("Potsdam")));
        QCOMPARE(f.model.rowCount(), t.recordCount()); // it left the filter
        // A title mark is set while filtered, and the following steps go on with it in place,
        // still under the tester's watch.
        f.model.setTitleMarked(f.column("Name"), true);
        t.setFiltered(false);
        // Between disableControls and enableControls the deletion is not announced; only after
        // re-enabling does the row count match again.
        t.disableControls();
        t.first();
        t.deleteRecord();
        t.enableControls();
        QCOMPARE(f.model.rowCount(), t.recordCount());
        // Closing leaves no rows, reopening brings them back, and unbinding the table leaves no
        // columns either.
        t.close();
        QCOMPARE(f.model.rowCount(), 0);
        t.open();
        QCOMPARE(f.model.rowCount(), t.recordCount());
        f.model.setTable(nullptr);
        QCOMPARE(f.model.columnCount(), 0);
    }

    void suspendedTableKeepsTheModelQuiet()
    {
        // Every record whose position is a multiple of 3 is deleted, and the others are marked
        // Selected. Out of 300 records, 100 go.
        GridFixture f(300);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&f.model, &TableModel::currentRecordChanged);
        Table &t = f.table;
        t.disableControls();
        // A delete leaves the cursor on the record that followed, so next() is called only after
        // an edit; otherwise records would be skipped.
        for (t.first(); !t.eof();) {
            if (t.position() % 3 == 0) {
                t.deleteRecord();
            } else {
                t.edit();
                t.fieldByName(QStringLiteral("Selected")).setAsBoolean(true);
                t.post();
                t.next();
            }
        }
        // No signal of any kind may reach the model while controls are disabled.
        QCOMPARE(reset.size() + removed.size() + changed.size() + moved.size(), 0);
        t.enableControls();
        // Re-enabling yields exactly one reset instead of one signal for each change.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(f.model.rowCount(), t.recordCount());
    }

    void currentRowAndRecordMoveTogether()
    {
        GridFixture f(1000);
        QVERIFY(f.show());
        Table &t = f.table;
        t.moveTo(500);
        // A move in the table sets the grid's current row, and setting the grid's current index
        // moves the table.
        QCOMPARE(f.grid.currentIndex().row(), 500);
        f.grid.setCurrentIndex(f.model.index(20, f.column("Ort")));
        QCOMPARE(t.position(), 20);
        QCOMPARE(f.grid.currentColumn(), f.column("Ort"));
        // Ctrl+End and Ctrl+Home change the record only; End and Home the column only.
        QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(t.position(), 999);
        QCOMPARE(f.grid.currentColumn(), f.column("Ort"));
        QTest::keyClick(&f.grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(t.position(), 0);
        QCOMPARE(f.grid.currentColumn(), f.column("Ort"));
        // Ctrl+End goes to the last record, then End goes to the last column, leaving the grid on
        // the bottom-right cell.
        QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&f.grid, Qt::Key_End);
        QCOMPARE(t.position(), 999);
        const int lastColumn = f.grid.currentColumn();
        QCOMPARE(lastColumn, f.model.columnCount() - 1);
        QTest::keyClick(&f.grid, Qt::Key_Up);
        QCOMPARE(t.position(), 998);
        // A re-read of the records (a new order) keeps the record and the column.
        const Bookmark record = t.bookmark();
        t.setIndexName(QStringLiteral("Name"));
        QCOMPARE(t.bookmark(), record);
        QCOMPARE(f.grid.currentIndex().row(), t.position());
        QCOMPARE(f.grid.currentColumn(), lastColumn);
        // The last row is on screen.
        t.last();
        // Moving to the last record must scroll it into the viewport, not just make it current.
        QVERIFY(f.grid.viewport()->rect().intersects(
            f.grid.visualRect(f.model.index(999, f.column("Ort")))));
    }

    // Checks the mark for each row: an arrow on the current row, Edit while that row is being
    // edited, and Insert on the appended row. A fully selected row that is not current shows
    // MultiSelected.
    void indicatorShowsTheState()
    {
        GridFixture f(10);
        Table &t = f.table;
        t.moveTo(4);
        TDBGridIndicator *indicator = f.grid.indicator();
        QCOMPARE(indicator->markFor(4), Mark::Arrow);
        QCOMPARE(indicator->markFor(3), Mark::None);
        t.edit();
        QCOMPARE(indicator->markFor(4), Mark::Edit);
        t.cancel();
        // Appending to ten records puts the new record at row 10, and the row the cursor came from
        // loses its arrow.
        t.append();
        QCOMPARE(indicator->markFor(10), Mark::Insert);
        QCOMPARE(indicator->markFor(4), Mark::None);
        t.cancel();
        // Explicit selection of a whole row needs a multi-selection mode; the current row keeps
        // its arrow meanwhile.
        f.grid.setSelectionMode(QAbstractItemView::MultiSelection);
        f.grid.selectionModel()->select(
            QItemSelection(f.model.index(7, 0), f.model.index(7, f.model.columnCount() - 1)),
            QItemSelectionModel::Select);
        QCOMPARE(indicator->markFor(7), Mark::MultiSelected);
        QCOMPARE(indicator->markFor(4), Mark::Arrow);
    }

    // A new record shows as an extra last row; the rows before it, the one
    // the cursor was on included, stay as they were.
    void newRecordIsAnExtraLastRow_data()
    {
        QTest::addColumn<QString>("ending"); // post, cancel, filtered out
        QTest::addColumn<int>("rowsAfter");
        // Posting keeps the new record (11 rows) and cancelling drops it (10). In the filtered
        // case the posted name fails "Name <> 'Neu'", so it leaves the filter and the count is
        // back to 10.
        QTest::newRow("post") << "post" << 11;
        QTest::newRow("cancel") << "cancel" << 10;
        QTest::newRow("posted outside the filter") << "filtered" << 10;
    }

    void newRecordIsAnExtraLastRow()
    {
        QFETCH(QString, ending);
        QFETCH(int, rowsAfter);
        GridFixture f(10);
        Table &t = f.table;
        // The filter is set before the rows are counted, so rows is the filtered count.
        if (ending == QLatin1String("filtered")) {
            t.setFilter(QStringLiteral("Name <> 'Neu'"));
            t.setFiltered(true);
        }
        QVERIFY(f.show());
        const int rows = f.model.rowCount();
        const int name = f.column("Name");
        QStringList before;
        for (int r = 0; r < rows; ++r)
            before << f.model.index(r, name).data().toString();
        t.moveTo(4);
        // The spy starts after the move, so it sees only what the append and the typing cause.
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        t.append();
        QCOMPARE(f.model.rowCount(), rows + 1);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(f.model.index(r, name).data().toString(), before.at(r));
        t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Neu"));
        QCOMPARE(f.model.index(rows, name).data().toString(), QStringLiteral("Neu"));
        QVERIFY(!changed.isEmpty());
        // The last change notice must begin at the new row, one past the old last row.
        QCOMPARE(changed.last().first().value<QModelIndex>().row(), rows);
        // Row 4, where the cursor stood before appending, still shows its own record.
        QCOMPARE(f.model.index(4, name).data().toString(), before.at(4));
        // The grid shows the new row.
        QTRY_VERIFY(f.grid.rowViewportPosition(rows) >= 0 &&
                    f.grid.rowViewportPosition(rows) < f.grid.viewport()->height());

        if (ending == QLatin1String("cancel"))
            t.cancel();
        else
            t.post();
        QCOMPARE(f.model.rowCount(), rowsAfter);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(f.model.index(r, name).data().toString(), before.at(r));
        // Only when the record was kept does it stay visible in the row after the old ones.
        if (rowsAfter > rows)
            QCOMPARE(f.model.index(rows, name).data().toString(), QStringLiteral("Neu"));
    }

    // Each row gives the expected step for 12 visible rows, where a page is 11. Plain and Alt give
    // 2 and Shift gives 1. Ctrl gives a page either way. Ctrl+Shift gives a page down but 1 up,
    // and Ctrl+Alt gives a page down but 2 up. The keypad flag does not change the Ctrl result.
    void wheelStep_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("step");
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
        const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
        // 12 visible rows: a page is 11.
        QTest::newRow("down") << true << Qt::KeyboardModifiers() << 2;
        QTest::newRow("up") << false << Qt::KeyboardModifiers() << 2;
        QTest::newRow("down Shift") << true << shift << 1;
        QTest::newRow("up Shift") << false << shift << 1;
        QTest::newRow("down Ctrl") << true << ctrl << 11;
        QTest::newRow("up Ctrl") << false << ctrl << 11;
        QTest::newRow("down Ctrl+Shift") << true << (ctrl | shift) << 11;
        QTest::newRow("up Ctrl+Shift") << false << (ctrl | shift) << 1;
        QTest::newRow("down Ctrl+Alt") << true << (ctrl | alt) << 11;
        QTest::newRow("up Ctrl+Alt") << false << (ctrl | alt) << 2;
        QTest::newRow("down Alt") << true << alt << 2;
        QTest::newRow("keypad flag ignored") << false << (ctrl | Qt::KeypadModifier) << 11;
    }

    void wheelStep()
    {
        QFETCH(bool, down);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        // QTEST compares the computed step with the row's "step" column.
        QTEST(TDBGrid::WheelStep(down, modifiers, 12), "step");
    }

    void wheelMovesTheTable()
    {
        GridFixture f(200);
        QVERIFY(f.show());
        Table &t = f.table;
        // From 100: one notch down is two records (102), Shift up is one (101), and Ctrl down is a
        // page of visible rows minus one.
        t.moveTo(100);
        turnWheel(f.grid.viewport(), -1);
        QCOMPARE(t.position(), 102);
        turnWheel(f.grid.viewport(), 1, Qt::ShiftModifier);
        QCOMPARE(t.position(), 101);
        const int page = f.grid.visibleRowCount() - 1;
        // A page larger than 2 keeps the Ctrl step distinguishable from the plain step.
        QVERIFY(page > 2);
        turnWheel(f.grid.viewport(), -1, Qt::ControlModifier);
        QCOMPARE(t.position(), 101 + page);
        QCOMPARE(f.grid.currentIndex().row(), t.position());
        QCOMPARE(QApplication::focusWidget(), &f.grid);
        // Over the scroll bar the wheel moves the records too.
        turnWheel(f.grid.verticalScrollBar(), 1);
        QCOMPARE(t.position(), 99 + page);
    }

    void wheelDiscardsPendingEdit()
    {
        GridFixture f(20);
        QVERIFY(f.show());
        Table &t = f.table;
        t.moveTo(3);
        const QString before = t.fieldByName(QStringLiteral("Name")).asString();
        t.edit();
        t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Geändert"));
        // One notch up with an unposted change: the change is dropped, the table returns to Browse
        // and moves from 3 to 1.
        turnWheel(f.grid.viewport(), 1);
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(t.position(), 1);
        QCOMPARE(t.textAt(3, f.column("Name")), before);
    }

    void inPlaceEditing()
    {
        GridFixture f(5);
        QVERIFY(f.show());
        Table &t = f.table;
        const QModelIndex name = f.model.index(2, f.column("Name"));
        // Cells are read-only until in-place editing is switched on, and the ID column stays
        // read-only even then.
        QVERIFY(!(f.model.flags(name) & Qt::ItemIsEditable));
        f.grid.setInPlaceEditing(true);
        QVERIFY(f.model.flags(name) & Qt::ItemIsEditable);
        QVERIFY(!(f.model.flags(f.model.index(2, f.column("ID"))) & Qt::ItemIsEditable));

        // Typing opens the editor on the current cell; Enter stores the value.
        f.grid.setCurrentIndex(name);
        // Typing a character opens the editor on the current cell and puts the table into Edit.
        QTest::keyClicks(&f.grid, QStringLiteral("X"));
        QVERIFY(f.grid.isEditing());
        QCOMPARE(t.state(), Table::State::Edit);
        QTest::keyClick(editor(f.grid), Qt::Key_Return);
        QTRY_COMPARE(t.state(), Table::State::Browse); // the delegate commits when it is idle
        QCOMPARE(t.textAt(2, f.column("Name")), QStringLiteral("X"));

        // In a sorted table the stored record moves; the cursor goes with it.
        t.setIndexName(QStringLiteral("Name"));
        f.grid.setCurrentIndex(f.model.index(0, f.column("Name")));
        const Bookmark record = t.bookmark();
        QTest::keyClicks(&f.grid, QStringLiteral("Z"));
        QTest::keyClick(editor(f.grid), Qt::Key_Return);
        QTRY_COMPARE(t.state(), Table::State::Browse);
        QCOMPARE(t.bookmark(), record);
        // "Z" sorts after the other names, so the record moves to the last of five rows and the
        // cursor follows it to position 4.
        QCOMPARE(t.position(), 4);
        QCOMPARE(f.grid.currentIndex().row(), 4);
        QCOMPARE(f.grid.currentColumn(), f.column("Name"));
        // An empty index name restores the unsorted order for the steps below.
        t.setIndexName(QString());

        // Esc leaves the record as it was.
        f.grid.setCurrentIndex(f.model.index(3, f.column("Ort")));
        QTest::keyClicks(&f.grid, QStringLiteral("Y"));
        QCOMPARE(t.state(), Table::State::Edit);
        QTest::keyClick(editor(f.grid), Qt::Key_Escape);
        QCOMPARE(t.state(), Table::State::Browse);
        // The field still holds the value copied from person 3 when the table was built.
        QCOMPARE(t.textAt(3, f.column("Ort")), QString::fromUtf8(people().at(3).ort));

        // A value the field does not take: the store's message, nothing stored.
        QVERIFY(
            !f.model.setData(f.model.index(1, f.column("Selected")), QStringLiteral("vielleicht")));
        // Exactly one error is shown, and it names the rejected value.
        QCOMPARE(f.ui.texts(ScriptedUserInterface::Kind::Error).size(), 1);
        QVERIFY(f.ui.texts().first().contains(QStringLiteral("vielleicht")));
        QCOMPARE(t.state(), Table::State::Browse);
        // The refused value leaves the field at its built value, and the table stays in Browse.
        QCOMPARE(t.textAt(1, f.column("Selected")), QStringLiteral("Falsch"));
    }

    void ctrlDeleteAsksFirst()
    {
        GridFixture f(5);
        QVERIFY(f.show());
        Table &t = f.table;
        t.moveTo(1);
        // The first Ctrl+Delete is refused, so the count stays 5. The second is confirmed and
        // removes record 1, and both questions are recorded.
        f.ui.queueConfirm(false);
        QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(t.recordCount(), 5);
        f.ui.queueConfirm(true);
        QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(t.recordCount(), 4);
        QCOMPARE(f.ui.texts(), (QStringList{"Datensatz löschen?", "Datensatz löschen?"}));
        // Row 1 now holds the person who was at row 2.
        QCOMPARE(t.textAt(1, f.column("Name")), QString::fromUtf8(people().at(2).name));
        // The cursor stands on the record that followed, in the grid as well.
        QCOMPARE(t.position(), 1);
        QCOMPARE(f.grid.currentIndex().row(), 1);
    }

    void titlesShowHotAndPressedStates()
    {
        GridFixture f(5);
        QVERIFY(f.show());
        TDBGridTitles *titles = f.grid.titles();
        const int name = f.column("Selected"); // a title on screen
        const QRect section(titles->sectionViewportPosition(name), 0, titles->sectionSize(name),
                            titles->height());
        // Grabs only this title's section, so each image shows one state of one title.
        const auto look = [&] { return titles->viewport()->grab(section).toImage(); };
        const QImage normal = look();
        // A move with no button pressed makes the title under the pointer hot.
        QMouseEvent move(QEvent::MouseMove, section.center(),
                         titles->viewport()->mapToGlobal(section.center()), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(titles->viewport(), &move);
        QCOMPARE(titles->hotTitleColumn(), name);
        const QImage hot = look();
        QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, section.center());
        QVERIFY(titles->titlePressed());
        QCOMPARE(titles->pressedTitleColumn(), name);
        const QImage pressed = look();
        // Normal, hot and pressed must each paint differently.
        QVERIFY(hot != normal);
        QVERIFY(pressed != normal && pressed != hot);
        QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, section.center());
        QVERIFY(!titles->titlePressed());
        QCOMPARE(titles->pressedTitleColumn(), -1);
        // Leaving the header clears the hot title, and the section paints as it did at the start.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(titles, &leave);
        QCOMPARE(titles->hotTitleColumn(), -1);
        QCOMPARE(look(), normal);
    }

    void titlesShowTheSortMark()
    {
        GridFixture f(5);
        const int name = f.column("Name");
        f.model.setTitleMarked(name, true);
        // A marked title is expected in a bold font and red text.
        QVERIFY(f.model.headerData(name, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(f.model.headerData(name, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>(),
                 QBrush(Qt::red));
        // An unmarked title returns no font, so the header's own font applies.
        QVERIFY(!f.model.headerData(f.column("Ort"), Qt::Horizontal, Qt::FontRole).isValid());
        f.model.clearTitleMarks();
        QVERIFY(!f.model.titleMarked(name));
        QVERIFY(!f.model.headerData(name, Qt::Horizontal, Qt::FontRole).isValid());
        // Another table bound: no mark is carried over.
        f.model.setTitleMarked(name, true);
        // Binding a table again, even the same one, drops all title marks.
        f.model.setTable(&f.table);
        QVERIFY(!f.model.titleMarked(name));
    }
};

// Creates the QApplication that the widget tests need and runs each private slot as a test
// function.
QTEST_MAIN(DBGridTest)
#include "tst_dbgrid.moc"
