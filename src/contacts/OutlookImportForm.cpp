/*
 * Builds the import dialog and drives it: a folder box and preview grid, the fixed name and e-mail
 * rows, three slots each pairing a property box with a target-field box, and start and abort
 * buttons. On each program-requested show, FormShow takes the default contacts folder from the
 * namespace and refills the target boxes from the table's field definitions. It then calls Runit,
 * which rebuilds the folder list when needed and reads the current folder into the grid. Changing
 * the folder or a property box reruns the read; m_updating, held through Updating, keeps
 * programmatic box changes from calling back into these handlers. The start button turns the
 * grid's rows into contact records and appends them to the open table.
 */
#include "contacts/OutlookImportForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "contacts/ContactRecords.h"
#include "contacts/OutlookContacts.h"
#include "import/DelimitedImport.h"
#include "platform/UserInterface.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Converted once from the header's UTF-8 constants, so they compare equal to the box texts that
// were filled from the same constants.
const QString kNotImported = QString::fromUtf8(OutlookNotImported);
const QString kMainFolder = QString::fromUtf8(OutlookMainFolder);

// Holds a flag for a scope, so programmatic changes do not run handlers.
class Updating
{
public:
    // Saves the previous value and restores it rather than clearing it, so in nested scopes the
    // flag stays set until the outermost one ends.
    explicit Updating(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Updating() { m_flag = m_was; }
    Updating(const Updating &) = delete;
    Updating &operator=(const Updating &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

TOutlookImportForm::TOutlookImportForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TOutlookImportForm"));
    setWindowTitle(QStringLiteral("  SendORA Outlook Import"));
    resize(760, 600);

    // Both helpers create children of the dialog with an object name, so Qt's parent ownership
    // deletes them with the dialog.
    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    Label1 = label("Label1", QStringLiteral("Vorschau der Daten aus:"));
    cbOutlookFolder = combo("cbOutlookFolder");
    cbOutlookFolder->setMinimumWidth(260);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->verticalHeader()->setVisible(false);
    Anzeigelabel = label("Anzeigelabel", QStringLiteral("Datensätze: 0"));

    Label8 = label("Label8", QStringLiteral("Outlook Felder:"));
    Label9 = label("Label9", QStringLiteral("SendORA Felder:"));
    Label6 = label("Label6", QStringLiteral("Name ->"));
    Label7 = label("Label7", QStringLiteral("E-Mail ->"));
    ComboBox1 = combo("ComboBox1");
    ComboBox1->addItem(QStringLiteral("Name"));
    // The name and e-mail boxes hold one fixed entry each and stay disabled: these two columns are
    // always imported and cannot be remapped.
    ComboBox1->setEnabled(false);
    ComboBox2 = combo("ComboBox2");
    ComboBox2->addItem(QStringLiteral("E-Mail"));
    ComboBox2->setEnabled(false);
    Import1Comboxbox = combo("Import1Comboxbox");
    Import2Comboxbox = combo("Import2Comboxbox");
    Import3Comboxbox = combo("Import3Comboxbox");
    ComboBox3 = combo("ComboBox3");
    ComboBox4 = combo("ComboBox4");
    ComboBox5 = combo("ComboBox5");
    // Each property box gets all 44 entries, while each target box holds only the no-import entry
    // until CreateComponents adds the table's fields.
    for (int slot = 0; slot < 3; ++slot) {
        propertyBox(slot)->addItems(OutlookPropertyEntries());
        propertyBox(slot)->setMaxVisibleItems(20);
        targetBox(slot)->addItem(kNotImported);
        // Slot 1 is open at start; slots 2 and 3 open as the one before is used.
        propertyBox(slot)->setEnabled(slot == 0);
        targetBox(slot)->setEnabled(slot == 0);
        // All three property boxes share one handler, run through m_ws.run and ignored while
        // m_updating is set, so refilling or resetting boxes in code starts no read.
        connect(propertyBox(slot), &QComboBox::currentIndexChanged, this, [this] {
            if (!m_updating)
                m_ws.run([this] { Import1ComboxboxChange(); });
        });
    }
    // Same guard for the folder box: clearing and refilling it in Runit or FormShow does not call
    // cbOutlookFolderChange.
    connect(cbOutlookFolder, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            m_ws.run([this] { cbOutlookFolderChange(); });
    });

    Label5 = label("Label5", QStringLiteral("Achtung! Es werden nur Datensätze angezeigt, die auch "
                                            "eine E-Mail Adresse haben, da diese ein Pflichtfeld "
                                            "für den Import sind."));
    Label5->setWordWrap(true);
    StartImportBitBtn = new QPushButton(QStringLiteral("Starte Import"), this);
    StartImportBitBtn->setObjectName(QStringLiteral("StartImportBitBtn"));
    StartImportBitBtn->setToolTip(QStringLiteral("Starten Sie hier den Import aus Ihrem Outlook!"));
    AbortBitbtn = new QPushButton(QStringLiteral("Import abbrechen"), this);
    AbortBitbtn->setObjectName(QStringLiteral("AbortBitbtn"));
    AbortBitbtn->setToolTip(QStringLiteral("Import abbrechen und Fenster schliessen!"));
    // Keeps either button from becoming the dialog's default button, so Enter in a box neither
    // starts the import nor aborts.
    StartImportBitBtn->setAutoDefault(false);
    AbortBitbtn->setAutoDefault(false);
    connect(StartImportBitBtn, &QPushButton::clicked, this,
            [this] { m_ws.run([this] { StartImportBitBtnClick(); }); });
    // Abort only rejects; done then releases the current folder.
    connect(AbortBitbtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cbOutlookFolder);
    top->addStretch();
    top->addWidget(Anzeigelabel);

    auto *mapping = new QGridLayout;
    mapping->addWidget(Label8, 0, 0);
    mapping->addWidget(Label9, 0, 1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Label6);
    nameRow->addWidget(ComboBox1, 1);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(Label7);
    mailRow->addWidget(ComboBox2, 1);
    mapping->addLayout(nameRow, 1, 0);
    mapping->addWidget(new QLabel(QStringLiteral("Name"), this), 1, 1);
    mapping->addLayout(mailRow, 2, 0);
    mapping->addWidget(new QLabel(QStringLiteral("Mail"), this), 2, 1);
    // The slots take grid rows 3 to 5, below the header row and the fixed Name and Mail rows.
    for (int slot = 0; slot < 3; ++slot) {
        mapping->addWidget(propertyBox(slot), 3 + slot, 0);
        mapping->addWidget(targetBox(slot), 3 + slot, 1);
    }
    mapping->setColumnStretch(0, 1);
    mapping->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StartImportBitBtn);
    buttons->addWidget(AbortBitbtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(mapping);
    layout->addWidget(Label5);
    layout->addLayout(buttons);
}

TOutlookImportForm::~TOutlookImportForm() = default;

QComboBox *TOutlookImportForm::propertyBox(int slot) const
{
    // slot must be 0 to 2; the array is built on each call from the current member pointers.
    return std::array{Import1Comboxbox, Import2Comboxbox, Import3Comboxbox}[size_t(slot)];
}

QComboBox *TOutlookImportForm::targetBox(int slot) const
{
    return std::array{ComboBox3, ComboBox4, ComboBox5}[size_t(slot)];
}

void TOutlookImportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asked for reloads folder and fields; a spontaneous show from the
    // window system, such as restoring the window, keeps the grid as it is.
    if (!event->spontaneous())
        m_ws.run([this] { FormShow(); });
}

