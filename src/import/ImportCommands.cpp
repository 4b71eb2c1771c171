/*
 * The main window's import command. It makes the source chooser and the import window once, both
 * with the workspace's dialog parent, and owns the contact import windows.
 * ImportDelimiterDatei1Click needs an open table, shows the chooser modally and then opens the
 * window for the chosen source.
 */
#include "import/ImportCommands.h"

#include "app/Workspace.h"
#include "contacts/ContactImports.h"
#include "import/ImportForm.h"
#include "import/WizardImportForm.h"

ImportCommands::ImportCommands(Workspace &workspace)
    : m_ws(workspace), m_chooser(new TWizardImportForm(workspace, workspace.dialogParent())),
      m_import(new TImportForm(workspace, workspace.dialogParent())),
      m_contacts(std::make_unique<ContactImports>(workspace))
{
}

ImportCommands::~ImportCommands()
{
    // The QPointer members turn null when Qt has already deleted a window with its parent; only a
    // window left without a parent is deleted here, so no window is deleted twice.
    if (m_chooser && !m_chooser->parent())
        delete m_chooser;
    if (m_import && !m_import->parent())
        delete m_import;
}

void ImportCommands::ImportDelimiterDatei1Click()
{
    // The rule spans the chooser and the window it leads to.
    const ModalWindowRule rule(m_ws.wheelTranslation());
    if (!m_ws.requireTable())
        return;
    // A cancelled chooser ends the command without refreshing the record count.
    if (m_ws.execModal(*m_chooser) != QDialog::Accepted)
        return;
    // An accepted chooser can still report no choice, and then nothing is opened.
    const std::optional<TWizardImportForm::Choice> choice = m_chooser->choice();
    if (!choice)
        return;
    switch (*choice) {
    case TWizardImportForm::Choice::Database:
        m_ws.execModal(*m_import);
        break;
    case TWizardImportForm::Choice::WindowsMail:
        m_contacts->ShowWindowsMailImport();
        break;
    case TWizardImportForm::Choice::AddressBook:
        m_contacts->ShowAddressBookImport();
        break;
    case TWizardImportForm::Choice::Outlook:
        m_contacts->ShowOutlookImport();
        break;
    }
    // Runs after every chosen source, even when the opened window was cancelled.
    m_ws.showRecordCount();
}

TWizardImportForm *ImportCommands::WizardImportForm() const
{
    return m_chooser;
}

TImportForm *ImportCommands::ImportForm() const
{
    return m_import;
}
