/*
 * Creates the four maintenance dialogs once and offers the main window's commands that show them
 * modally. It also finishes a restore that was cut off, and hands the open tables over to an
 * external repair tool. The wizard is built before the duplicates window because that window keeps
 * a reference to it. The destructor deletes the two in the reverse of that order. Restore recovery
 * closes the open database, resumes the restore and reopens the database, then announces the new
 * catalogue through catalogueRestored.
 */
#include "maintenance/MaintenanceCommands.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupForm.h"
#include "maintenance/DeleteAdressesWizardForm.h"
#include "maintenance/MigrationForm.h"
#include "maintenance/SelectiveDuplicateForm.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/UserInterface.h"
#include "util/Paths.h"
#include "util/ShellHelpers.h"

#include <QFileInfo>

const QString MaintenanceCommands::RepairToolKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tabmend_is1");
const QString MaintenanceCommands::RepairToolPage =
    QStringLiteral("https://www.lorvane.de/tabmend");

// Members start in declaration order, m_wizard before m_duplicates, so *m_wizard is already built
// when the duplicates window receives it.
MaintenanceCommands::MaintenanceCommands(Workspace &workspace)
    : m_ws(workspace), m_wizard(new TDeleteAdressesWizardForm(workspace, workspace.dialogParent())),
      m_duplicates(new TSelectiveDuplicateForm(workspace, *m_wizard, workspace.dialogParent())),
      m_migration(new TMigrationForm(workspace, workspace.dialogParent())),
      m_backup(new TBackupForm(workspace, workspace.dialogParent()))
{
    // Passes the backup window's restore notice on, so listeners connect only to this object.
    connect(m_backup, &TBackupForm::catalogueRestored, this,
            &MaintenanceCommands::catalogueRestored);
    FinishInterruptedRestore();
}

// A dialog that has a parent is left for that parent to delete. QPointer reads null for one that
// is already gone.
MaintenanceCommands::~MaintenanceCommands()
{
    // The duplicates window refers to the wizard: it goes first.
    for (QDialog *d :
         std::initializer_list<QDialog *>{m_duplicates, m_wizard, m_migration, m_backup})
        if (d && !d->parent())
            delete d;
}

TSelectiveDuplicateForm *MaintenanceCommands::SelectiveDuplicateForm() const
{
    return m_duplicates;
}

TDeleteAdressesWizardForm *MaintenanceCommands::DeleteAdressesWizardForm() const
{
    return m_wizard;
}

TMigrationForm *MaintenanceCommands::MigrationForm() const
{
    return m_migration;
}

TBackupForm *MaintenanceCommands::BackupForm() const
{
    return m_backup;
}

void MaintenanceCommands::FinishInterruptedRestore()
{
    const QString data = m_ws.folders().dataFolder;
    if (data.isEmpty())
        return;
    if (!RestorePending(data)) {
        ResumeRestore(data, m_ws.folders().programFolder); // drops a half staged set
        return;
    }
    // The descriptor and whether a table was open are taken before CloseTables, because afterwards
    // both are lost and the database could not be reopened as it was.
    MainDatabase &database = m_ws.database();
    const QString descriptor = database.descriptorName();
    const bool wasOpen = database.openTable() != nullptr;
    database.CloseTables();
    QStringList failures;
    ResumeRestore(data, m_ws.folders().programFolder, &failures);
    // The database is reopened only if a table was open before and it has a descriptor name.
    m_ws.run([&] {
        database.ReadCatalogue();
        if (wasOpen && !descriptor.isEmpty())
            database.OpenDatabase(descriptor);
    });
    // Emitted even when failures were collected, because the catalogue was read again in either
    // case.
    emit catalogueRestored();
    if (!failures.isEmpty())
        m_ws.ui().error(QStringLiteral("Die unterbrochene Wiederherstellung konnte nicht "
                                       "abgeschlossen werden:\n") +
                        failures.join(QLatin1Char('\n')));
}

void MaintenanceCommands::SelektivesLschendoppelterDatenstze1Click()
{
    m_ws.execModal(*m_duplicates);
}

void MaintenanceCommands::Datentransfer1Click()
{
    if (!m_ws.requireTable())
        return;
    m_ws.execModal(*m_migration);
}

void MaintenanceCommands::Backup2Click()
{
    m_backup->setMode(TBackupForm::Mode::Backup);
    m_ws.execModal(*m_backup);
}

void MaintenanceCommands::Restore1Click()
{
    m_backup->setMode(TBackupForm::Mode::Restore);
    m_ws.execModal(*m_backup);
}

void MaintenanceCommands::DatenbankWartungReparatur1Click()
{
    if (!m_ws.requireTable())
        return;
    Registry &registry = m_ws.platform().registry;
    // The key is split into its path parts: for "A\\B\\C" the parent becomes "A\\B", and the tool
    // counts as installed when any subkey of it equals "C", ignoring case.
    const QStringList names = RegistryKeyNames(RepairToolKey);
    const QString parent = names.mid(0, names.size() - 1).join(QLatin1Char('\\'));
    bool registered = false;
    for (const QString &key : registry.subKeys(parent))
        registered = registered || key.compare(names.last(), Qt::CaseInsensitive) == 0;
    if (!registered) {
        ShowWebPage(m_ws.platform(), RepairToolPage);
        return;
    }
    // A registered tool without an install location, or without the program file there, ends the
    // command without a message.
    const QString location = registry.value(RepairToolKey, QStringLiteral("InstallLocation"));
    if (location.trimmed().isEmpty())
        return;
    const QString program =
        FindFileNoCase(EnsureTrailingBackslash(location), QStringLiteral("TABMEND.exe"));
    if (!QFileInfo(program).isFile())
        return;
    // The warning comes before the tool starts, so the user is told before the program closes its
    // tables and quits.
    m_ws.ui().plainMessage(QStringLiteral(
        "ACHTUNG! Lorvane muss jetzt beendet und nach der Reparatur gestartet werden!"));
    m_ws.platform().shell.open(program);
    // The tool works on the table files: this program lets go of them first.
    m_ws.database().CloseTables();
    emit quitRequested();
}
