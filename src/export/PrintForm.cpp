/*
 * Shows the open table's report in an embedded browser and prints it. A non-spontaneous show
 * writes the report file into the temporary folder and loads it. m_shown turns true only when a
 * load ends successfully on that very file. Printing runs the print dialog, then either hands the
 * page to the printer or, for a PDF target file, has the page render its own PDF and writes it
 * into place. m_printing blocks regeneration and further prints until printingEnded runs. The
 * check box regenerates the report with only the marked records.
 */
#include "export/PrintForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "export/ExportError.h"
#include "export/ExportSupport.h"
#include "export/PrintReport.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

TPrintForm::TPrintForm(Workspace &workspace, QWidget *parent) : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TPrintForm"));
    setWindowTitle(QStringLiteral("Printview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    PrintBtn = new QPushButton(QStringLiteral("Drucken"), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    // With auto-default off the button does not become the default button when it takes focus, so
    // Enter in the dialog does not start a print.
    PrintBtn->setAutoDefault(false);
    OnlyMarkedCheckBox = new QCheckBox(QStringLiteral("nur markierte Daten"), this);
    OnlyMarkedCheckBox->setObjectName(QStringLiteral("OnlyMarkedCheckBox"));
    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(OnlyMarkedCheckBox, &QCheckBox::clicked, this, [this] { UpdateView(); });
    // Also while the browser has the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    auto *bar = new QHBoxLayout;
    bar->addWidget(PrintBtn);
    bar->addSpacing(12);
    bar->addWidget(OnlyMarkedCheckBox);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addStretch(1); // the browser takes this place when it is made
}

TPrintForm::~TPrintForm() = default;

QString TPrintForm::reportPath() const
{
    return ReportPath(m_ws.platform().folders.temp());
}

void TPrintForm::setVisible(bool visible)
{
    if (visible) {
        setWindowState(windowState() | Qt::WindowMaximized);
        // The browser's first showing makes Qt create the window anew for
        // its graphics, and the window manager then drops the maximized
        // state once; it is asked for again (changeEvent).
        m_keepMaximized = !WebBrowser1;
        makeBrowser();
    }
    QDialog::setVisible(visible);
}

void TPrintForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The flag is cleared here, so only the first loss of the maximized state is undone; a later
    // un-maximize by the user stays.
    if (event->type() == QEvent::WindowStateChange && m_keepMaximized && isVisible() &&
        !(windowState() & Qt::WindowMaximized)) {
        m_keepMaximized = false;
        // Queued with a zero timeout, so the state is asked for again after this state change has
        // been handled, not from inside it.
        QTimer::singleShot(0, this,
                           [this] { setWindowState(windowState() | Qt::WindowMaximized); });
    }
}

void TPrintForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show by the application regenerates the report.
    if (!event->spontaneous())
        FormShow();
}

void TPrintForm::FormShow()
{
    // The report folder may not exist yet under the temporary folder; mkpath succeeds without
    // change when it does.
    QDir().mkpath(ReportFolder(m_ws.platform().folders.temp()));
    UpdateView();
}

void TPrintForm::makeBrowser()
{
    // Made once; each later showing and each UpdateView returns here.
    if (WebBrowser1)
        return;
#ifdef Q_OS_UNIX
    // The browser's sandbox refuses to run as root; there it runs without.
    // The report holds no script and escapes every value.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The last layout item is the stretch added by the constructor; taking it out and deleting it
    // lets the browser take its place with the same stretch factor.
    delete layout->takeAt(layout->count() - 1); // the stretch
    layout->addWidget(WebBrowser1, 1);
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A failed load, or one that ends on another URL, leaves m_shown false, and printing is
        // refused.
        m_shown = ok && WebBrowser1->url() == QUrl::fromLocalFile(reportPath());
        emit reportLoaded(m_shown);
    });
    connect(WebBrowser1, &QWebEngineView::printFinished, this,
            [this](bool ok) { printingEnded(ok); });
}

void TPrintForm::printingEnded(bool ok, bool failureShown)
{
    // Flags and controls are reset before the message and the signal, so a handler of printed()
    // can start another print.
    m_printing = false;
    PrintBtn->setEnabled(true);
    OnlyMarkedCheckBox->setEnabled(true);
    if (!ok && !failureShown)
        m_ws.ui().plainMessage(QStringLiteral("Fehler!!!"));
    emit printed(ok);
}