void TOutlookImportForm::done(int result)
{
    // The folder goes with the showing; the next one starts at the main folder.
    m_current.reset();
    QDialog::done(result);
}

void TOutlookImportForm::FormShow()
{
    // Each showing starts at the default contacts folder; without a namespace m_current stays
    // null, and Runit then only sets up empty headers.
    m_current = m_namespace ? m_namespace->GetDefaultFolder(OutlookDefaultContactsFolder) : nullptr;
    CreateComponents();
    {
        const Updating updating(m_updating);
        // An empty folder box text makes Runit rebuild the main folder entry and the subfolder
        // list.
        cbOutlookFolder->clear();
    }
    Runit();
}

void TOutlookImportForm::CreateComponents()
{
    // Both lists are rebuilt in step, so index i of one belongs to index i of the other; without
    // an open table they stay empty and the boxes offer only the no-import entry.
    m_displayNames.clear();
    m_fieldNames.clear();
    if (m_ws.table()) {
        for (const ImportField &f : ImportableFields(m_ws.database().fieldDefinitionLines())) {
            // Name and Mail always come from the fixed slots; a second
            // target would overwrite them.
            if (f.shownName == QLatin1String("Name") || f.shownName == QLatin1String("Mail") ||
                f.name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ||
                f.name.compare(QLatin1String("Mail"), Qt::CaseInsensitive) == 0)
                continue;
            m_displayNames << f.shownName;
            m_fieldNames << f.name;
        }
    }
    // A display name that occurs more than once is offered once; StartImportBitBtnClick maps it to
    // its last field.
    QStringList offered;
    for (const QString &d : m_displayNames)
        if (!offered.contains(d))
            offered << d;
    const Updating updating(m_updating);
    for (int slot = 0; slot < 3; ++slot) {
        QComboBox *box = targetBox(slot);
        // A previous choice is kept when its text is still offered; no match, or a match at index
        // 0, falls back to no import.
        const QString kept = box->currentText();
        box->clear();
        box->addItem(kNotImported);
        box->addItems(offered);
        const int again = box->findText(kept);
        box->setCurrentIndex(again > 0 ? again : 0);
    }
}

