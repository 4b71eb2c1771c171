#pragma once

#include <QObject>
#include <QPointer>

class TBackupForm;
class TDeleteAdressesWizardForm;
class TMigrationForm;
class TSelectiveDuplicateForm;
class Workspace;

// The data maintenance commands of the main window: duplicates, transfer
// between databases, backup and restore, and the hand-off to the table
// repair tool. The windows are made once and keep their settings.
class MaintenanceCommands : public QObject
{
    Q_OBJECT
public:
    explicit MaintenanceCommands(Workspace &workspace);
    ~MaintenanceCommands() override;

    // "Selektives Löschen doppelter Datensätze".
    void SelektivesLschendoppelterDatenstze1Click();
    // "Datentransfer zwischen den Datenbanken".
    void Datentransfer1Click();
    // "Datenbank(en) sichern" / "Datenbank(en) wiederherstellen".
    void Backup2Click();
    void Restore1Click();
    // "Datenbank Wartung/Reparatur".
    void DatenbankWartungReparatur1Click();

    // A restore that a killed process left half renamed is finished (the
    // open database is closed and opened again around it).
    void FinishInterruptedRestore();

    TSelectiveDuplicateForm *SelectiveDuplicateForm() const;
    TDeleteAdressesWizardForm *DeleteAdressesWizardForm() const;
    TMigrationForm *MigrationForm() const;
    TBackupForm *BackupForm() const;

    // The registry key of the repair tool and the page opened without it.
    static const QString RepairToolKey;
    static const QString RepairToolPage;

signals:
    // A restore read the catalogue again.
    void catalogueRestored();
    // The repair tool was started: the program is to end now.
    void quitRequested();

private:
    Workspace &m_ws;
    QPointer<TDeleteAdressesWizardForm> m_wizard;
    QPointer<TSelectiveDuplicateForm> m_duplicates;
    QPointer<TMigrationForm> m_migration;
    QPointer<TBackupForm> m_backup;
};
