#pragma once

#include "export/DelimitedExport.h"

#include <QObject>
#include <QPointer>

class TAsciiForm;
class TExportWizzard1Form;
class TPrintForm;
class Workspace;

// The export and print commands of the main window: the export chooser and
// the two exports behind it, and the print view. The windows are made once
// and keep their settings.
class ExportCommands : public QObject
{
    Q_OBJECT
public:
    explicit ExportCommands(Workspace &workspace);
    ~ExportCommands() override;

    // "Datensätze exportieren": the chooser, then the chosen export.
    void Datenstzeexportieren1Click();
    // "Datenbank ausdrucken": the print view.
    void Datenbankausdrucken1Click();

    // "Eine Exel Datei herstellen": save dialog, then the grid to a workbook.
    void ExportSpreadsheet();
    // The delimited export window's "OK": the lines, the save dialog, the file.
    void ExportDelimited(const DelimitedExportSettings &settings);

    TExportWizzard1Form *ExportWizzard1Form() const;
    TAsciiForm *AsciiForm() const;
    TPrintForm *PrintForm() const;

private:
    void progress(const QString &what, int done, int total);

    Workspace &m_ws;
    QPointer<TExportWizzard1Form> m_chooser;
    QPointer<TAsciiForm> m_ascii;
    QPointer<TPrintForm> m_print;
};
