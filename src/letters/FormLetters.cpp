/*
 * Runs the form-letter commands: a handler shows one of five wizard windows modally through the
 * workspace, then writes the merge data file and hands a document, address or program to the
 * platform shell. The handlers that need data ask the workspace for the table first and end
 * quietly without one. The wizard windows are built once in the constructor and reused by every
 * command. StartFromTemplate and OpenOwnLetter both write the merge file before asking for a
 * document, and neither opens one if writing failed.
 */
#include "letters/FormLetters.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "letters/GrussformelForm.h"
#include "letters/MailquestionsForm.h"
#include "letters/MergeDataFile.h"
#include "letters/NoSendoraForm.h"
#include "letters/OpenOrNewForm.h"
#include "letters/SerialMail.h"
#include "letters/VorlageWizzard.h"
#include "platform/Shell.h"
#include "platform/UserInterface.h"
#include "util/LineFile.h"
#include "util/ShellHelpers.h"
#include "util/TextCase.h"

#include <QDir>
#include <QUrl>

FormLetters::FormLetters(Workspace &workspace) : m_ws(workspace)
{
    Platform &p = m_ws.platform();
    QWidget *parent = m_ws.dialogParent();
    const QString picture = m_ws.wizardPicturePath();
    const QString help = m_ws.helpPagePath();
    // The mail questions window reads the count through this lambda, so it shows the value
    // MailBitBtnClick stored just before showing it, not a count taken at construction.
    m_mailquestions = new TMailquestionsForm(
        p, picture, help, [this] { return m_markedCount; }, parent);
    m_openOrNew = new TOpenOrNewForm(p, picture, help, parent);
    m_grussformel = new TGrussformelForm(p, m_ws.folders().programFolder, help, parent);
    m_noSendora = new TNoSendoraForm(p, m_ws.profile().serialMailPage, parent);
    m_vorlageWizzard = new TVorlageWizzard(p, picture, help, parent);
}

FormLetters::~FormLetters()
{
    // Windows with a parent go with it; without one they are ours.
    const QList<QDialog *> windows = {m_mailquestions, m_openOrNew, m_grussformel, m_noSendora,
                                      m_vorlageWizzard};
    for (QDialog *window : windows) {
        if (window && !window->parent())
            delete window;
    }
}

TGrussformelForm *FormLetters::GrussformelForm() const
{
    return m_grussformel;
}

TOpenOrNewForm *FormLetters::OpenOrNewForm() const
{
    return m_openOrNew;
}

TMailquestionsForm *FormLetters::MailquestionsForm() const
{
    return m_mailquestions;
}

TVorlageWizzard *FormLetters::VorlageWizzard() const
{
    return m_vorlageWizzard;
}

TNoSendoraForm *FormLetters::NoSendoraForm() const
{
    return m_noSendora;
}

QString FormLetters::mergeFilePath() const
{
    return MergeDataFilePath(m_ws.platform().folders);
}

int FormLetters::showModal(QDialog &dialog)
{
    return m_ws.execModal(dialog);
}

void FormLetters::MailBitBtnClick()
{
    // The rule spans the file dialogs the wizards lead to.
    const ModalWindowRule rule(m_ws.wheelTranslation());
    Table *table = m_ws.requireTable();
    if (!table)
        return;
    {
        // The wait cursor lasts only for the count and is gone before any message or window
        // appears.
        WaitCursor wait(m_ws.ui());
        m_markedCount = CountMarkedRecords(*table);
    }
    // With nothing marked, the mail questions window is never shown.
    if (m_markedCount == 0) {
        m_ws.ui().information(
            QStringLiteral("Keine Datensätze zum versenden markiert! \rKlicken Sie doppelt auf "
                           "die Spalte \"Selected\" um Datensätze zu markieren!"));
        return;
    }
    // Only an accepted mail questions window goes on to choose an existing letter.
    if (showModal(*m_mailquestions) == QDialog::Accepted)
        OpenOwnLetter();
}

void FormLetters::VorlageerstellenBitBtnClick()
{
    const ModalWindowRule rule(m_ws.wheelTranslation());
    if (!m_ws.requireTable())
        return;
    if (showModal(*m_openOrNew) != QDialog::Accepted)
        return;
    const std::optional<TOpenOrNewForm::Choice> choice = m_openOrNew->choice();
    // A window accepted with nothing checked ends the command.
    if (!choice)
        return;
    // Letter, label and envelope start a new template of that kind; Own maps to no kind and opens
    // an existing letter instead.
    if (const std::optional<TemplateKind> kind = TOpenOrNewForm::templateKind(*choice))
        StartFromTemplate(*kind);
    else
        OpenOwnLetter();
}

