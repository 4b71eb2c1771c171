/*
 * The import window: the user picks a text or .db/.dbf file, types for each importable field the
 * source column it comes from, and can watch a preview grid; Starte Import runs the text or table
 * import into the open table and saves the mapping. Each programmatic show rebuilds the rows from
 * the database's field definitions and loads the saved mapping; hiding stops both timers and frees
 * the rows. Timer1 polls every 250 ms and refreshes the preview once a file is chosen and every
 * box holds a whole number. loadPreviewSource caches up to 20 source rows between polls.
 */
#include "import/ImportForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "import/ColumnMapping.h"
#include "import/TableFileReader.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"
#include "util/Gradient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Also the marker for "no file": Timer1Timer compares the read-only file name box against this
// text.
const QString kNoFile = QStringLiteral("Noch keine Datei gewählt");
const QColor kGradientTop(Qt::white);
// paintEvent and colourSkipCheckBox both use these two colours, so the check box's background
// matches the window behind it.
const QColor kGradientBottom(0xC6, 0xD9, 0xEE);
// Indexed by PreviewComboBox's position, so the order must match its four entries; the largest
// equals kMaxPreviewRows.
constexpr int kPreviewCounts[] = {1, 5, 10, 20};
// The most source rows loadPreviewSource keeps; a text file is read one line further for the
// header option.
constexpr int kMaxPreviewRows = 20;

// A help link: looks like a link and runs its command on a click.
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(0x1F, 0x5F, 0x9F));
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The command runs only when the left button is released inside the label, so pressing and
        // dragging off cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

