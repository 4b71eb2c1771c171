/*
 * Builds the delimited export dialog: a delimiter field, a checkable list of the current table's
 * fields and three option boxes, with the list taking the spare width. Each time the dialog is
 * shown, the field list is rebuilt from the workspace's table with every field checked. The
 * delimiter and the option boxes keep whatever state their widgets hold. OK reads the widgets into
 * DelimitedExportSettings, hands them to the exporter given at construction and accepts; Abbrechen
 * rejects without exporting.
 */
#include "export/AsciiForm.h"

#include "app/Workspace.h"
#include "catalogue/Table.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAsciiForm::TAsciiForm(Workspace &workspace, Exporter exporter, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_exporter(std::move(exporter))
{
    setObjectName(QStringLiteral("TAsciiForm"));
    setWindowTitle(QStringLiteral("Export"));

    InfoLabel = new QLabel(
        QStringLiteral("Export in eine mit Trennzeichen getrennte Datei (CSV). Dieser Dateityp "
                       "kann in gängige Programme wie z.B. Access, Windows Adressbuch, Outlook, "
                       "Excel usw. importiert werden."),
        this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setWordWrap(true);

    Label1 = new QLabel(QStringLiteral("Trennzeichen (Delimiter)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The delimiter starts as a semicolon and is passed on as typed, however many characters it
    // holds.
    Edit1 = new QLineEdit(QStringLiteral(";"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));

    // Creates a named check box owned by the dialog, in its initial state; the three option boxes
    // differ only in these values.
    const auto check = [this](const char *name, const QString &caption, bool checked) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setChecked(checked);
        return b;
    };
    TableHeaderCheckBox =
        check("TableHeaderCheckBox", QStringLiteral("Tabellenkopf verwenden ?"), true);
    OnlyMarkedCheckBox =
        check("OnlyMarkedCheckBox", QStringLiteral("nur markierte Daten exportieren?"), false);
    TrimCheckBox = check("TrimCheckBox", QStringLiteral("Leerzeichen entfernen (Trim)?"), false);

    OKBitBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBitBtn->setObjectName(QStringLiteral("OKBitBtn"));
    // Enter triggers OK as the default button; Abbrechen is kept from being auto-default so that
    // Enter stays on OK.
    OKBitBtn->setDefault(true);
    AbortBitBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbortBitBtn->setObjectName(QStringLiteral("AbortBitBtn"));
    AbortBitBtn->setAutoDefault(false);
    connect(OKBitBtn, &QPushButton::clicked, this, [this] { OKBitBtnClick(); });
    // Cancelling closes with reject and never calls the exporter.
    connect(AbortBitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *delimiter = new QHBoxLayout;
    delimiter->addWidget(Label1);
    delimiter->addWidget(Edit1, 1);

    auto *options = new QVBoxLayout;
    options->addLayout(delimiter);
    options->addWidget(TableHeaderCheckBox);
    options->addWidget(OnlyMarkedCheckBox);
    options->addWidget(TrimCheckBox);
    options->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(CheckListBox1, 1);
    middle->addLayout(options);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBitBtn);
    buttons->addWidget(AbortBitBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

DelimitedExportSettings TAsciiForm::settings() const
{
    DelimitedExportSettings s;
    s.delimiter = Edit1->text();
    // Only checked rows count, in list order. For example, fields Name, Ort and PLZ with Ort
    // unchecked give the fields Name and PLZ.
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked)
            s.fields << item->text();
    }
    s.header = TableHeaderCheckBox->isChecked();
    s.onlyMarked = OnlyMarkedCheckBox->isChecked();
    s.trim = TrimCheckBox->isChecked();
    return s;
}

void TAsciiForm::showEvent(QShowEvent *event)
{
    // The list is rebuilt before the base class shows the window, so fields unchecked in an
    // earlier showing come back checked.
    FormActivate();
    QDialog::showEvent(event);
}

void TAsciiForm::FormActivate()
{
    CheckListBox1->clear();
    const Table *table = m_ws.table();
    // With no table, the list stays empty and settings() returns no fields.
    if (!table)
        return;
    for (const FieldDef &f : table->fieldDefs()) {
        auto *item = new QListWidgetItem(f.name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TAsciiForm::OKBitBtnClick()
{
    const DelimitedExportSettings s = settings();
    // Without an exporter, the dialog still closes as accepted.
    if (m_exporter)
        m_exporter(s);
    accept();
}