void FormLetters::Grussormel1Click()
{
    showModal(*m_grussformel);
}

bool FormLetters::WriteMergeDataFile()
{
    Table *table = m_ws.requireTable();
    // False without a table, or when the shared writer failed; the writer has already shown its
    // own error by then.
    if (!table)
        return false;
    return ::WriteMergeDataFile(*table, m_ws.database().fieldDefinitionLines(),
                                m_ws.folders().programFolder, mergeFilePath(), m_ws.ui());
}

void FormLetters::OpenDocument(const QString &path)
{
    // The shell opens the file with the program registered for it; a false return gives this one
    // message.
    if (!m_ws.platform().shell.open(path))
        m_ws.ui().plainMessage(QStringLiteral("Unable to start Word!"));
}

void FormLetters::StartFromTemplate(TemplateKind kind)
{
    const bool written = WriteMergeDataFile();
    const QString filter = TemplateFilter(kind);
    // When writing fails, the command ends after the writer's message and the template wizard is
    // never shown.
    if (!written)
        return;
    if (showModal(*m_vorlageWizzard) != QDialog::Accepted)
        return;
    const QString path = m_ws.ui().openFileName(QStringLiteral("Vorlage öffnen"),
                                                m_ws.folders().lettersFolder, filter);
    if (!path.isEmpty())
        OpenDocument(path);
}

void FormLetters::OpenOwnLetter()
{
    // Writing comes first, but its result is checked only after the catalogue and letters-folder
    // checks, so their messages can follow a writer's error.
    const bool written = WriteMergeDataFile();

    const QString catalogue = TemplateCataloguePath(m_ws.folders().lettersFolder);
    bool read = false;
    const QStringList templates = ReadLineFile(catalogue, &read);
    // Only an unreadable catalogue stops here; a readable but empty list goes on.
    if (!read) {
        m_ws.ui().error(QStringLiteral("Die Vorlagenliste „%1“ kann nicht gelesen werden.")
                            .arg(QDir::toNativeSeparators(catalogue)));
        return;
    }

    // The templates come back as read-only ".doc" files however this ends.
    const HiddenTemplates hidden(m_ws.folders().lettersFolder, templates);
    // This check and the file dialog below both run while hidden is alive.
    if (!HasWordDocuments(m_ws.folders().lettersFolder)) {
        m_ws.ui().information(QStringLiteral(
            "Keine Serienbriefe gefunden! Bitte schreiben Sie zuerst einen Serienbrief!"));
        return;
    }
    if (!written)
        return;
    const QString path = m_ws.ui().openFileName(QStringLiteral("Serienbrief öffnen"),
                                                m_ws.folders().lettersFolder, OwnDocumentsFilter());
    if (!path.isEmpty())
        OpenDocument(path);
}

void FormLetters::OutlookEMailBitBtnClick()
{
    Table *table = m_ws.requireTable();
    if (!table)
        return;
    // Encoded, so that a stored value cannot add "?attach=…", headers or a
    // body to the message; "," and ";" still separate several recipients.
    const QString address =
        QStringLiteral("mailto:") +
        QString::fromLatin1(QUrl::toPercentEncoding(
            AsciiLower(table->fieldByName(QStringLiteral("Mail")).asString()), "@!$'*+-._~,;"));
    if (!m_ws.platform().shell.open(address))
        m_ws.ui().plainMessage(QStringLiteral(
            "Unable to start mail client. Make sure you have it properly set-up on your system."));
}

void FormLetters::SerienmailBitBtnClick()
{
    const QString program = FindSerialMailProgram(m_ws.platform().registry);
    // An empty path means no serial mail program was found.
    if (program.isEmpty()) {
        // Accepting the window opens the profile's serial mail page; cancelling ends the command.
        if (m_ws.execKeepingWheel(*m_noSendora) == QDialog::Accepted)
            ShowWebPage(m_ws.platform(), m_ws.profile().serialMailPage);
        return;
    }
    if (!m_ws.platform().shell.open(program))
        m_ws.ui().plainMessage(QStringLiteral(
            "Unable to start program! Make sure you have it properly set-up on your system!"));
}
