/*
 * Tests how QtUserInterface shows messages and questions, runs the wait cursor, parents its
 * dialogs, converts file filters and installs German texts. A message box blocks the call that
 * opens it, so each test arms answerBox first. answerBox polls for the active modal QMessageBox,
 * copies what the box shows into a SeenBox and answers it with a button or key. The test checks
 * the SeenBox after the call returns.
 */
#include "platform/GermanTranslations.h"
#include "platform/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

struct SeenBox
{
    // found stays false if no box appeared within the polling tries.
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    int width = 0;
    // Pixel width of the title in the box's own font.
    int titleWidth = 0;
    Qt::CursorShape cursor = Qt::BitmapCursor; // BitmapCursor: no override
};

// Waits for the modal message box, notes what it shows, then answers it
// with the button of that text, or with Escape.
void answerBox(SeenBox &seen, const QString &answer)
{
    // The function lives in a shared pointer so that timers can call it after answerBox has
    // returned; seen is captured by reference and must outlive the box.
    auto poll = std::make_shared<std::function<void(int)>>();
    // Held weakly by itself, strongly by the pending timer: freed after the last try.
    const std::weak_ptr<std::function<void(int)>> self = poll;
    *poll = [&seen, answer, self](int triesLeft) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                QTimer::singleShot(20, [poll = self.lock(), triesLeft] { (*poll)(triesLeft - 1); });
            return;
        }
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        // Sorted, so the check does not depend on how the platform orders buttons.
        seen.buttons.sort();
        if (QPushButton *d = box->defaultButton())
            seen.defaultButton = d->text();
        seen.width = box->width();
        seen.titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            seen.cursor = cursor->shape();
        // Enter presses Return and so answers with the default button; Escape takes the box's
        // escape answer.
        if (answer == QLatin1String("Escape") || answer == QLatin1String("Enter")) {
            QTest::keyClick(box,
                            answer == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
    };
    // A zero delay runs inside the modal box's event loop, once the call under test has opened it.
    QTimer::singleShot(0, [poll] { (*poll)(250); });
}

} // namespace

class TestQtUserInterface : public QObject
{
    Q_OBJECT

private slots:
    void messageBox_data();
    void messageBox();
    void messageDuringWaitShowsNormalCursor();
    void waitCursorNests();
    void qtFilter_data();
    void qtFilter();
    void destructiveQuestionDefaultsToNein();
    void dialogsOpenAboveTheAskingWindow_data();
    void dialogsOpenAboveTheAskingWindow();
    void qtsOwnTextsAreGerman();
    void shortMessageKeepsItsTitle();
};

// "Unable to start Word!" is shorter than the program's name in the title.
void TestQtUserInterface::shortMessageKeepsItsTitle()
{
    QtUserInterface ui(QStringLiteral("Lorvane Serienbrief Professional Edition"));
    SeenBox seen;
    answerBox(seen, QStringLiteral("OK"));
    ui.plainMessage(QStringLiteral("Unable to start Word!"));
    QVERIFY(seen.found);
    // The box must be at least 100 pixels wider than its title text, although the message alone is
    // shorter.
    QVERIFY2(seen.width >= seen.titleWidth + 100,
             qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(seen.titleWidth)));
}

void TestQtUserInterface::destructiveQuestionDefaultsToNein()
{
    QtUserInterface ui;
    SeenBox seen;
    answerBox(seen, QStringLiteral("Enter"));
    // Enter takes the default: with Default::No that is "Nein", so confirm returns false.
    QVERIFY(!ui.confirm(QStringLiteral("Datensatz wirklich löschen?"), UserInterface::Default::No));
    QCOMPARE(seen.defaultButton, QStringLiteral("Nein"));

    SeenBox ordinary;
    answerBox(ordinary, QStringLiteral("Enter"));
    // Without the argument the default is "Ja", so Enter confirms.
    QVERIFY(ui.confirm(QStringLiteral("Alle Datensätze markieren?")));
    QCOMPARE(ordinary.defaultButton, QStringLiteral("Ja"));
}

void TestQtUserInterface::dialogsOpenAboveTheAskingWindow_data()
{
    QTest::addColumn<QString>("kind");
    // One row per dialog kind, each named after its kind.
    for (const char *kind : {"information", "confirm", "error", "open", "save", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A window that stays on top asks; whatever opens must be its child and
// stay on top too, or it would open hidden behind it.
void TestQtUserInterface::dialogsOpenAboveTheAskingWindow()
{
    QFETCH(QString, kind);
    QWidget mainWindow;
    mainWindow.show();
    QtUserInterface ui;
    // The configured parent is the main window, yet the test expects the opened dialog's parent to
    // be the asking tool window.
    ui.setDialogParent(&mainWindow);
    QDialog asker(&mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint);

    QWidget *parentSeen = nullptr;
    bool onTop = false;
    // The first timer runs inside asker's event loop. The inner one fires 50 ms later inside the
    // opened dialog's own loop, records its parent and flag, and rejects it. asker.accept then
    // ends exec; if nothing opened, parentSeen stays null and the comparison fails.
    QTimer::singleShot(0, &asker, [&] {
        // Seen from inside the dialog that opens, then closed again.
        QTimer::singleShot(50, [&] {
            QWidget *opened = QApplication::activeModalWidget();
            if (opened && opened != &asker) {
                parentSeen = opened->parentWidget();
                onTop = opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                if (auto *dialog = qobject_cast<QDialog *>(opened))
                    dialog->reject();
            }
        });
        if (kind == QLatin1String("information"))
            ui.information(QStringLiteral("Hinweis"));
        else if (kind == QLatin1String("confirm"))
            ui.confirm(QStringLiteral("Frage?"));
        else if (kind == QLatin1String("error"))
            ui.error(QStringLiteral("Fehler"));
        else if (kind == QLatin1String("open"))
            ui.openFileName(QStringLiteral("Öffnen"), QDir::tempPath(), QString());
        else if (kind == QLatin1String("save"))
            ui.saveFileName(QStringLiteral("Speichern"), QDir::tempPath(), QString());
        else
            ui.folder(QStringLiteral("Ordner"), QDir::tempPath());
        asker.accept();
    });
    asker.exec();
    QCOMPARE(parentSeen, &asker);
    QVERIFY(onTop);
}

void TestQtUserInterface::qtsOwnTextsAreGerman()
{
    QVERIFY(InstallGermanTranslations(*QCoreApplication::instance()));
    QFileDialog dialog;
    // Qt's own dialog is used, so its labels and buttons are Qt widgets whose texts can be read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("Suchen in:")), qPrintable(labels.join(" / ")));
    QVERIFY(labels.contains(QStringLiteral("Dateien des Typs:")));
    QStringList buttons;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons << button->text();
    QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(" / ")));

    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns; unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions())
        items << action->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(items.contains(QStringLiteral("&Rückgängig")), qPrintable(items.join(" / ")));
    QVERIFY(items.contains(QStringLiteral("Alles auswählen")));
}

