/*
 * Runs the first page of the template wizard: four exclusive radio choices, three that create a
 * new letter, label or envelope template and one that reopens a template the user made. choice
 * reports which one is checked, templateKind maps it to a TemplateKind, and Weiter keeps the
 * window open until a choice is made.
 */
#include "letters/OpenOrNewForm.h"

#include "platform/UserInterface.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TOpenOrNewForm::TOpenOrNewForm(Platform platform, const QString &wizardPicturePath,
                               const QString &helpPagePath, QWidget *parent)
    : WizardForm(platform, wizardPicturePath, helpPagePath, parent)
{
    setObjectName(QStringLiteral("OpenOrNewForm"));
    setWindowTitle(QStringLiteral("Serienbrief erstellen"));
    HeadingLabel->setText(QStringLiteral("Serienbrief erstellen"));

    BriefRadioButton =
        addChoice("BriefRadioButton", QStringLiteral("Erstellen einer neuen Brief-Vorlage"));
    EtikettenRadioButton = addChoice("EtikettenRadioButton",
                                     QStringLiteral("Erstellen einer neuen Etiketten-Vorlage"));
    BriefumschlagRadioButton = addChoice(
        "BriefumschlagRadioButton", QStringLiteral("Erstellen einer neuen Briefumschlag-Vorlage"));
    OeffnenRadioButton =
        addChoice("OeffnenRadioButton",
                  QStringLiteral("Abändern einer bereits von Ihnen erstellten Vorlage"));
}

std::optional<TOpenOrNewForm::Choice> TOpenOrNewForm::choice() const
{
    // The buttons are tested in the order they were added; their shared group lets at most one be
    // checked.
    if (BriefRadioButton->isChecked())
        return Choice::Letter;
    if (EtikettenRadioButton->isChecked())
        return Choice::Label;
    if (BriefumschlagRadioButton->isChecked())
        return Choice::Envelope;
    if (OeffnenRadioButton->isChecked())
        return Choice::Own;
    return std::nullopt;
}

std::optional<TemplateKind> TOpenOrNewForm::templateKind(Choice choice)
{
    switch (choice) {
    case Choice::Letter:
        return TemplateKind::Letter;
    case Choice::Label:
        return TemplateKind::Label;
    case Choice::Envelope:
        return TemplateKind::Envelope;
    // Own has no template kind, and the command takes the empty result as opening an existing
    // letter.
    case Choice::Own:
        break;
    }
    return std::nullopt;
}

void TOpenOrNewForm::WeiterBitBtnClick()
{
    // Unlike the base class, which accepts at once, this keeps the window open until a choice is
    // checked.
    if (!choice()) {
        m_platform.ui.information(QStringLiteral("Bitte zuerst eine Auswahl treffen!"));
        return;
    }
    accept();
}
