/*
 * A wizard page asking whether to export to a spreadsheet or to another database type, with one
 * radio button for each. choice() maps the checked button to a Choice value. The continue handler
 * closes the page with accept() only when a choice exists; otherwise it shows a hint and the page
 * stays open.
 */
#include "export/ExportWizzard1Form.h"

#include "app/Workspace.h"
#include "platform/UserInterface.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TExportWizzard1Form::TExportWizzard1Form(Workspace &workspace, QWidget *parent)
    : WizardForm(workspace.platform(), workspace.wizardPicturePath(), workspace.helpPagePath(),
                 parent)
{
    setObjectName(QStringLiteral("TExportWizzard1Form"));
    setWindowTitle(QStringLiteral("Export"));
    HeadingLabel->setText(QStringLiteral("Was wollen Sie tun?"));

    ExcelRadioButton = addChoice("ExcelRadioButton", QStringLiteral("Eine Exel Datei herstellen"));
    OtherRadioButton =
        addChoice("OtherRadioButton", QStringLiteral("Einen anderen Datenbank-Typ herstellen"));
}

std::optional<TExportWizzard1Form::Choice> TExportWizzard1Form::choice() const
{
    // The spreadsheet button is tested first, so it decides the result whenever it is checked.
    if (ExcelRadioButton->isChecked())
        return Choice::Spreadsheet;
    if (OtherRadioButton->isChecked())
        return Choice::Delimited;
    return std::nullopt;
}

void TExportWizzard1Form::WeiterBitBtnClick()
{
    if (!choice()) {
        m_platform.ui.information(QStringLiteral("Bitte zuerst eine Auswahl treffen!"));
        return;
    }
    accept();
}
