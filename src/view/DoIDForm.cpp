/*
 * A modal dialog asks for a start ID and an end ID as whole numbers and keeps OK disabled until
 * both entries parse. Every text change re-checks both entries through entryValue, which enables
 * OK and shows or clears the hint. OK parses the entries again, stores the numbers in StartId and
 * EndId and accepts, so those members only change when the dialog ends accepted. The validator
 * lets through digits only, and toInt enforces the upper bound, so the accepted range is 0 to
 * 2147483647.
 */
#include "view/DoIDForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A whole number the signed 32-bit range holds; the entries take digits only.
bool entryValue(const QLineEdit *edit, int *value)
{
    bool ok = false;
    // toInt reports failure for empty text and for a number past the int range: "2147483647"
    // passes, while "2147483648" sets ok to false and the entry counts as unusable.
    const int n = edit->text().trimmed().toInt(&ok);
    // A null value pointer turns the function into a pure check, which is how entriesChanged uses
    // it.
    if (ok && value)
        *value = n;
    return ok;
}

} // namespace

TDoIDForm::TDoIDForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DoIDForm"));
    setWindowTitle(QStringLiteral("Markieren von ID bis ID"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    DoLabel = new QLabel(QStringLiteral("Markieren"), this);
    DoLabel->setObjectName(QStringLiteral("DoLabel"));
    QFont heading = DoLabel->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.8);
    DoLabel->setFont(heading);
    layout->addWidget(DoLabel);

    auto *grid = new QGridLayout;
    const auto makeEntry = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // Eleven characters is one more than 2147483647 has, so an overlong number can be typed
        // and is then refused by toInt. The validator below only keeps out non-digits, including a
        // minus sign.
        edit->setMaxLength(11);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,11}")), edit));
        // Both entries feed the same check, so OK and the hint follow every keystroke in either
        // entry.
        connect(edit, &QLineEdit::textChanged, this, &TDoIDForm::entriesChanged);
        // Room for the longest ID, whatever the hint line below asks for.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) +
                              16);
        return edit;
    };
    Label1 = new QLabel(QStringLiteral("Start ID"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MaskEdit1 = makeEntry("MaskEdit1");
    Label2 = new QLabel(QStringLiteral("End ID"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    MaskEdit2 = makeEntry("MaskEdit2");
    Label1->setBuddy(MaskEdit1);
    Label2->setBuddy(MaskEdit2);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(MaskEdit1, 1, 0);
    grid->addWidget(MaskEdit2, 1, 1);
    layout->addLayout(grid);

    HintLabel = new QLabel(this);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    HintLabel->setWordWrap(true);
    // Two lines are kept free for the hint, so the window does not jump
    // and the entries keep their size when it appears.
    HintLabel->setMinimumHeight(2 * HintLabel->fontMetrics().lineSpacing() + 4);
    HintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(HintLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK takes Enter pressed in an entry, but only while it is enabled.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TDoIDForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Both entries start empty, so this first call disables OK and shows the hint before the
    // dialog is ever seen.
    entriesChanged();
}

void TDoIDForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs on every showing, so a reused dialog puts the cursor in the start entry with its
    // old text selected, ready to be overwritten.
    MaskEdit1->setFocus();
    MaskEdit1->selectAll();
}

void TDoIDForm::entriesChanged()
{
    const bool ok = entryValue(MaskEdit1, nullptr) && entryValue(MaskEdit2, nullptr);
    BitBtn1->setEnabled(ok);
    // An empty text clears the hint, while the height reserved in the constructor keeps the space
    // it occupied.
    HintLabel->setText(ok ? QString()
                          : QStringLiteral("Bitte geben Sie Start ID und End ID als ganze "
                                           "Zahlen von 0 bis 2147483647 ein."));
}

void TDoIDForm::BitBtn1Click()
{
    int start = 0;
    int end = 0;
    // Both or neither: a half-taken range would mark the wrong records.
    if (!entryValue(MaskEdit1, &start) || !entryValue(MaskEdit2, &end))
        return;
    // Both values are known to be good here, so the two members are set together.
    StartId = start;
    EndId = end;
    accept();
}