TImportForm::TImportForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent), m_ws(workspace),
      m_openTableFile([](const QString &path) { return TableFileReader::open(path); })
{
    setObjectName(QStringLiteral("TImportForm"));
    setWindowTitle(QStringLiteral("Import"));

    // Help pages are taken by position from the profile (0 Access, 1 text, 2 Excel, 3 databases);
    // a missing entry falls back to the built-in file name.
    const QStringList pages = m_ws.profile().importHelpPages;
    const auto page = [pages](int i, const char *fallback) {
        return i < pages.size() ? pages.at(i) : QString::fromLatin1(fallback);
    };
    const auto link = [this](const char *name, const QString &text, const QString &helpPage) {
        auto *l = new LinkLabel(
            text, [this, helpPage] { m_ws.openHelpPage(helpPage); }, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    Label1 = new QLabel(QStringLiteral("Import Datei:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    FilenameEdit = new QLineEdit(kNoFile, this);
    FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
    FilenameEdit->setReadOnly(true);
    OpenBitBtn = new QPushButton(QStringLiteral("Datei öffnen"), this);
    OpenBitBtn->setObjectName(QStringLiteral("OpenBitBtn"));
    OpenBitBtn->setAutoDefault(false);

    Label13 = link("Label13", QStringLiteral("Hilfe: Import von MS Excel"), page(2, "excel.html"));
    Label16 =
        link("Label16", QStringLiteral("Hilfe: Import von MS Access"), page(0, "access.html"));
    Label17 = link("Label17", QStringLiteral("Hilfe: Import von dBase, Paradox oder Foxpro"),
                   page(3, "datenbanken.html"));
    Label18 = link("Label18", QStringLiteral("Hilfe: Import von Textdateien mit Delimiter (csv)"),
                   page(1, "textimport.html"));

    SkipCheckBox = new QCheckBox(QStringLiteral("Ersten Datensatz überspringen (Kopfzeile)"), this);
    SkipCheckBox->setObjectName(QStringLiteral("SkipCheckBox"));
    SkipCheckBox->setAutoFillBackground(true);

    Label2 = new QLabel(QStringLiteral("Delimiter (Trennzeichen)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DelimiterComboBox = new QComboBox(this);
    DelimiterComboBox->setObjectName(QStringLiteral("DelimiterComboBox"));
    DelimiterComboBox->setEditable(true); // a delimiter of one's own may be typed
    // A typed delimiter is not added to the list, but currentText still carries it to
    // DelimiterInForce.
    DelimiterComboBox->setInsertPolicy(QComboBox::NoInsert);
    DelimiterComboBox->addItems(DelimiterChoices());
    DelimiterComboBox->setCurrentIndex(0);

    Label12 = new QLabel(QStringLiteral("Geben Sie 0 ein für nicht vorhandene Spalten"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setMinimumHeight(240);

    BitBtn1 = new QPushButton(QStringLiteral("Import Vorschau"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    HilfeBitBtn = new QPushButton(QStringLiteral("Hilfe"), this);
    HilfeBitBtn->setObjectName(QStringLiteral("HilfeBitBtn"));
    HilfeBitBtn->setAutoDefault(false);
    ImportBitBtn = new QPushButton(QStringLiteral("Starte Import"), this);
    ImportBitBtn->setObjectName(QStringLiteral("ImportBitBtn"));
    // Stays off until Timer1Timer sees a chosen file.
    ImportBitBtn->setEnabled(false);
    ImportBitBtn->setAutoDefault(false);
    AbbrechenBitBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbrechenBitBtn->setObjectName(QStringLiteral("AbbrechenBitBtn"));
    AbbrechenBitBtn->setAutoDefault(false);

    PreviewComboBox = new QComboBox(this);
    PreviewComboBox->setObjectName(QStringLiteral("PreviewComboBox"));
    PreviewComboBox->addItems(
        {QStringLiteral("1 Vorschaudatensatz"), QStringLiteral("5 Vorschaudatensätze"),
         QStringLiteral("10 Vorschaudatensätze"), QStringLiteral("20 Vorschaudatensätze")});
    // One row and no columns until BuildMappingRows gives a column to each importable field.
    StringGrid1 = new QTableWidget(1, 0, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setMinimumHeight(180);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 polls the boxes and the file; RefreshTimer repaints the scroll area a few times right
    // after showing.
    Timer1->setInterval(250);
    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    RefreshTimer->setInterval(100);

    auto *file = new QHBoxLayout;
    file->addWidget(Label1);
    file->addWidget(FilenameEdit, 1);
    file->addWidget(OpenBitBtn);

    auto *links = new QGridLayout;
    links->addWidget(Label13, 0, 0);
    links->addWidget(Label16, 0, 1);
    links->addWidget(Label17, 1, 0);
    links->addWidget(Label18, 1, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(SkipCheckBox);
    options->addStretch();
    options->addWidget(Label2);
    options->addWidget(DelimiterComboBox);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(HilfeBitBtn);
    buttons->addStretch();
    buttons->addWidget(ImportBitBtn);
    buttons->addWidget(AbbrechenBitBtn);

    auto *layout = new QVBoxLayout(this);
    // Lets adjustSize shrink the window again when the preview is hidden.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addLayout(file);
    layout->addLayout(links);
    layout->addLayout(options);
    layout->addWidget(Label12);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);
    layout->addWidget(PreviewComboBox, 0, Qt::AlignLeft);
    layout->addWidget(StringGrid1);
    setMinimumWidth(640);
    setPreviewOpen(false);

    connect(OpenBitBtn, &QPushButton::clicked, this, [this] { OpenBitBtnClick(); });
    connect(ImportBitBtn, &QPushButton::clicked, this, [this] { ImportBitBtnClick(); });
    connect(AbbrechenBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeBitBtn, &QPushButton::clicked, this,
            [this] { m_ws.openHelpPage(m_ws.profile().helpPage); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Both refresh at once under the same conditions as the poll.
    connect(SkipCheckBox, &QCheckBox::clicked, this, [this] { Timer1Timer(); });
    connect(PreviewComboBox, &QComboBox::activated, this, [this] { Timer1Timer(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(RefreshTimer, &QTimer::timeout, this, [this] { RefreshTimerTimer(); });
}

TImportForm::~TImportForm() = default;

QString TImportForm::delimiterInForce() const
{
    return DelimiterInForce(DelimiterComboBox->currentText());
}

bool TImportForm::isTableFile(const QString &path) const
{
    // Decided by suffix alone, case-insensitively: "x.dbf" and "x.DB" are table files, any other
    // suffix goes through the text import.
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == QLatin1String("DB") || ext == QLatin1String("DBF");
}

QString TImportForm::mappingPath() const
{
    // One saved mapping per database descriptor, kept in the data folder.
    return ColumnMappingPath(m_ws.folders().dataFolder, m_ws.database().descriptorName());
}

// ------------------------------------------------------------ showing

void TImportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window came back from being minimised
    // The fields are rebuilt from the current definitions, then the saved mapping replaces the
    // default zeros; the file name, import button, preview and first grid row are reset, while
    // m_path keeps the last full path for the file dialog.
    BuildMappingRows();
    LoadColumnMapping();
    FilenameEdit->setText(kNoFile);
    ImportBitBtn->setEnabled(false);
    setPreviewOpen(false);
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        StringGrid1->setItem(0, c, nullptr);
    colourSkipCheckBox();
    m_refreshCount = 0;
    RefreshTimer->start();
    Timer1->start();
}

void TImportForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising sends a spontaneous hide, which keeps the timers and rows.
    if (event->spontaneous())
        return;
    Timer1->stop();
    RefreshTimer->stop();
    FreeMappingRows();
}

void TImportForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kGradientTop);
    gradient.setColorAt(1, kGradientBottom);
    painter.fillRect(rect(), gradient);
    // The gradient is painted first, so the dialog's own painting lies on top of it.
    QDialog::paintEvent(event);
}

void TImportForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A new height moves the gradient, so the check box's colour is taken again.
    colourSkipCheckBox();
}

void TImportForm::colourSkipCheckBox()
{
    QPalette p = SkipCheckBox->palette();
    // Uses GradientColorAt for the box's y within the window height, the point where the box sits
    // on the painted gradient.
    p.setColor(QPalette::Window,
               GradientColorAt(kGradientTop, kGradientBottom, SkipCheckBox->y(), height()));
    SkipCheckBox->setPalette(p);
}

void TImportForm::setPreviewOpen(bool open)
{
    m_previewOpen = open;
    PreviewComboBox->setVisible(open);
    StringGrid1->setVisible(open);
    adjustSize(); // ends below the preview grid or below BitBtn1
}

void TImportForm::BitBtn1Click()
{
    setPreviewOpen(!m_previewOpen);
}

void TImportForm::RefreshTimerTimer()
{
    ScrollBox1->viewport()->repaint();
    // The count goes 1 to 10; the tenth repaint stops the timer, about one second after showing.
    if (++m_refreshCount > 9)
        RefreshTimer->stop();
}

// ------------------------------------------------------------ mapping rows

void TImportForm::BuildMappingRows()
{
    // Old rows are removed first, so a repeated show never stacks a second set.
    FreeMappingRows();
    m_fields = ImportableFields(m_ws.database().fieldDefinitionLines());
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("MappingRows"));
    auto *grid = new QGridLayout(m_rows);
    QStringList headers;
    for (const ImportField &f : m_fields) {
        auto *label = new QLabel(QStringLiteral("\"%1\" ist in Spalte").arg(f.shownName), m_rows);
        label->setObjectName(QStringLiteral("Label_") + f.name);
        auto *box = new QLineEdit(QStringLiteral("0"), m_rows);
        box->setObjectName(QStringLiteral("Edit_") + f.name);
        box->setMaximumWidth(80);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        // m_boxes follows m_fields index by index; targets, LoadColumnMapping, the preview and the
        // grid headers all rely on box i belonging to field i.
        m_rowWidgets << label << box;
        m_boxes << box;
        headers << f.shownName;
    }
    // The empty third column and last row take the spare space, so the rows stay packed at the top
    // left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    ScrollBox1->setWidget(m_rows);
    StringGrid1->setColumnCount(int(m_fields.size()));
    StringGrid1->setHorizontalHeaderLabels(headers);
}

void TImportForm::FreeMappingRows()
{
    // The lists are emptied before the widgets they point to are deleted.
    m_boxes.clear();
    m_rowWidgets.clear();
    if (m_rows) {
        // takeWidget hands m_rows back from the scroll area; deleting it also deletes the labels
        // and boxes made as its children.
        delete ScrollBox1->takeWidget();
        m_rows = nullptr;
    }
}

void TImportForm::LoadColumnMapping()
{
    const QString path = mappingPath();
    // Without a saved mapping every box keeps its "0".
    if (!QFileInfo::exists(path))
        return;
    QStringList texts;
    // Asks for exactly one text per box, and the loop sets each box from its text.
    ReadColumnMapping(path, int(m_boxes.size()), &texts);
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setText(texts.at(i));
}

void TImportForm::SaveColumnMapping()
{
    QStringList texts;
    for (QLineEdit *box : std::as_const(m_boxes))
        texts << box->text();
    QString error;
    // The delimiter is saved with the column numbers; a failed write only reports an error, and
    // the import already done stays.
    if (!WriteColumnMapping(mappingPath(), texts, delimiterInForce(), &error))
        m_ws.ui().error(QStringLiteral("Die Spaltenzuordnung konnte nicht in „%1“ gespeichert "
                                       "werden: %2")
                            .arg(QDir::toNativeSeparators(mappingPath()), error));
}

bool TImportForm::allBoxesWhole() const
{
    // True for no boxes at all, so a database without importable fields still previews.
    return std::all_of(m_boxes.begin(), m_boxes.end(),
                       [](const QLineEdit *box) { return IsWholeNumber(box->text()); });
}

QList<ImportTarget> TImportForm::targets() const
{
    QList<ImportTarget> out;
    for (qsizetype i = 0; i < m_fields.size() && i < m_boxes.size(); ++i)
        out.append({m_fields.at(i).name, ColumnNumber(m_boxes.at(i)->text())});
    return out;
}

// ------------------------------------------------------------ file and preview

void TImportForm::OpenBitBtnClick()
{
    // The first file dialog opens in the documents folder, later ones in the folder of the last
    // chosen file.
    const QString folder =
        m_path.isEmpty() ? m_ws.platform().folders.documents() : QFileInfo(m_path).absolutePath();
    const QString path = m_ws.ui().openFileName(QStringLiteral("Datei öffnen"), folder,
                                                QStringLiteral("Import|*.txt; *.csv; *.db; *.dbf"));
    // Cancelling the dialog keeps the previous file.
    if (path.isEmpty())
        return;
    m_path = path;
    // The box shows only the file name; m_path holds the full path used for the preview and the
    // import.
    FilenameEdit->setText(QFileInfo(path).fileName());
}

void TImportForm::Timer1Timer()
{
    if (FilenameEdit->text() == kNoFile)
        return;
    // The import button turns on as soon as a file is chosen; ImportBitBtnClick checks the boxes
    // itself.
    ImportBitBtn->setEnabled(true);
    // A box being typed in that holds no number yet, such as "-", keeps the last preview until it
    // does.
    if (allBoxesWhole())
        RefreshPreview();
}

void TImportForm::loadPreviewSource()
{
    const QFileInfo info(m_path);
    // Polled every 250 ms, so the file is reread only when its path, size or modification time
    // changes.
    if (m_path == m_sourcePath && info.size() == m_sourceSize &&
        info.lastModified() == m_sourceModified)
        return;
    m_sourcePath = m_path;
    m_sourceSize = info.size();
    m_sourceModified = info.lastModified();
    m_sourceIsTable = isTableFile(m_path);
    m_sourceRows.clear();
    m_sourceLineCount = 0;
    if (m_sourceIsTable) {
        // A file that is no table shows nothing; the import says why.
        try {
            const std::unique_ptr<TableFileReader> reader = m_openTableFile(m_path);
            QStringList values;
            // Each table record becomes one row of its field values; a null reader or the end of
            // the records stops it.
            while (m_sourceRows.size() < kMaxPreviewRows && reader && reader->next(values))
                m_sourceRows.append(values);
        } catch (const TableFileError &) {
        }
        return;
    }
    QStringList lines;
    QString error;
    // One line more than shown: the header option may skip the first.
    if (ReadLeadingLines(m_path, kMaxPreviewRows + 1, &lines, &m_sourceLineCount, &error))
        for (const QString &line : std::as_const(lines))
            m_sourceRows.append(QStringList{line});
}

void TImportForm::RefreshPreview()
{
    const int index = PreviewComboBox->currentIndex();
    // An index outside the four entries shows one row.
    const int rows = index >= 0 && index < 4 ? kPreviewCounts[index] : 1;
    StringGrid1->setRowCount(rows);
    const QString delimiter = delimiterInForce();
    loadPreviewSource();
    const int skip =
        m_sourceIsTable || m_sourceLineCount < 2 ? 0 : (SkipCheckBox->isChecked() ? 1 : 0);
    // Creates no item for empty text and leaves unchanged text alone, so the 250 ms poll does not
    // rebuild cells.
    const auto setCell = [this](int row, int column, const QString &text) {
        QTableWidgetItem *item = StringGrid1->item(row, column);
        if (!item && text.isEmpty())
            return;
        if (!item) {
            item = new QTableWidgetItem;
            StringGrid1->setItem(row, column, item);
        }
        if (item->text() != text)
            item->setText(text);
    };
    for (int r = 0; r < rows; ++r) {
        const int source = skip + r;
        // One empty value per field; rows past the end of the source stay empty and so clear text
        // shown before.
        QStringList values(m_fields.size());
        if (source < m_sourceRows.size()) {
            const QStringList &row = m_sourceRows.at(source);
            const QString prepared =
                m_sourceIsTable ? QString() : PrepareLine(row.front(), delimiter, true);
            for (qsizetype f = 0; f < m_fields.size() && f < m_boxes.size(); ++f) {
                const int n = ColumnNumber(m_boxes.at(f)->text());
                // Column 0, or a box that is no number, leaves the field's cell empty.
                if (n <= 0)
                    continue;
                if (m_sourceIsTable)
                    values[f] = n <= row.size() ? row.at(n - 1).trimmed() : QString();
                else if (!prepared.isEmpty())
                    values[f] = ExtractColumnValue(n, prepared, delimiter).trimmed();
            }
        }
        for (int c = 0; c < StringGrid1->columnCount() && c < values.size(); ++c)
            setCell(r, c, values.at(c));
    }
}

// ------------------------------------------------------------ import

void TImportForm::ImportBitBtnClick()
{
    if (m_path.isEmpty())
        return;
    // A box that is no number would silently leave its field empty.
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (!IsWholeNumber(m_boxes.at(i)->text())) {
            m_ws.ui().information(
                QStringLiteral("Bei „%1“ steht keine Spaltennummer. Geben Sie 0 ein für nicht "
                               "vorhandene Spalten.")
                    .arg(m_fields.at(i).shownName));
            // The first box that is not a number gets the focus, and nothing is imported.
            m_boxes.at(i)->setFocus();
            return;
        }
    }
    // The suffix picks the import, as isTableFile decides.
    if (isTableFile(m_path))
        ImportDataBase(m_path);
    else
        ImportCVS(m_path);
    // The mapping is saved and the window closes after every import that ran, even when it failed
    // or the table file was refused.
    SaveColumnMapping();
    accept();
}

void TImportForm::showResult(const ImportResult &result)
{
    // The record count is refreshed even when there is nothing to say; a failed result shows as an
    // error, any other message as information.
    m_ws.showRecordCount();
    if (result.message.isEmpty())
        return;
    if (result.failed)
        m_ws.ui().error(result.message);
    else
        m_ws.ui().information(result.message);
}

bool TImportForm::ImportCVS(const QString &path)
{
    Table *table = m_ws.requireTable();
    if (!table)
        return false;
    ImportResult result;
    // When run returns false, no result is shown and the method returns false.
    const bool ran = m_ws.run([&] {
        const WaitCursor wait(m_ws.ui());
        const StatusCleared cleared(m_ws);
        m_ws.setStatusText(QString());
        // Each progress text ("Import: k von n") goes straight to the workspace's progress
        // display.
        result = ImportDelimitedFile(*table, path, delimiterInForce(), SkipCheckBox->isChecked(),
                                     targets(),
                                     [this](const QString &text) { m_ws.showProgress(text); });
    });
    if (!ran)
        return false;
    showResult(result);
    return !result.failed;
}

bool TImportForm::ImportDataBase(const QString &path)
{
    Table *table = m_ws.requireTable();
    if (!table)
        return false;
    std::unique_ptr<TableFileReader> reader;
    QString refused;
    {
        const WaitCursor wait(m_ws.ui());
        try {
            // The table file is opened before the import runs, under its own wait cursor; a
            // TableFileError's message is kept for the error box.
            reader = m_openTableFile(path);
        } catch (const TableFileError &e) {
            refused = e.message();
        }
    }
    if (!reader) {
        // A reader that is null without an exception gets the general format message.
        m_ws.ui().error(refused.isEmpty() ? QStringLiteral("Ungültiges Datenbankformat!")
                                          : refused);
        return false;
    }
    ImportResult result;
    const bool ran = m_ws.run([&] {
        const WaitCursor wait(m_ws.ui());
        const StatusCleared cleared(m_ws);
        // The full path serves as the source name in the import's messages.
        result = ImportTableRecords(*table, *reader, path, targets(),
                                    [this](const QString &text) { m_ws.showProgress(text); });
    });
    if (!ran)
        return false;
    showResult(result);
    return !result.failed;
}
