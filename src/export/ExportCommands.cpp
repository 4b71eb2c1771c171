/*
 * Runs the main window's export and print commands. Its three windows (the export chooser, the
 * delimited export window and the print view) are made once, with the workspace's dialog parent.
 * Each command first requires a table and shows its windows modally under a ModalWindowRule. The
 * delimited export window calls back into ExportDelimited with its settings. The spreadsheet
 * export checks the format's limits before writing. The delimited export is written to a temporary
 * file before the save dialog opens, then copied to the chosen path.
 */
#include "export/ExportCommands.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "export/AsciiForm.h"
#include "export/ExportError.h"
#include "export/ExportWizzard1Form.h"
#include "export/PrintForm.h"
#include "export/SpreadsheetExport.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The QPointer is null if a parent has already deleted the window. A window that still has a
// parent is left to that parent, so it is never deleted twice.
template <typename T> void deleteUnowned(QPointer<T> &window)
{
    if (window && !window->parent())
        delete window;
}

} // namespace

ExportCommands::ExportCommands(Workspace &workspace)
    : m_ws(workspace), m_chooser(new TExportWizzard1Form(workspace, workspace.dialogParent())),
      m_ascii(new TAsciiForm(
          workspace, [this](const DelimitedExportSettings &s) { ExportDelimited(s); },
          workspace.dialogParent())),
      m_print(new TPrintForm(workspace, workspace.dialogParent()))
{
}

ExportCommands::~ExportCommands()
{
    deleteUnowned(m_chooser);
    deleteUnowned(m_ascii);
    deleteUnowned(m_print);
}

void ExportCommands::Datenstzeexportieren1Click()
{
    // The rule spans the chooser and the window it leads to.
    const ModalWindowRule rule(m_ws.wheelTranslation());
    Table *table = m_ws.requireTable();
    if (!table)
        return;
    // Moves to the first record inside the workspace's command guard, and stops there if that
    // fails.
    if (!m_ws.run([table] { table->first(); }))
        return;
    if (m_ws.execModal(*m_chooser) != QDialog::Accepted)
        return;
    // When the chooser reports no choice, the delimited export is used.
    switch (m_chooser->choice().value_or(TExportWizzard1Form::Choice::Delimited)) {
    case TExportWizzard1Form::Choice::Spreadsheet:
        ExportSpreadsheet();
        break;
    case TExportWizzard1Form::Choice::Delimited:
        // The window's "OK" reaches ExportDelimited through the callback given in the constructor.
        m_ws.execModal(*m_ascii);
        break;
    }
    // Shown after either export, since the walk may have changed the table's filter and position.
    m_ws.showRecordCount();
}

void ExportCommands::Datenbankausdrucken1Click()
{
    const ModalWindowRule rule(m_ws.wheelTranslation());
    if (!m_ws.requireTable())
        return;
    m_ws.execModal(*m_print);
    m_ws.showRecordCount();
}

void ExportCommands::progress(const QString &what, int done, int total)
{
    m_ws.showProgress(QStringLiteral("%1: Datensatz %2 von %3").arg(what).arg(done).arg(total));
}

void ExportCommands::ExportSpreadsheet()
{
    Table *table = m_ws.table();
    if (!table)
        return;
    const QString path = m_ws.ui().saveFileName(
        QStringLiteral("Speichern unter"), QString(),
        QStringLiteral("Excel-Datei|*.xls|Excel-Arbeitsmappe|*.xlsx"), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    // The format follows from the chosen file's name.
    const SpreadsheetFormat format = SpreadsheetFormatFor(path);
    const QList<SheetColumn> columns = SheetColumnsOf(m_ws.gridColumns());
    m_ws.run([&] {
        const StatusCleared cleared(m_ws);
        QString tooLarge;
        {
            const WaitCursor wait(m_ws.ui());
            // The limit check runs before anything is written, so a table too large for the format
            // writes no file.
            tooLarge = SpreadsheetLimitMessage(*table, columns, format);
            if (tooLarge.isEmpty())
                ExportGridToSpreadsheet(*table, columns, path, SpreadsheetSheetName, format,
                                        [this](int done, int total) {
                                            progress(QStringLiteral("Excel-Export"), done, total);
                                        });
        }
        // The message is shown after the WaitCursor's scope has ended, so the normal cursor is
        // back while the user reads it.
        if (!tooLarge.isEmpty())
            m_ws.ui().error(tooLarge);
    });
}

void ExportCommands::ExportDelimited(const DelimitedExportSettings &settings)
{
    Table *table = m_ws.table();
    if (!table)
        return;
    m_ws.run([&] {
        const StatusCleared cleared(m_ws);
        // The lines are all written before the save dialog opens; they go to
        // a file aside as the walk runs, so no table is too large for memory,
        // and that file is copied into place once a name is chosen.
        const QString tempFolder = m_ws.platform().folders.temp();
        // The temporary folder may not exist yet; it is created before the export directory is
        // made inside it.
        QDir().mkpath(tempFolder);
        // Removed with everything in it when this lambda ends, including when the save dialog is
        // cancelled or a step throws.
        const QTemporaryDir aside(QDir(tempFolder).filePath(QStringLiteral("export-XXXXXX")));
        if (!aside.isValid())
            throw ExportError(WriteFailureMessage(tempFolder, aside.errorString()));
        const QString built = aside.filePath(QStringLiteral("Export.csv"));
        DelimitedExportResult file;
        {
            const WaitCursor wait(m_ws.ui());
            const MainDatabase &db = m_ws.database();
            // Missing or unreadable widths throw before any walking starts.
            const QList<int> widths = ReadColumnWidths(
                DefinitionFilePath(db.dataFolder(), db.tableName()), table->fieldCount());
            file =
                WriteDelimitedExport(*table, widths, settings, built, [this](int done, int total) {
                    progress(QStringLiteral("Export"), done, total);
                });
        }
        // Shown before the save dialog, because the walk has already given the table back
        // unfiltered.
        m_ws.showRecordCount();
        const QString path = m_ws.ui().saveFileName(
            QStringLiteral("Speichern unter"), QString(),
            QStringLiteral("Trennzeichen getrennte Datei|*.csv"), QStringLiteral("csv"));
        // Cancelling the dialog discards the built file along with the temporary folder.
        if (path.isEmpty())
            return;
        {
            const WaitCursor wait(m_ws.ui());
            // The chosen file is replaced whole or not at all, so a failed copy leaves it as it
            // was.
            CopyIntoPlace(built, path);
        }
        // The notice comes only after a successful copy, with singular wording for exactly one
        // value and the count for more.
        if (file.lossyValues > 0)
            m_ws.ui().information(
                QStringLiteral("%1 Zeichen, die eine Windows-Textdatei nicht darstellen kann; sie "
                               "wurden in „%2“ durch „?“ ersetzt.")
                    .arg(file.lossyValues == 1
                             ? QStringLiteral("Ein Wert enthält")
                             : QStringLiteral("%1 Werte enthalten").arg(file.lossyValues),
                         path));
    });
}

TExportWizzard1Form *ExportCommands::ExportWizzard1Form() const
{
    return m_chooser;
}

TAsciiForm *ExportCommands::AsciiForm() const
{
    return m_ascii;
}

TPrintForm *ExportCommands::PrintForm() const
{
    return m_print;
}
