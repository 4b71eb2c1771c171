/*
 * Runs the main window's database commands. Each command shows its window modally through the
 * workspace, then hands the result to the workspace's MainDatabase inside m_ws.run. The chooser
 * and the new-database window are made on first use and held in QPointers, so the destructor sees
 * null for a window that was already destroyed elsewhere.
 */
#include "catalogue/DatabaseCommands.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/NewDatabase.h"
#include "catalogue/NewDatabaseForm.h"
#include "catalogue/SelectDatabaseForm.h"
#include "platform/UserInterface.h"
#include "util/Words.h"

DatabaseCommands::DatabaseCommands(Workspace &workspace) : m_ws(workspace) {}

DatabaseCommands::~DatabaseCommands()
{
    // A window that still has a parent is left for that parent to delete; only a parentless one is
    // deleted here.
    if (m_chooser && !m_chooser->parent())
        delete m_chooser;
    if (m_newDatabase && !m_newDatabase->parent())
        delete m_newDatabase;
}

TSelectDatabaseForm &DatabaseCommands::chooser()
{
    // One chooser serves both open and delete mode; only its mode is switched before each showing.
    if (!m_chooser)
        m_chooser = new TSelectDatabaseForm(m_ws, m_ws.dialogParent());
    return *m_chooser;
}

void DatabaseCommands::OpenModeClick()
{
    TSelectDatabaseForm &select = chooser();
    select.setMode(TSelectDatabaseForm::Mode::Open);
    // A cancelled chooser opens nothing and writes nothing.
    if (m_ws.execModal(select) != QDialog::Accepted || select.chosenName().isEmpty())
        return;
    // The name is remembered before opening, so it stays remembered even when OpenDatabase reports
    // a missing or damaged descriptor and keeps the old database open.
    m_ws.run([&] {
        m_ws.database().WriteLastOpened(select.chosenName());
        m_ws.database().OpenDatabase(select.chosenName());
    });
}

void DatabaseCommands::Datenbanklschen2Click()
{
    TSelectDatabaseForm &select = chooser();
    select.setMode(TSelectDatabaseForm::Mode::Delete);
    // The chooser's result is not looked at here.
    m_ws.execModal(select);
}

TNewDatabaseForm &DatabaseCommands::NewDatabaseForm()
{
    if (!m_newDatabase)
        m_newDatabase = new TNewDatabaseForm(m_ws, m_ws.dialogParent());
    return *m_newDatabase;
}

void DatabaseCommands::NeueDatenbankerzeugen1Click()
{
    TNewDatabaseForm &form = NewDatabaseForm();
    // The wheel translation stays on while this window is up ...
    if (m_ws.execKeepingWheel(form) != QDialog::Accepted)
        return;
    // ... and is off while the database is written and opened.
    const ModalWindowRule wheelOff(m_ws.wheelTranslation());
    MainDatabase &db = m_ws.database();
    m_ws.run([&] {
        QString error;
        // On failure the error is shown and nothing is re-read or opened.
        if (!WriteNewDatabase(db.programFolder(), db.dataFolder(), form.DisplayName, form.TableName,
                              form.FieldLines(), &error)) {
            m_ws.ui().error(error);
            return;
        }
        // The catalogue is read again and its last line is taken as the new database's line; field
        // 3 of that line is the descriptor name. An empty catalogue gives an empty name, which
        // WriteLastOpened skips and OpenDatabase treats as "keep what is open".
        db.ReadCatalogue();
        m_ws.ui().information(QStringLiteral("Datenbank wurde erzeugt!"));
        const QStringList &lines = db.catalogueLines();
        const QString descriptor = lines.isEmpty() ? QString() : FieldAt(lines.last(), 3);
        db.WriteLastOpened(descriptor);
        db.OpenDatabase(descriptor);
        emit databaseCreated();
    });
}

TSelectDatabaseForm *DatabaseCommands::SelectDatabaseForm() const
{
    return m_chooser;
}
