/*
 * Drives the print view end to end through a real QWebEngineView. Printing without a report only
 * shows a plain message and makes no browser. The full run shows the report, toggles the
 * marked-only check box, prints to a PDF through a scripted dialog, cancels a print and closes
 * with Escape. The form runs modally through a ModalScript whose queued step makes all checks
 * while the form is shown; the code after the command then checks the flag that step set and the
 * table state. readDocument asks the page for its document as JSON, and pdfText reads the printed
 * PDF with the pdftotext program.
 */
#include "AddressTable.h"
#include "ModalScript.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "export/ExportCommands.h"
#include "export/PrintForm.h"
#include "platform/SpecialFolders.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

using Kind = ScriptedUserInterface::Kind;
// Passing runs return as soon as the browser answers, so the long limit costs time only when
// something hangs.
constexpr int kBrowserTimeout = 60000; // only a failure waits this long

// What the browser made of the report: title, encoding, the header bar, the
// number of script elements and the text of every table cell.
QJsonObject readDocument(QWebEnginePage *page)
{
    // Runs in ApplicationWorld, apart from any page script, and returns one JSON string holding
    // the title, charset, header value, terms heading, script count and every cell's text, row by
    // row.
    const QString script = QStringLiteral(R"JS(
        JSON.stringify({
            title: document.title,
            charset: document.characterSet,
            header: document.getElementById('header').value,
            terms: document.querySelector('#terms h5').textContent,
            scripts: document.getElementsByTagName('script').length,
            rows: Array.from(document.querySelectorAll('table tr'))
                      .map(r => Array.from(r.cells).map(c => c.textContent))
        }))JS");
    // Shared pointers keep the result alive if the callback arrives after a timeout has already
    // returned from this function.
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [result, done](const QVariant &v) {
                            *result = v;
                            *done = true;
                        });
    // On timeout the empty object makes every later field comparison fail.
    if (!QTest::qWaitFor([done] { return *done; }, kBrowserTimeout))
        return {};
    // The page returns JSON text, which is parsed back into an object here.
    return QJsonDocument::fromJson(result->toString().toUtf8()).object();
}

QList<QStringList> rowsOf(const QJsonObject &document)
{
    QList<QStringList> rows;
    // A missing "rows" value gives an empty array, and so no rows.
    for (const QJsonValue &row : document.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray())
            cells << c.toString();
        rows << cells;
    }
    return rows;
}

// The text of a PDF file, by poppler's pdftotext.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A failure comes back as text, so the contains checks fail and QVERIFY2 prints the reason.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(p.errorString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool waitForReport(QSignalSpy &loaded)
{
    // Waits for the next reportLoaded and requires its first argument, the success flag, to be
    // true.
    return loaded.wait(kBrowserTimeout) && loaded.last().value(0).toBool();
}

} // namespace

class PrintViewTest : public QObject
{
    Q_OBJECT

private slots:
    void printWithoutReport()
    {
        TestWorkspace ws;
        ExportCommands commands(ws.workspace);
        // No report exists yet, so printing has nothing to send to a printer.
        commands.PrintForm()->PrintBtnClick();
        QCOMPARE(ws.scripted.ui().texts(Kind::Plain),
                 QStringList{QStringLiteral("Drucken nicht möglich")});
        QCOMPARE(commands.PrintForm()->WebBrowser1, nullptr); // no browser made for it
    }

    // One browser for the whole run: it starts a process of its own.
    void showSwitchPrintClose()
    {
        TestWorkspace ws;
        ModalScript modal;
        ws.workspace.setModalRunner([&modal](QDialog &d) { return modal(d); });
        QList<FieldDef> fields = addressFields();
        // An extra text field holding "Wahr" checks that such text is drawn as a check mark like a
        // real mark.
        fields.append({QStringLiteral("Bemerkung"), FieldType::String, 40, false});
        Table &t = ws.openWith(
            {{{"Name", "Müller"}, {"Ort", "Köln"}, {"Selected", "Wahr"}, {"Bemerkung", "Wahr"}},
             {{"Name", "<script>document.title='x'</script>"},
              {"Ort", "A & B <b>fett</b>"},
              {"Selected", "Falsch"}},
             {{"Name", "Weiß"}, {"Ort", "Straße € 5"}, {"Selected", "Wahr"}}},
            fields);
        // A filter set by the user beforehand, which the first report must honour.
        t.setFilter(QStringLiteral("Ort = 'Köln'"));
        t.setFiltered(true);
        ExportCommands commands(ws.workspace);
        TPrintForm &form = *commands.PrintForm();
        ScriptedUserInterface &ui = ws.scripted.ui();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("Ausdruck.pdf"));

