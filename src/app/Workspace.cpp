/*
 * Holds the state that every command works with: the platform services, the product profile and
 * the folders, plus the database, view and status controls handed in later through setDatabase and
 * setStatusBar. Each method that uses those later pointers checks them for null first, so it also
 * works before a database is open or a status bar exists. run is the guard around a command: it
 * turns a thrown UserError or std::exception into an error message and reports success as a bool.
 */
#include "app/Workspace.h"

#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "platform/UserInterface.h"
#include "util/ShellHelpers.h"
#include "view/DBGrid.h"
#include "view/DatabaseView.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <exception>

Workspace::Workspace(Platform platform, ProductProfile profile, AppFolders folders)
    : m_platform(platform), m_profile(std::move(profile)), m_folders(std::move(folders))
{
}

// The pointers are kept as given; passing null makes table(), gridColumns() and showRecordCount()
// behave as if no database were open.
void Workspace::setDatabase(MainDatabase *database, DatabaseView *view)
{
    m_database = database;
    m_view = view;
}

void Workspace::setStatusBar(QLabel *statusText, QWidget *statusBar)
{
    m_statusText = statusText;
    m_statusBar = statusBar;
}

QList<GridColumn> Workspace::gridColumns() const
{
    return m_view ? m_view->columns() : QList<GridColumn>();
}

Table *Workspace::table() const
{
    return m_database ? m_database->openTable() : nullptr;
}

// Returns null after telling the user to open a database first, so callers only have to check the
// result.
Table *Workspace::requireTable()
{
    Table *t = table();
    if (!t)
        ui().information(QStringLiteral("Zuerst Datenbank öffnen!"));
    return t;
}

void Workspace::setStatusText(const QString &text)
{
    if (m_statusText)
        m_statusText->setText(text);
}

QString Workspace::statusText() const
{
    return m_statusText ? m_statusText->text() : QString();
}

void Workspace::showProgress(const QString &text)
{
    setStatusText(text);
    // A walk keeps the event loop from painting; paint here, but not more
    // often than the eye can follow, so a long walk is not slowed down.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Calls 10 ms apart only set the text, and the second one is not painted; an empty text is
    // always painted, so clearing the progress shows at once.
    if (m_statusBar && (text.isEmpty() || now - m_lastProgressPaint >= 40)) {
        m_lastProgressPaint = now;
        m_statusBar->repaint();
    }
}

// The count comes from the database; the signal is sent even when there is no view to show it in.
void Workspace::showRecordCount()
{
    if (!m_database)
        return;
    const int count = m_database->recordCount();
    if (m_view)
        m_view->ShowRecordCount(count);
    emit recordCountShown(count);
}

int Workspace::execModal(QDialog &dialog)
{
    // The rule exists only while this call runs, so it covers exactly the dialog's run.
    const ModalWindowRule rule(m_wheel);
    return execKeepingWheel(dialog);
}

int Workspace::execKeepingWheel(QDialog &dialog)
{
    // When a modal runner is set, it replaces dialog.exec() and its result is passed on unchanged.
    return m_modalRunner ? m_modalRunner(dialog) : dialog.exec();
}

QString Workspace::helpPagePath() const
{
    return m_folders.helpFolder + m_profile.helpPage;
}

QString Workspace::helpPagePath(const QString &page) const
{
    return m_folders.helpFolder + page;
}

QString Workspace::wizardPicturePath() const
{
    return m_folders.pictureFolder + m_profile.wizardPicture;
}

void Workspace::openHelpPage(const QString &page)
{
    ShowHelpPage(m_platform, helpPagePath(page));
}

void Workspace::openMainHelp()
{
    // The help menu falls back to the browser where the shell cannot open the page.
    if (!OpenLocalPage(m_platform.shell, m_platform.registry, helpPagePath()))
        m_platform.ui.plainMessage(BrowserFailureText());
}

// True only when the command returns normally; exceptions of other types propagate to the caller.
bool Workspace::run(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const UserError &e) {
        ui().error(e.message());
    } catch (const std::exception &e) {
        ui().error(QString::fromUtf8(e.what()));
    }
    return false;
}
