#pragma once

#include <QObject>
#include <QPointer>

class TNewDatabaseForm;
class TSelectDatabaseForm;
class Workspace;

// The database commands of the main window: the chooser in open and delete
// mode, and creating a database. The windows are made on first use and
// live until the program ends.
class DatabaseCommands : public QObject
{
    Q_OBJECT
public:
    explicit DatabaseCommands(Workspace &workspace);
    ~DatabaseCommands() override;

    // "Datenbank öffnen" (F12): opens the chosen database and remembers it.
    void OpenModeClick();
    // "Datenbank löschen": the deleting happens inside the chooser.
    void Datenbanklschen2Click();

    // "Neue frei definierbare Datenbank erzeugen": writes the database the
    // window describes, lists it in the catalogue and opens it.
    void NeueDatenbankerzeugen1Click();

    TSelectDatabaseForm *SelectDatabaseForm() const;
    // Made on first use.
    TNewDatabaseForm &NewDatabaseForm();

signals:
    // A database was created and opened; the catalogue has a line more.
    void databaseCreated();

private:
    TSelectDatabaseForm &chooser();

    Workspace &m_ws;
    QPointer<TSelectDatabaseForm> m_chooser;
    QPointer<TNewDatabaseForm> m_newDatabase;
};
