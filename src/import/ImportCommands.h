#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class ContactImports;
class TImportForm;
class TWizardImportForm;
class Workspace;

// The import command of the main window: the source chooser and the window
// it leads to. Both windows are made once and keep their settings.
class ImportCommands : public QObject
{
    Q_OBJECT
public:
    explicit ImportCommands(Workspace &workspace);
    ~ImportCommands() override;

    // "Datensätze importieren" / "Adressen importieren".
    void ImportDelimiterDatei1Click();

    TWizardImportForm *WizardImportForm() const;
    TImportForm *ImportForm() const;
    // The Outlook, address book and Windows Mail windows.
    ContactImports &Contacts() const { return *m_contacts; }

private:
    Workspace &m_ws;
    QPointer<TWizardImportForm> m_chooser;
    QPointer<TImportForm> m_import;
    std::unique_ptr<ContactImports> m_contacts;
};