void TOutlookImportForm::Runit()
{
    {
        const Updating updating(m_updating);
        // The list is rebuilt only when nothing or the main folder is chosen, so picking a
        // subfolder keeps both the list and that choice.
        if (cbOutlookFolder->currentText().isEmpty() ||
            cbOutlookFolder->currentText() == kMainFolder) {
            cbOutlookFolder->clear();
            cbOutlookFolder->addItem(kMainFolder);
            cbOutlookFolder->setCurrentIndex(0);
            if (m_namespace)
                if (std::unique_ptr<OutlookFolder> main =
                        m_namespace->GetDefaultFolder(OutlookDefaultContactsFolder))
                    cbOutlookFolder->addItems(OutlookSubfolderNames(*main));
        }
    }

    QStringList headers{QStringLiteral("Name"), QStringLiteral("E-Mail")};
    QStringList columns;
    // Each slot with a property adds one grid column after Name and E-Mail, e.g. slots 1 and 2 set
    // and slot 3 unset give m_slotColumns {2, 3, -1}.
    for (int slot = 0; slot < 3; ++slot) {
        m_slotColumns[slot] = -1;
        const QString text = propertyBox(slot)->currentText();
        if (text != kNotImported) {
            m_slotColumns[slot] = int(headers.size());
            headers << text;
            columns << text;
        }
    }
    // The grid and counter are reset before the read, so a missing folder or a failed read leaves
    // an empty grid with the chosen headers.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(int(headers.size()));
    StringGrid1->setHorizontalHeaderLabels(headers);
    Anzeigelabel->setText(QStringLiteral("Datensätze: 0"));
    if (!m_current)
        return;

    QList<OutlookRow> rows;
    {
        // WaitCursor and StatusCleared live only for this block, so both end on the early return
        // from the error branch as well.
        const WaitCursor wait(m_ws.ui());
        const StatusCleared cleared(m_ws);
        try {
            // Column texts go in slot order, the same order that filled headers, so row.values
            // lines up with grid columns 2 onward.
            rows = ReadOutlookContacts(*m_current, columns, [this](int done, int total) {
                m_ws.showProgress(
                    QStringLiteral("Outlook-Kontakte lesen: %1 von %2").arg(done).arg(total));
            });
        } catch (const OutlookError &e) {
            // No half folder in the grid: the import takes what it shows.
            m_ws.ui().error(e.message());
            return;
        }
    }
    StringGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const OutlookRow &row = rows.at(r);
        StringGrid1->setItem(r, 0, new QTableWidgetItem(row.name));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(row.address));
        for (int c = 0; c < row.values.size(); ++c)
            StringGrid1->setItem(r, 2 + c, new QTableWidgetItem(row.values.at(c)));
    }
    Anzeigelabel->setText(QStringLiteral("Datensätze: %1").arg(rows.size()));
}