void TPrintForm::UpdateView()
{
    if (m_printing)
        return; // the job prints what is shown; the check box waits for it
    makeBrowser();
    // Cleared before regenerating, so printing is refused until the new report has loaded.
    m_shown = false;
    // A report that cannot be deleted is overwritten as a whole anyway.
    QFile::remove(reportPath());
    // On failure the browser is emptied, so no older report stays on screen to be printed.
    if (GenerateHTML())
        WebBrowser1->load(QUrl::fromLocalFile(reportPath()));
    else
        WebBrowser1->setHtml(QString());
}

bool TPrintForm::GenerateHTML()
{
    Table *table = m_ws.table();
    if (!table)
        return false;
    const QString title = QStringLiteral("Geöffnete Datenbank: ") + m_ws.database().displayName();
    // The report is written inside m_ws.run, whose result is returned; the status and wait-cursor
    // guards last for the whole write.
    return m_ws.run([&] {
        const StatusCleared cleared(m_ws);
        const WaitCursor wait(m_ws.ui());
        ReportOptions options{title, OnlyMarkedCheckBox->isChecked(), QDateTime::currentDateTime()};
        GenerateReport(*table, reportPath(), options, [this](int done, int total) {
            m_ws.showProgress(
                QStringLiteral("Druckansicht: Datensatz %1 von %2").arg(done).arg(total));
        });
        m_ws.showRecordCount();
    });
}

void TPrintForm::PrintBtnClick()
{
    PrintWebBrowser();
}

bool TPrintForm::runPrintDialog(QPrinter &printer)
{
    // A dialog set through setPrintDialog replaces QPrintDialog.
    if (m_printDialog)
        return m_printDialog(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    return dialog.exec() == QDialog::Accepted;
}

void TPrintForm::PrintWebBrowser()
{
    // Printing needs a browser showing the current report and no job in progress.
    if (!WebBrowser1 || !m_shown || m_printing) {
        m_ws.ui().plainMessage(QStringLiteral("Drucken nicht möglich"));
        return;
    }
    // A new printer for each job; the previous one is released here, and its job has ended because
    // m_printing was false.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The table is wide; the dialog lets the user turn it back.
    m_printer->setPageOrientation(QPageLayout::Landscape);
    m_printer->setDocName(windowTitle());
    if (!runPrintDialog(*m_printer)) {
        m_ws.ui().plainMessage(QStringLiteral("Abbruch durch User"));
        return;
    }
    // Until printingEnded, UpdateView returns early and both controls are disabled, so the shown
    // page cannot change during the job.
    m_printing = true;
    PrintBtn->setEnabled(false);
    OnlyMarkedCheckBox->setEnabled(false);
    // Printer output, or PDF output without a file name, goes through the view's print(), which
    // ends in printFinished.
    if (m_printer->outputFormat() != QPrinter::PdfFormat || m_printer->outputFileName().isEmpty()) {
        WebBrowser1->print(m_printer.get());
        return;
    }
    // Printed to a file: the browser's own PDF keeps the text, where
    // printing through the printer would put page pictures into the file.
    const QString file = m_printer->outputFileName();
    // The PDF callback may run after the dialog is destroyed; the QPointer is then null and the
    // result is dropped.
    QPointer<TPrintForm> self(this);
    WebBrowser1->page()->printToPdf(
        [self, file](const QByteArray &pdf) {
            if (!self)
                return;
            // An empty result is taken as a failed PDF rendering.
            if (pdf.isEmpty()) {
                self->printingEnded(false);
                return;
            }
            // An ExportError from opening, writing or committing is shown once; failureShown then
            // stops printingEnded from adding its general message.
            try {
                ReplacedFile out(file);
                out.open();
                out.write(pdf);
                out.commit();
            } catch (const ExportError &e) {
                self->m_ws.ui().error(e.message());
                self->printingEnded(false, true);
                return;
            }
            self->printingEnded(true);
        },
        m_printer->pageLayout(), m_printer->pageRanges());
}
