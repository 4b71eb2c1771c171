/*
 * Builds the frame that the wizard windows share: the picture on the left, the heading and a
 * content column on the right, and the Hilfe, Weiter and Abbrechen buttons below. Pages add radio
 * choices through addChoice, which places them in the content column under the heading and puts
 * them in one button group. Weiter goes through the virtual WeiterBitBtnClick, so a page can
 * refuse to close. Abbrechen rejects the window.
 */
#include "letters/WizardForm.h"

#include "platform/UserInterface.h"
#include "util/ShellHelpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

WizardForm::WizardForm(Platform platform, const QString &wizardPicturePath,
                       const QString &helpPagePath, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_helpPagePath(helpPagePath)
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(wizardPicturePath));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    HeadingLabel = new QLabel(this);
    HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
    QFont heading = HeadingLabel->font();
    // The heading is four points larger than the dialog font; for example, 9 pt becomes 13 pt.
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    HeadingLabel->setFont(heading);

    HilfeBitBtn = new QPushButton(QStringLiteral("Hilfe"), this);
    HilfeBitBtn->setObjectName(QStringLiteral("HilfeBitBtn"));
    // Only Weiter is the default button, so Enter triggers it; Hilfe and Abbrechen have
    // auto-default off, so focusing them does not take over Enter.
    HilfeBitBtn->setAutoDefault(false);
    WeiterBitBtn = new QPushButton(QStringLiteral("Weiter"), this);
    WeiterBitBtn->setObjectName(QStringLiteral("WeiterBitBtn"));
    WeiterBitBtn->setDefault(true);
    AbortBitBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbortBitBtn->setObjectName(QStringLiteral("AbortBitBtn"));
    AbortBitBtn->setAutoDefault(false);
    // The call is virtual, so a page's override decides whether the window closes.
    connect(WeiterBitBtn, &QPushButton::clicked, this, [this] { WeiterBitBtnClick(); });
    connect(AbortBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeBitBtn, &QPushButton::clicked, this, [this] { HilfeBitBtnClick(); });

    // The content column sits inside page; addChoice and contentLayout append to it, below the
    // heading.
    m_content = new QVBoxLayout;
    m_content->addWidget(HeadingLabel);
    m_content->addSpacing(8);

    auto *page = new QVBoxLayout;
    page->addLayout(m_content);
    // The stretch keeps the content at the top when the window grows taller.
    page->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(page, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(HilfeBitBtn);
    buttons->addStretch();
    buttons->addWidget(WeiterBitBtn);
    buttons->addWidget(AbortBitBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void WizardForm::WeiterBitBtnClick()
{
    accept();
}

void WizardForm::HilfeBitBtnClick()
{
    ShowHelpPage(m_platform, m_helpPagePath);
}

QRadioButton *WizardForm::addChoice(const char *objectName, const QString &caption)
{
    // The group is created with the first choice, so a page without choices never gets one.
    if (!m_choices)
        m_choices = new QButtonGroup(this);
    auto *button = new QRadioButton(caption, this);
    button->setObjectName(QString::fromLatin1(objectName));
    m_content->addWidget(button);
    m_choices->addButton(button);
    return button;
}