void TOutlookImportForm::cbOutlookFolderChange()
{
    // Without a namespace or a main folder the change is ignored and the grid keeps its contents.
    if (!m_namespace)
        return;
    const QString chosen = cbOutlookFolder->currentText();
    // The main folder is fetched anew each time, and a subfolder is found by name, the first match
    // winning; if none matches, m_current keeps the previous folder and Runit rereads it.
    std::unique_ptr<OutlookFolder> main =
        m_namespace->GetDefaultFolder(OutlookDefaultContactsFolder);
    if (!main)
        return;
    if (chosen == kMainFolder) {
        m_current = std::move(main);
    } else {
        const int count = main->FolderCount();
        for (int i = 1; i <= count; ++i) {
            std::unique_ptr<OutlookFolder> sub = main->Folder(i);
            if (sub && sub->Name() == chosen) {
                m_current = std::move(sub);
                break;
            }
        }
    }
    Runit();
}

void TOutlookImportForm::Import1ComboxboxChange()
{
    {
        const Updating updating(m_updating);
        // Each slot opens only while the one before has a property; closing
        // one resets the slots after it.
        for (int slot = 1; slot < 3; ++slot) {
            // A slot is open only if the one before is open and has a property other than entry 0.
            // Looping forward lets a reset cascade: setting slot 1 to "Nicht importieren" closes
            // slot 2, which then closes slot 3.
            const bool open =
                propertyBox(slot - 1)->isEnabled() && propertyBox(slot - 1)->currentIndex() > 0;
            propertyBox(slot)->setEnabled(open);
            targetBox(slot)->setEnabled(open);
            if (!open) {
                propertyBox(slot)->setCurrentIndex(0);
                targetBox(slot)->setCurrentIndex(0);
            }
        }
    }
    Runit();
}

void TOutlookImportForm::StartImportBitBtnClick()
{
    const int t1 = ComboBox3->currentIndex();
    const int t2 = ComboBox4->currentIndex();
    const int t3 = ComboBox5->currentIndex();
    // Target index 0 means no import and may repeat; any other equal pair, e.g. slots 1 and 3 both
    // at index 2, stops the import before anything is written.
    if ((t1 == t2 && t1 > 0) || (t2 == t3 && t2 > 0) || (t1 == t3 && t1 > 0)) {
        m_ws.ui().plainMessage(QStringLiteral(
            "Sie haben mehrmals das gleiche Zielfeld angegeben! Bitte korrigieren dieses!"));
        return;
    }
    // Returns without importing when no table is available.
    Table *table = m_ws.requireTable();
    if (!table)
        return;

    // A chosen display name to its field; for equal display names the last wins.
    QStringList targets;
    for (int slot = 0; slot < 3; ++slot) {
        QString field;
        if (targetBox(slot)->currentIndex() > 0) {
            // Looked up with lastIndexOf, then paired by position with m_fieldNames; an empty
            // field makes the record loop skip the slot.
            const qsizetype i = m_displayNames.lastIndexOf(targetBox(slot)->currentText());
            if (i >= 0)
                field = m_fieldNames.at(i);
        }
        targets << field;
    }
    // Values are read back from the grid, trimmed, so the import takes exactly the rows shown; a
    // missing cell gives an empty value.
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem *item = StringGrid1->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    QList<ContactRecord> records;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        // Each record starts with Name and Mail from grid columns 0 and 1, then adds one pair per
        // slot with a target field; a slot with a target but no property column gets an empty
        // value.
        ContactRecord record{{QStringLiteral("Name"), cell(r, 0)},
                             {QStringLiteral("Mail"), cell(r, 1)}};
        for (int slot = 0; slot < 3; ++slot) {
            if (targets.at(slot).isEmpty())
                continue;
            const int column = m_slotColumns.at(slot);
            record.append({targets.at(slot), column < 0 ? QString() : cell(r, column)});
        }
        records << record;
    }

    ImportResult result;
    {
        const WaitCursor wait(m_ws.ui());
        const StatusCleared cleared(m_ws);
        m_ws.setStatusText(QString());
        result = AppendContactRecords(*table, records,
                                      [this](const QString &text) { m_ws.showProgress(text); });
    }
    // Runs before the result is checked, so the record count is refreshed after a failed append
    // too.
    m_ws.showRecordCount();
    if (result.failed) {
        m_ws.ui().error(result.message);
        return;
    }
    // Closes only on success; after an error the dialog stays open with its choices.
    accept();
}
