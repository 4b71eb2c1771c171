/*
 * Asks the first question of the import wizard with four choices. choice() maps the checked button
 * to a Choice, and WeiterBitBtnClick closes the window only when one is checked, so choice() has a
 * value after acceptance.
 */
#include "import/WizardImportForm.h"

#include "app/Workspace.h"
#include "platform/UserInterface.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TWizardImportForm::TWizardImportForm(Workspace &workspace, QWidget *parent)
    : WizardForm(workspace.platform(), workspace.wizardPicturePath(), workspace.helpPagePath(),
                 parent)
{
    setObjectName(QStringLiteral("TWizardImportForm"));
    setWindowTitle(QStringLiteral("Import"));
    HeadingLabel->setText(QStringLiteral("Was wollen Sie tun?"));

    OtherRadioButton = addChoice("OtherRadioButton", QStringLiteral("Eine Datenbank importieren"));
    WindowsMailRadioButton =
        addChoice("WindowsMailRadioButton", QStringLiteral("Windows Mail Kontakte importieren"));
    OutlookRadioButton =
        addChoice("OutlookRadioButton", QStringLiteral("Outlook Express Adressbuch importieren"));
    OutlookButton =
        addChoice("OutlookButton", QStringLiteral("Outlook Kontakte Order importieren"));

    // Decided once, as the window is made. Every source exists on this
    // platform (Windows Live Mail does not, so there is no second caption);
    // only the Outlook session decides.
    OutlookButton->setEnabled(workspace.outlookSessionStarted());
}

std::optional<TWizardImportForm::Choice> TWizardImportForm::choice() const
{
    // Tested in a fixed order; the first checked button decides, and none checked gives nullopt.
    if (OtherRadioButton->isChecked())
        return Choice::Database;
    if (WindowsMailRadioButton->isChecked())
        return Choice::WindowsMail;
    if (OutlookRadioButton->isChecked())
        return Choice::AddressBook;
    if (OutlookButton->isChecked())
        return Choice::Outlook;
    return std::nullopt;
}

void TWizardImportForm::WeiterBitBtnClick()
{
    // Without a choice the message is shown and the window stays open.
    if (!choice()) {
        m_platform.ui.information(QStringLiteral("Bitte zuerst eine Auswahl treffen!"));
        return;
    }
    accept();
}