void TestQtUserInterface::messageBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("result");

    const QStringList ok{"OK"};
    const QStringList yesNo{"Ja", "Nein"};
    QTest::newRow("information") << "information"
                                 << "OK" << int(QMessageBox::Information) << ok << true;
    QTest::newRow("error") << "error"
                           << "OK" << int(QMessageBox::Critical) << ok << true;
    QTest::newRow("plain") << "plain"
                           << "OK" << int(QMessageBox::NoIcon) << ok << true;
    QTest::newRow("confirm Ja") << "confirm"
                                << "Ja" << int(QMessageBox::Question) << yesNo << true;
    QTest::newRow("confirm Nein") << "confirm"
                                  << "Nein" << int(QMessageBox::Question) << yesNo << false;
    // Escape on a question counts as "Nein", so confirm returns false.
    QTest::newRow("confirm Escape") << "confirm"
                                    << "Escape" << int(QMessageBox::Question) << yesNo << false;
}

void TestQtUserInterface::messageBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(bool, result);

    QtUserInterface ui;
    ui.setTitle(QStringLiteral("Lorvane Serienbrief"));
    // Plain text: a "<" in a message must not turn it into markup.
    const QString text =
        QStringLiteral("Datenbank ist in Benutzung durch einen andern Benutzer!\r\r"
                       "<b>Bitte</b> warten & später erneut versuchen.");
    SeenBox seen;
    answerBox(seen, answer);
    // Stays true for the kinds that return nothing.
    bool answered = true;
    if (kind == QLatin1String("information"))
        ui.information(text);
    else if (kind == QLatin1String("error"))
        ui.error(text);
    else if (kind == QLatin1String("plain"))
        ui.plainMessage(text);
    else
        answered = ui.confirm(text);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Lorvane Serienbrief"));
    // The texts' carriage returns are shown as line breaks; nothing else changes.
    QCOMPARE(seen.text, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(answered, result);
}

void TestQtUserInterface::messageDuringWaitShowsNormalCursor()
{
    QtUserInterface ui;
    SeenBox seen;
    answerBox(seen, QStringLiteral("OK"));
    {
        // The error is shown during a wait: the box sees the arrow cursor, and the wait cursor is
        // back once the box is answered.
        WaitCursor wait(ui);
        ui.error(QStringLiteral("Fehler"));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(seen.found);
    QCOMPARE(seen.cursor, Qt::ArrowCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestQtUserInterface::waitCursorNests()
{
    QtUserInterface ui;
    try {
        // The inner wait ends without removing the outer one. The exception then unwinds the outer
        // WaitCursor, which removes the last override.
        WaitCursor outer(ui);
        {
            WaitCursor inner(ui);
        }
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("table error");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    ui.endWait(); // unbalanced: must not pop someone else's cursor
    // An override set outside the interface survives a further endWait; the test removes it
    // itself.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    ui.endWait();
    QVERIFY(QGuiApplication::overrideCursor());
    QGuiApplication::restoreOverrideCursor();
}

void TestQtUserInterface::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");

    // Pipe form alternates description and pattern; pairs are joined with ";;" and "*.*" becomes
    // "*".
    QTest::newRow("pipe form") << "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*"
                               << "Textdateien (*.txt);;Alle Dateien (*)";
    // Patterns separated by "; " are joined with spaces inside one pair of parentheses.
    QTest::newRow("several patterns") << "Texte|*.txt; *.csv"
                                      << "Texte (*.txt *.csv)";
    // Parentheses without a pattern inside do not count as a pattern list, so the patterns are
    // appended.
    QTest::newRow("parentheses without patterns") << "Excel (2007)|*.xlsx"
                                                  << "Excel (2007) (*.xlsx)";
    // A filter already in Qt form is passed through unchanged, and an empty one stays empty.
    QTest::newRow("Qt form") << "Texte (*.txt);;Alle (*)"
                             << "Texte (*.txt);;Alle (*)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQtUserInterface::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtUserInterface::qtFilter(filter), expected);
}

// QTEST_MAIN supplies main, creating the application object before the tests run.
QTEST_MAIN(TestQtUserInterface)
#include "tst_qtuserinterface.moc"
