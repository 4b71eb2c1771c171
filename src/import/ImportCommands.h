#pragma once

#include <QObject>
#include <QPointer>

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

private:
    Workspace &m_ws;
    QPointer<TWizardImportForm> m_chooser;
    QPointer<TImportForm> m_import;
};
