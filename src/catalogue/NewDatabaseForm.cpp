/*
 * Builds and runs the new-database window: a name field, the fixed base fields shown read-only,
 * and an editable list of additional fields. Pressing OK runs the entry checks; when they pass, it
 * stores the name and the table name and accepts the window. done() then checks that no Data
 * folder entry already uses the table name, and keeps the window open otherwise.
 */
#include "NewDatabaseForm.h"

#include "MainDatabase.h"
#include "NewDatabase.h"
#include "app/Workspace.h"
#include "platform/UserInterface.h"
#include "util/LineFile.h"
#include "util/Umlauts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    // Labels wrap, so the longer German texts fit their column.
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

} // namespace

TNewDatabaseForm::TNewDatabaseForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ws(workspace)
{
    setObjectName(QStringLiteral("NewDatabaseForm"));
    setWindowTitle(QStringLiteral("Neue Datenbank"));
    setModal(true);

    Label5 = label(this, "Label5", QStringLiteral("Neue Datenbank"));
    QFont heading = Label5->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.8);
    Label5->setFont(heading);

    Label1 = label(this, "Label1",
                   QStringLiteral("Bitte geben Sie einen Namen für die neue Datenbank ein"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);

    Label2 = label(this, "Label2",
                   QStringLiteral("Grundstruktur der Datenbank (Felder nicht veränderbar)"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Memo1 shows the base fields for display only, and BitBtn1Click reads them back from it for
    // the duplicate check.
    Memo1->setPlainText(NewDatabaseBaseFieldLines().join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);

    Label3 = label(this, "Label3",
                   QStringLiteral("Zusätzliche (frei definierbare) Spalten in der Datenbank"));
    Label4 = label(this, "Label4", QStringLiteral("Bitte geben Sie pro Zeile einen Begriff ein!"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setPlainText(NewDatabaseDefaultFieldLines().join(QLatin1Char('\n')));
    // A long field name stays on one row instead of wrapping, which matches one field per line.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of typing a tab into a field name.
    Memo2->setTabChangesFocus(true);
    Label3->setBuddy(Memo2);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the name field presses OK; Abbrechen never becomes the default button.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0, Qt::AlignBottom);
    fields->addWidget(Label3, 0, 1, Qt::AlignBottom);
    fields->addWidget(Label4, 1, 1);
    // Memo1 spans both rows on the left, beside Label4 and Memo2; row 2 takes any extra height.
    fields->addWidget(Memo1, 1, 0, 2, 1);
    fields->addWidget(Memo2, 2, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addSpacing(8);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(BitBtn1, &QPushButton::clicked, this, &TNewDatabaseForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewDatabaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the available area of the window's screen at each showing; rect() is read after
    // the base showEvent, so it has the shown size.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    Edit1->setFocus();
}

QStringList TNewDatabaseForm::FieldLines() const
{
    // As a list of lines counts them: a final line break adds no line.
    return SplitLines(Memo2->toPlainText());
}

void TNewDatabaseForm::BitBtn1Click()
{
    const QString problem =
        CheckNewDatabaseEntries(Edit1->text(), SplitLines(Memo1->toPlainText()), FieldLines());
    if (!problem.isEmpty()) {
        m_ws.ui().information(problem);
        return;
    }
    // Set only after the checks pass. If done() then refuses the table name, these values stay
    // while the window remains open.
    DisplayName = Edit1->text();
    TableName = TableNameFromTitle(DisplayName);
    accept();
}

bool TNewDatabaseForm::FormCloseQuery()
{
    QString problem;
    {
        // The braces end the wait cursor before the message appears, so the cursor covers only the
        // folder scan.
        const WaitCursor wait(m_ws.ui());
        problem = CheckTableNameFree(m_ws.database().dataFolder(), TableName);
    }
    if (problem.isEmpty())
        return true;
    m_ws.ui().information(problem);
    return false;
}

void TNewDatabaseForm::done(int result)
{
    // Only an accept is checked; Abbrechen and closing the window pass straight through.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}