        // The spy is created before the form is shown so the first reportLoaded is not missed.
        QSignalSpy loaded(&form, &TPrintForm::reportLoaded);
        bool closedByEscape = false;
        // Runs while the form is shown modally; every check inside must finish before Escape
        // closes the form.
        modal.steps.enqueue([&](QDialog &) {
            QVERIFY2(waitForReport(loaded), "the report was not shown");
            QCOMPARE(form.windowTitle(), QStringLiteral("Printview"));
            QVERIFY(form.windowState() & Qt::WindowMaximized);
            QCOMPARE(form.PrintBtn->text(), QStringLiteral("Drucken"));
            QCOMPARE(form.OnlyMarkedCheckBox->text(), QStringLiteral("nur markierte Daten"));

            QJsonObject doc = readDocument(form.WebBrowser1->page());
            const QString title =
                QStringLiteral("Geöffnete Datenbank: ") + ws.database.displayName();
            // The browser title is the report title with the fixed prefix.
            QCOMPARE(doc.value("title").toString(), QStringLiteral("Lorvane Print - ") + title);
            // The report declares Windows-1252, matching its single-byte encoding.
            QCOMPARE(doc.value("charset").toString(), QStringLiteral("windows-1252"));
            QCOMPARE(doc.value("header").toString(), title);
            QCOMPARE(doc.value("terms").toString(), title);
            QCOMPARE(doc.value("scripts").toInt(), 0);
            QList<QStringList> rows = rowsOf(doc);
            // The user's filter was in force: only Köln. Every field is a
            // column, marks and a "Wahr" text drawn as check marks.
            QCOMPARE(rows.size(), 2);
            // The first row is the header, with one cell per field.
            QCOMPARE(rows.at(0).size(), fields.size());
            QCOMPARE(rows.at(0).at(7), QStringLiteral("Name"));
            QCOMPARE(rows.at(1).at(1), QStringLiteral("✓"));
            QCOMPARE(rows.at(1).at(2), QString()); // Invalid is empty
            QCOMPARE(rows.at(1).at(7), QStringLiteral("Müller"));
            QCOMPARE(rows.at(1).at(17), QStringLiteral("✓"));

            // Switched off by the report; the check box shows the marked ones.
            form.OnlyMarkedCheckBox->click();
            // Checking the box replaces the user's filter with the marked records, Müller and
            // Weiß, so there is a header plus two rows.
            QVERIFY2(waitForReport(loaded), "the report was not shown again");
            rows = rowsOf(readDocument(form.WebBrowser1->page()));
            QCOMPARE(rows.size(), 3);
            QCOMPARE(rows.at(1).at(7), QStringLiteral("Müller"));
            QCOMPARE(rows.at(2).at(7), QStringLiteral("Weiß"));
            QCOMPARE(rows.at(2).at(12), QStringLiteral("Straße € 5"));

            // Unchecking shows all three records, so there is a header plus three rows.
            form.OnlyMarkedCheckBox->click();
            QVERIFY2(waitForReport(loaded), "the report was not shown a third time");
            doc = readDocument(form.WebBrowser1->page());
            rows = rowsOf(doc);
            QCOMPARE(rows.size(), 4);
            // Markup in values is text: no element, no script.
            QCOMPARE(rows.at(2).at(7), QStringLiteral("<script>document.title='x'</script>"));
            QCOMPARE(rows.at(2).at(1), QStringLiteral("✗"));
            QCOMPARE(rows.at(2).at(12), QStringLiteral("A & B <b>fett</b>"));
            QCOMPARE(doc.value("scripts").toInt(), 0);
            QVERIFY(doc.value("title").toString().startsWith(QStringLiteral("Lorvane Print")));

            // Printing through the (scripted) print dialog into a PDF file.
            QSignalSpy printed(&form, &TPrintForm::printed);
            // The callback stands in for the print dialog: it directs output into a PDF file and
            // returns true, meaning the dialog was accepted.
            form.setPrintDialog([&](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            });
            form.PrintBtn->click();
            QVERIFY2(printed.wait(kBrowserTimeout), "printing did not end");
            // printed carries whether printing succeeded.
            QCOMPARE(printed.last().value(0).toBool(), true);
            const QString text = pdfText(pdf);
            // The literal "<script>" in the PDF text confirms that markup was printed as text.
            for (const char *expected : {"Müller", "Weiß", "Straße € 5", "<script>", "Köln"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));

            // Returning false acts as a cancelled dialog, which shows the plain cancel message.
            form.setPrintDialog([](QPrinter &) { return false; });
            form.PrintBtn->click();
            QCOMPARE(ui.texts(Kind::Plain), QStringList{QStringLiteral("Abbruch durch User")});

            // Escape closes, also while the browser has the focus.
            form.WebBrowser1->setFocus();
            // Sent to the browser widget itself, since the form must close even while the browser
            // holds the focus.
            QTest::keyClick(form.WebBrowser1, Qt::Key_Escape);
            closedByEscape = !form.isVisible();
        });
        // Makes Müller current before printing, so the check below shows the current record came
        // back.
        t.moveTo(0);
        commands.Datenbankausdrucken1Click();
        QVERIFY(closedByEscape);
        // Exactly one modal dialog was shown, and it was the print form.
        QCOMPARE(modal.shown, QStringList{QStringLiteral("TPrintForm")});

        // The report stays in the temporary folder; the table is unfiltered
        // and on the record that was current.
        const QString report =
            ws.scripted.folders().temp() + QStringLiteral("/reports/report.html");
        // The report file stays in the reports folder under the scripted temporary folder after
        // the form closes.
        QCOMPARE(form.reportPath(), report);
        QVERIFY(QFile::exists(report));
        QVERIFY(!t.isFiltered());
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Müller"));
        QCOMPARE(ui.texts(Kind::Error), QStringList());
        // The wait depth is back to zero once printing and closing are done.
        QCOMPARE(ui.waitDepth(), 0);
    }
};

// A full application, since the test shows widgets and a web view.
QTEST_MAIN(PrintViewTest)
#include "tst_printview.moc"
