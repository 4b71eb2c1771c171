/*
 * Adds check-box pictures and click-to-sort titles to the workspace's grid, plus buttons that jump
 * to the first and last record. The set of boolean field names is rebuilt from the field
 * definitions whenever a database opens, and the cell painter checks each cell's column against
 * that set. A title click runs through m_ws.run and, for a sortable field with an index, either
 * sets that index and marks the title or clears the order and every mark. LoadCheckPictures
 * supplies the two pixmaps the painter draws.
 */
#include "view/GridCommands.h"

#include "app/Workspace.h"
#include "catalogue/FieldDefinitions.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "platform/UserInterface.h"
#include "util/Paths.h"
#include "util/TextCase.h"
#include "view/DBGrid.h"
#include "view/TableModel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

// The grid is the parent, so this object is deleted with it.
GridCommands::GridCommands(Workspace &workspace) : QObject(workspace.grid()), m_ws(workspace)
{
    if (TDBGrid *grid = m_ws.grid()) {
        connect(grid, &TDBGrid::drawColumnCell, this, &GridCommands::DBGrid1DrawColumnCell);
        connect(grid, &TDBGrid::titleClick, this,
                [this](int column) { m_ws.run([&] { DBGrid1TitleClick(column); }); });
    }
    // The boolean fields are looked up once per database, not once per cell.
    connect(&m_ws.database(), &MainDatabase::databaseOpened, this,
            &GridCommands::findBooleanFields);
}

void GridCommands::LoadCheckPictures(const QString &imagesFolder)
{
    m_checked = QPixmap(FindFileNoCase(imagesFolder, QStringLiteral("True.bmp")));
    m_unchecked = QPixmap(FindFileNoCase(imagesFolder, QStringLiteral("False.bmp")));
}

void GridCommands::findBooleanFields()
{
    m_booleanFields.clear();
    const QStringList &lines = m_ws.database().fieldDefinitionLines();
    // The first line is skipped here, as it is in the editor.
    for (int i = 1; i < lines.size(); ++i) {
        const FieldDefinitionLine d = FieldDefinitionLine::parse(lines.at(i));
        if (d.typeName == QLatin1String("ftBoolean"))
            m_booleanFields.insert(d.name);
    }
    if (TDBGrid *grid = m_ws.grid())
        grid->viewport()->update();
}

void GridCommands::DBGrid1DrawColumnCell(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    Table *table = m_ws.table();
    // Columns past the table's fields, and calls made when no table is open, draw nothing here.
    if (!table || index.column() >= table->fieldCount())
        return;
    if (!m_booleanFields.contains(table->fieldDefs().at(index.column()).name))
        return;
    // An empty field counts as false.
    const bool on = table->textAt(index.row(), index.column()) == QLatin1String("Wahr");
    // The picture stands for the value: the cell's text would only show
    // as cut-off letters beside it.
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    // The pixmap is drawn unscaled at the cell's top-left corner, over the background filled just
    // above.
    painter->drawPixmap(option.rect.topLeft(), on ? m_checked : m_unchecked);
}

void GridCommands::ResetTitleFonts()
{
    if (TableModel *model = m_ws.grid() ? m_ws.grid()->tableModel() : nullptr)
        model->clearTitleMarks();
}

void GridCommands::DBGrid1TitleClick(int column)
{
    Table *table = m_ws.table();
    TableModel *model = m_ws.grid() ? m_ws.grid()->tableModel() : nullptr;
    if (!table || !model || column < 0 || column >= table->fieldCount())
        return;
    const QString fieldName = table->fieldDefs().at(column).name;
    const QStringList &lines = m_ws.database().fieldDefinitionLines();
    // The header and one line per field of the table.
    const int last = std::min<int>(lines.size() - 1, table->fieldCount());
    for (int i = 0; i <= last; ++i) {
        const FieldDefinitionLine d = FieldDefinitionLine::parse(lines.at(i));
        if (d.name != fieldName)
            continue;
        // A field that is not sortable, or that names no index, leaves the order and the marks as
        // they are.
        if (AsciiUpper(d.sortableText) != QLatin1String("TRUE") || d.indexName.isEmpty())
            return;
        // A million records take a moment to sort.
        const WaitCursor wait(m_ws.ui());
        // Clicking the marked title again clears every mark and removes the index, giving the
        // table's default order.
        if (model->titleMarked(column)) {
            ResetTitleFonts();
            table->setIndexName(QString());
        } else {
            // The order first: an index the table lacks leaves the mark where it was.
            table->setIndexName(d.indexName);
            // All marks are cleared before this one is set, so only one title is ever marked.
            ResetTitleFonts();
            model->setTitleMarked(column, true);
        }
        // The first definition line with the clicked field's name decides; later lines with the
        // same name are not looked at.
        return;
    }
}

void GridCommands::FirstButtonClick()
{
    m_ws.run([this] {
        // requireTable gives null when no table is open, and then nothing moves.
        if (Table *table = m_ws.requireTable())
            table->first();
    });
}

void GridCommands::LastButtonClick()
{
    m_ws.run([this] {
        if (Table *table = m_ws.requireTable())
            table->last();
    });
}
