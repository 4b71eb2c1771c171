#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;
class QPushButton;
class QWebEngineView;
class Workspace;

// The print view "Printview": the report of the open table in an embedded
// browser, printed through the platform's print dialog. The browser is made
// at the first showing, so a run that never prints starts no browser. Qt
// WebEngine prints no page header or footer lines, so there is nothing to
// switch off and restore around printing.
class TPrintForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintForm(Workspace &workspace, QWidget *parent = nullptr);
    ~TPrintForm() override;

    QPushButton *PrintBtn = nullptr;
    QCheckBox *OnlyMarkedCheckBox = nullptr;
    // Null until the window is first shown.
    QWebEngineView *WebBrowser1 = nullptr;

    // Temporary folder + "reports/report.html".
    QString reportPath() const;
    // Whether the browser shows the report.
    bool reportShown() const { return m_shown; }

    // Asks how to print: the platform's print dialog unless replaced (tests
    // choose a PDF file instead); false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter &)>;
    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }

    // Regenerates the report and shows it.
    void UpdateView();
    // Writes the report file from the open table; false (after the
    // message) when that failed.
    bool GenerateHTML();
    void PrintBtnClick();

    // Shown maximized, the browser made before the window first appears.
    void setVisible(bool visible) override;

signals:
    // The browser finished loading the report (or failed to).
    void reportLoaded(bool ok);
    // A print job ended.
    void printed(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
    void PrintWebBrowser();
    void makeBrowser();
    // failureShown: the failure was told already (a file that could not be written).
    void printingEnded(bool ok, bool failureShown = false);
    bool runPrintDialog(QPrinter &printer);

    Workspace &m_ws;
    PrintDialog m_printDialog;
    std::unique_ptr<QPrinter> m_printer; // lives until the job has ended
    bool m_shown = false;
    bool m_printing = false;
    bool m_keepMaximized = false;
};
