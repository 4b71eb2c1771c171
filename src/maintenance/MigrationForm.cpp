#include "maintenance/MigrationForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "platform/UserInterface.h"
#include "util/LineFile.h"
#include "util/Paths.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Custom hint with only a title hint gives a title bar without the default window buttons, so the
// dialog is left through its own buttons.
TMigrationForm::TMigrationForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ws(workspace),
      m_migrationTable(std::make_unique<Table>())
{
    setObjectName(QStringLiteral("MigrationForm"));
    setWindowTitle(QStringLiteral("Transfer"));
    // The dialog owns one Table that each run reuses for the source database.
    m_migrationTable->setObjectName(QStringLiteral("MigrationTable"));

    TopLabel =
        new QLabel(QStringLiteral("Übernahme von Daten aus einer anderen Sendora Datenbank"), this);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    QFont bold = TopLabel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    TopLabel->setFont(bold);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setPlaceholderText(QStringLiteral("Quell-Datenbank auswählen"));
    ComboBox1->setMinimumWidth(220);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The target is always the open database, so it is shown but cannot be changed.
    ComboBox2->setEnabled(false);
    ComboBox2->setMinimumWidth(220);
    Label1 = new QLabel(QStringLiteral("----->"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // activated fires only on a user's choice, so the setCurrentIndex calls in FormShow start no
    // loading.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    auto *group = new QGroupBox(QStringLiteral("Zu übernehmende Datensätze"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    AlleRadioButton = new QRadioButton(QStringLiteral("Alle Datensätze"), group);
    AlleRadioButton->setObjectName(QStringLiteral("AlleRadioButton"));
    AlleRadioButton->setChecked(true);
    SeletctierteRadioButton = new QRadioButton(QStringLiteral("Nur markierte Datensätze"), group);
    SeletctierteRadioButton->setObjectName(QStringLiteral("SeletctierteRadioButton"));
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(AlleRadioButton);
    groupLayout->addWidget(SeletctierteRadioButton);
    groupLayout->addStretch();

    auto *mappingHeading = new QLabel(QStringLiteral("Zuordnung der Felder:"), this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setMinimumHeight(260);
    // The rows widget has no parent until setWidget takes it. The stretch added here stays the
    // last layout item, and rows are inserted before it.
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->addStretch();
    ScrollBox1->setWidget(m_rows);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    StartBitBtn = new QPushButton(QStringLiteral("Start"), this);
    StartBitBtn->setObjectName(QStringLiteral("StartBitBtn"));
    AbortBitBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbortBitBtn->setObjectName(QStringLiteral("AbortBitBtn"));
    // With automatic default turned off for Abbrechen and Hilfe, Enter goes to Start.
    AbortBitBtn->setAutoDefault(false);
    HilfeBitBtn = new QPushButton(QStringLiteral("Hilfe"), this);
    HilfeBitBtn->setObjectName(QStringLiteral("HilfeBitBtn"));
    HilfeBitBtn->setAutoDefault(false);
    connect(StartBitBtn, &QPushButton::clicked, this, [this] { StartBitBtnClick(); });
    connect(AbortBitBtn, &QPushButton::clicked, this, [this] { AbortBitBtnClick(); });
    connect(HilfeBitBtn, &QPushButton::clicked, this, [this] { HilfeBitBtnClick(); });

    auto *boxes = new QHBoxLayout;
    auto *sourceColumn = new QVBoxLayout;
    sourceColumn->addWidget(new QLabel(QStringLiteral("Quell-Datenbank"), this));
    sourceColumn->addWidget(ComboBox1);
    auto *targetColumn = new QVBoxLayout;
    targetColumn->addWidget(new QLabel(QStringLiteral("Ziel-Datenbank"), this));
    targetColumn->addWidget(ComboBox2);
    boxes->addLayout(sourceColumn);
    boxes->addWidget(Label1, 0, Qt::AlignBottom);
    boxes->addLayout(targetColumn);
    boxes->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(HilfeBitBtn);
    buttons->addStretch();
    buttons->addWidget(StartBitBtn);
    buttons->addWidget(AbortBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopLabel);
    layout->addLayout(boxes);
    layout->addWidget(group);
    layout->addWidget(mappingHeading);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(StatusLabel);
    layout->addLayout(buttons);
    resize(640, 560);
}

TMigrationForm::~TMigrationForm() = default;

void TMigrationForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TMigrationForm::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

// Closing from the title bar is refused unless m_mayClose is set.
void TMigrationForm::closeEvent(QCloseEvent *event)
{
    if (m_mayClose)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Escape goes through reject and is swallowed the same way.
void TMigrationForm::reject()
{
    if (m_mayClose)
        QDialog::reject();
}

QString TMigrationForm::catalogueLine(int index) const
{
    return m_ws.database().catalogueLines().value(index + 1);
}

void TMigrationForm::FormShow()
{
    ProgressBar1->setValue(0);
    m_sourceFields.clear();
    m_targetFields.clear();
    const QStringList &catalogue = m_ws.database().catalogueLines();
    ComboBox1->clear();
    ComboBox2->clear();
    for (int i = 1; i < catalogue.size(); ++i) {
        ComboBox1->addItem(WordAt(1, catalogue.at(i), QStringLiteral("|")));
        ComboBox2->addItem(WordAt(1, catalogue.at(i), QStringLiteral("|")));
    }
    // The open database's entry: the last line naming its descriptor.
    int line = 1;
    const QString wanted = AsciiUpper(m_ws.database().descriptorName());
    for (int i = 0; i < catalogue.size(); ++i)
        if (!wanted.isEmpty() && AsciiUpper(catalogue.at(i)).contains(wanted))
            line = i;
    ComboBox2->setCurrentIndex(line - 1);
    ComboBox2->setEnabled(false);
    // No source is chosen and Start stays disabled until a usable source is picked.
    ComboBox1->setCurrentIndex(-1);
    StatusLabel->clear();
    StartBitBtn->setEnabled(false);
}

void TMigrationForm::FormHide()
{
    FreeTransferRows();
    m_sourceFields.clear();
    m_targetFields.clear();
}

bool TMigrationForm::loadDefinitions(int index, QStringList *lines)
{
    // The third field of the entry is the descriptor: for "kunden.db" the base is "kunden" and
    // "kunden.pro" is searched in the data folder, ignoring case.
    const QString descriptor = FieldAt(catalogueLine(index), 3);
    const QString base = descriptor.section(QLatin1Char('.'), 0, 0);
    const QString path = FindFileNoCase(m_ws.folders().dataFolder, base + QStringLiteral(".pro"));
    bool ok = false;
    *lines = ReadLineFile(path, &ok);
    // An empty base also counts as a failure, even if some file happened to be read.
    if (!ok || base.isEmpty()) {
        m_ws.ui().error(QStringLiteral("Die Felddefinitionsdatei „%1“ fehlt oder kann nicht "
                                       "gelesen werden.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void TMigrationForm::FreeTransferRows()
{
    // The box list is cleared first, so no pointer outlives the widgets deleted below.
    m_rowBoxes.clear();
    // Every item except the final stretch is taken from the front. The widgets of each row are
    // deleted, then the row layout itself.
    while (m_rowLayout->count() > 1) {
        QLayoutItem *item = m_rowLayout->takeAt(0);
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
}

void TMigrationForm::fillRowBoxes()
{
    for (QComboBox *box : m_rowBoxes) {
        box->clear();
        // Index 0 means no source; index e from 1 on stands for source field e - 1, which
        // runTransfer relies on.
        box->addItem(QStringLiteral("Nichts"));
        for (const TransferField &f : m_sourceFields)
            box->addItem(f.shown);
        box->setCurrentIndex(0);
    }
}

void TMigrationForm::BuildTransferRows()
{
    // Rebuilding drops all earlier choices, because the boxes are created anew.
    FreeTransferRows();
    for (const TransferField &f : m_targetFields) {
        auto *box = new QComboBox(m_rows);
        box->setObjectName(QStringLiteral("Combo_") + f.name);
        box->setMinimumWidth(200);
        auto *label = new QLabel(
            QStringLiteral("----->  wird übernommen in das Feld \"%1\"").arg(f.shown), m_rows);
        label->setObjectName(QStringLiteral("Label_") + f.name);
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(label, 1);
        m_rowLayout->insertLayout(m_rowLayout->count() - 1, row);
        m_rowBoxes << box;
    }
    fillRowBoxes();
}

void TMigrationForm::ComboBox2Change()
{
    QStringList lines;
    m_targetFields.clear();
    // If the definitions cannot be read, the target field list stays empty and the rows are
    // cleared.
    if (loadDefinitions(ComboBox2->currentIndex(), &lines))
        m_targetFields = MappableFields(lines);
    BuildTransferRows();
}

void TMigrationForm::ComboBox1Change()
{
    // The target rows are rebuilt before the source is checked, so every source change starts with
    // a fresh mapping.
    ComboBox2Change();
    if (ComboBox1->currentIndex() == ComboBox2->currentIndex()) {
        m_ws.ui().information(QStringLiteral("Quell und Zieldatenbank identisch! Datensätze können "
                                             "nicht in sich selbst übernommen werden!"));
        StartBitBtn->setEnabled(false);
        return;
    }
    QStringList lines;
    if (!loadDefinitions(ComboBox1->currentIndex(), &lines)) {
        StartBitBtn->setEnabled(false);
        return;
    }
    m_sourceFields = MappableFields(lines);
    fillRowBoxes();
    StartBitBtn->setEnabled(true);
}

void TMigrationForm::StartBitBtnClick()
{
    m_ws.run([this] { runTransfer(); });
    // Whatever ended the run, the user can leave the window again.
    AbortBitBtn->setEnabled(true);
    // An early return after the source was opened, such as a declined confirmation, leaves it
    // open, so it is closed here.
    if (m_migrationTable->isOpen())
        m_migrationTable->close();
}

void TMigrationForm::runTransfer()
{
    QList<TransferMapping> mappings;
    for (int r = 0; r < m_rowBoxes.size(); ++r) {
        const int e = m_rowBoxes.at(r)->currentIndex();
        if (e >= 1)
            mappings.append({kFirstMappableField + r, kFirstMappableField - 1 + e});
    }
    if (mappings.isEmpty()) {
        m_ws.ui().information(
            QStringLiteral("Bitte treffen Sie zuerst eine Zuordnung für die Felder!"));
        // The dialog cannot be closed until the user leaves it with Abbrechen.
        m_mayClose = false;
        return;
    }
    Table *target = m_ws.requireTable();
    if (!target)
        return;

    const int sourceIndex = ComboBox1->currentIndex();
    const QString base = FieldAt(catalogueLine(sourceIndex), 3).section(QLatin1Char('.'), 0, 0);
    Table &source = *m_migrationTable;
    source.setTableName(FindFileNoCase(m_ws.folders().dataFolder, base + QStringLiteral(".db")));
    // The filter is cleared before opening so that a marked-only filter from an earlier run does
    // not stay in force.
    source.setFilter(QString());
    source.setFiltered(false);
    source.open();
    if (SeletctierteRadioButton->isChecked()) {
        source.setFilter(QStringLiteral("Selected='True'"));
        source.setFiltered(true);
    }
    source.first();
    // Counted after the filter is set, so the question states how many records will actually be
    // copied.
    const int n = source.recordCount();

    const QString question =
        QStringLiteral("Es werden %1 Datensätze aus der Datenbank \"%2\" in die Datenbank \"%3 \" "
                       "übernommen.\nWollen Sie den Transfer starten?")
            .arg(n)
            .arg(FieldAt(catalogueLine(sourceIndex), 1),
                 FieldAt(catalogueLine(ComboBox2->currentIndex()), 1));
    if (!m_ws.ui().confirm(question))
        return;

    {
        // The wait cursor and the suspended controls end with this block, before the source closes
        // and the dialog is accepted. Abbrechen stays disabled while records are copied.
        const WaitCursor wait(m_ws.ui());
        AbortBitBtn->setEnabled(false);
        const SuspendedControls suspended(*target);
        TransferRecords(*target, source, mappings, [this](int k, int count) {
            const int percent = HalfEvenPercent(k, count);
            ProgressBar1->setValue(percent);
            StatusLabel->setText(TransferStatusText(k, count));
            // Painted at once, but not more often than the eye follows.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // The last step is always painted, so the bar ends at its final value whatever the
            // timing.
            if (k == count || now - m_lastPaint >= 40) {
                m_lastPaint = now;
                StatusLabel->repaint();
                ProgressBar1->repaint();
            }
        });
    }
    source.close();
    AbortBitBtn->setEnabled(true);
    // After a finished transfer the dialog may close, and the record count shown in the main
    // window is refreshed before accepting.
    m_mayClose = true;
    m_ws.showRecordCount();
    accept();
}

void TMigrationForm::AbortBitBtnClick()
{
    // Leaving with Abbrechen always allows closing, even after a failed start had blocked it.
    m_mayClose = true;
    QDialog::reject();
}

void TMigrationForm::HilfeBitBtnClick()
{
    m_ws.openMainHelp();
}
