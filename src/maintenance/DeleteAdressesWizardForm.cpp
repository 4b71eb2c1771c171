/*
 * A wizard page that asks how duplicate records are handled: deleted at once while keeping the
 * oldest or the newest record, or marked for deletion by hand. After Weiter, DeleteChosen holds
 * which radio button was checked, keepIndex() holds the combo choice, and ProceedChosen tells a
 * confirmed choice from a closed window.
 */
#include "maintenance/DeleteAdressesWizardForm.h"

#include "app/Workspace.h"
#include "platform/UserInterface.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TDeleteAdressesWizardForm::TDeleteAdressesWizardForm(Workspace &workspace, QWidget *parent)
    : WizardForm(workspace.platform(), workspace.wizardPicturePath(), workspace.helpPagePath(),
                 parent)
{
    setObjectName(QStringLiteral("DeleteAdressesWizardForm"));
    setWindowTitle(QStringLiteral("Doppelte Datensätze löschen"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The heading label provided by WizardForm is reused here as Label3.
    Label3 = HeadingLabel;
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("Was wollen Sie tun?"));

    DeleteSofortRadioButton = new QRadioButton(QStringLiteral("Doppelte Datensätze löschen"), this);
    DeleteSofortRadioButton->setObjectName(QStringLiteral("DeleteSofortRadioButton"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("den ältesten Datensatz bestehen lassen"),
                         QStringLiteral("den neuesten Datensatz bestehen lassen")});
    ComboBox1->setCurrentIndex(0);
    ManuellDeleteRadioButton = new QRadioButton(
        QStringLiteral("Doppelte Datensätze markieren und anschließen von Hand löschen"), this);
    ManuellDeleteRadioButton->setObjectName(QStringLiteral("ManuellDeleteRadioButton"));
    contentLayout()->addWidget(DeleteSofortRadioButton);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(ComboBox1, 1);
    contentLayout()->addLayout(indented);
    contentLayout()->addSpacing(8);
    contentLayout()->addWidget(ManuellDeleteRadioButton);
    // The keep choice is enabled only while immediate deletion is selected.
    connect(DeleteSofortRadioButton, &QRadioButton::toggled, ComboBox1, &QWidget::setEnabled);
}

int TDeleteAdressesWizardForm::keepIndex() const
{
    // Index 0 keeps the oldest record and 1 the newest, following the order of the items added
    // above.
    return ComboBox1->currentIndex();
}

void TDeleteAdressesWizardForm::showEvent(QShowEvent *event)
{
    // Reset on every showing, so closing the window without Weiter reads as not proceeding.
    ProceedChosen = false;
    if (!DeleteSofortRadioButton->isChecked() && !ManuellDeleteRadioButton->isChecked())
        DeleteSofortRadioButton->setChecked(true);
    // Set explicitly, because toggled fires only on a change and would not run when the button was
    // already checked.
    ComboBox1->setEnabled(DeleteSofortRadioButton->isChecked());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The size is fixed before centring, so the window's rect matches its final size.
        adjustSize();
        move(screen->geometry().center() - rect().center());
    }
    WizardForm::showEvent(event);
}

void TDeleteAdressesWizardForm::WeiterBitBtnClick()
{
    // Kept as a guard, even though showEvent always checks one of the two buttons.
    if (!DeleteSofortRadioButton->isChecked() && !ManuellDeleteRadioButton->isChecked()) {
        m_platform.ui.information(QStringLiteral("Bitte zuerst eine Auswahl treffen!"));
        return;
    }
    DeleteChosen = DeleteSofortRadioButton->isChecked();
    ProceedChosen = true;
    accept();
}
