/*
 * Shows the bound table in the grid: data() reads each cell's text by position through textAt, and
 * the table's signals become Qt model notifications. setTable connects the table's reset, remove,
 * insert, change, scroll and state signals, and it keeps the connections so that a later binding
 * can drop them. m_rows and m_columns are cached copies that only reset and the insert and remove
 * handlers update. A record in Insert state is shown as an extra last row. While a removal or
 * insertion is being announced, m_shift and m_shiftFrom make data() read the rows as they were
 * before.
 */
#include "TableModel.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"

#include <QBrush>
#include <QFont>

TableModel::TableModel(QObject *parent) : QAbstractTableModel(parent) {}

Table *TableModel::table() const
{
    return m_table;
}

void TableModel::setTable(Table *table)
{
    // Without this, the signals of the table bound before would still drive this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_table = table;
    if (table) {
        m_connections << connect(table, &Table::recordsReset, this, &TableModel::reset)
                      << connect(table, &Table::recordRemoved, this,
                                 [this](int pos) {
                                     // A position the model does not know about leads to a full
                                     // reset instead of a row removal.
                                     if (pos < 0 || pos >= m_rows) {
                                         reset();
                                         return;
                                     }
                                     // The table has already dropped the record;
                                     // until the removal is announced the rows
                                     // after it are read one place further up.
                                     m_shiftFrom = pos + 1;
                                     // Example: record 3 of 10 is removed, so the table now holds
                                     // 9. While the removal is being announced, row 4 is still the
                                     // old record 4, which now sits at position 3, so with
                                     // m_shiftFrom = 4 and m_shift = -1 row 4 reads position 3.
                                     m_shift = -1;
                                     beginRemoveRows({}, pos, pos);
                                     // The shift is cleared before endRemoveRows, because after it
                                     // the rows and the table match again.
                                     m_shift = 0;
                                     m_rows = m_table->recordCount();
                                     endRemoveRows();
                                 })
                      << connect(table, &Table::recordInserted, this,
                                 [this](int pos) {
                                     // The new record leaves the row after the
                                     // last and takes its place in the order.
                                     if (m_insertRow || pos < 0 || pos > m_rows) {
                                         reset();
                                         return;
                                     }
                                     // Example: a record inserted at position 2 pushes the old row
                                     // 2 to position 3, so m_shift = +1 reads it there until
                                     // endInsertRows.
                                     m_shiftFrom = pos;
                                     m_shift = 1;
                                     beginInsertRows({}, pos, pos);
                                     m_shift = 0;
                                     m_rows = m_table->recordCount();
                                     endInsertRows();
                                 })
                      << connect(table, &Table::recordChanged, this,
                                 [this](int pos) {
                                     // While the extra row is shown, every change is drawn on the
                                     // last row.
                                     if (m_insertRow)
                                         pos = m_rows - 1; // edits go to the new record
                                     // index(pos, m_columns - 1) would be invalid with no columns.
                                     if (pos >= 0 && pos < m_rows && m_columns > 0)
                                         emit dataChanged(index(pos, 0), index(pos, m_columns - 1));
                                 })
                      << connect(table, &Table::afterScroll, this,
                                 [this] { emit currentRecordChanged(m_table->position()); })
                      << connect(table, &Table::stateChanged, this, [this] {
                             // The rows are made to fit the new state before listeners hear of the
                             // change.
                             followInsertState();
                             emit tableStateChanged();
                         });
    }
    // The titles and marks are emptied so that reset builds them again from the fields of the new
    // table.
    m_titles.clear(); // titles belong to the table just bound
    m_marked.clear();
    reset();
}

bool TableModel::showsInsertRow() const
{
    // While the controls are disabled, the Insert state of a bulk walk adds no row.
    return m_table && m_table->isOpen() && m_table->state() == Table::State::Insert &&
           !m_table->controlsDisabled();
}

void TableModel::followInsertState()
{
    const bool wanted = showsInsertRow();
    if (wanted == m_insertRow)
        return;
    // After the insert state ends, the record may have been posted anywhere in the order or
    // cancelled, so a full reset follows.
    if (!wanted) {
        reset();
        return;
    }
    // On entering the insert state, a single row is appended after the last record.
    beginInsertRows({}, m_rows, m_rows);
    m_insertRow = true;
    ++m_rows;
    endInsertRows();
}

void TableModel::reset()
{
    beginResetModel();
    const bool open = m_table && m_table->isOpen();
    // Bulk walks append with the controls off; they never see the extra row.
    m_insertRow = showsInsertRow();
    // Example: 5 records in Insert state give 6 rows; a closed table gives 0 rows.
    m_rows = open ? m_table->recordCount() + (m_insertRow ? 1 : 0) : 0;
    const int columns = m_table ? m_table->fieldCount() : 0;
    // Titles are built again only when the column count differs, so titles set with setTitle
    // survive a reset of the same table.
    if (columns != m_columns || m_titles.size() != columns) {
        m_columns = columns;
        m_titles.clear();
        for (int i = 0; i < columns; ++i)
            m_titles << m_table->fieldDefs().at(i).name;
        m_marked = QList<bool>(columns, false);
    }
    endResetModel();
}

void TableModel::resetTitles()
{
    // Reads the field definitions of the bound table for every title, so it needs a table to be
    // bound.
    for (int i = 0; i < m_titles.size(); ++i)
        m_titles[i] = m_table->fieldDefs().at(i).name;
    m_marked = QList<bool>(m_titles.size(), false);
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void TableModel::setTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_titles.size())
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString TableModel::title(int column) const
{
    return m_titles.value(column);
}

void TableModel::setTitleMarked(int column, bool marked)
{
    // Nothing is sent when the mark is unchanged, so clearTitleMarks sends header changes only for
    // the columns that were marked.
    if (column < 0 || column >= m_marked.size() || m_marked.at(column) == marked)
        return;
    m_marked[column] = marked;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool TableModel::titleMarked(int column) const
{
    return m_marked.value(column, false);
}

void TableModel::clearTitleMarks()
{
    for (int i = 0; i < m_marked.size(); ++i)
        setTitleMarked(i, false);
}

void TableModel::setEditable(bool on)
{
    m_editable = on;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The counter field (AutoInc) is never editable.
    if (m_editable && m_table && index.column() < m_table->fieldCount() &&
        m_table->fieldDefs().at(index.column()).type != FieldType::AutoInc)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_table ||
        !m_table->isOpen() || index.row() >= m_rows || index.column() >= m_columns)
        return false;
    Table &t = *m_table;
    try {
        // Field values come from the current record, so the table first moves to the edited row.
        if (t.position() != index.row())
            t.moveTo(index.row());
        Field field = t.field(index.column());
        const QString text = value.toString();
        // If the text is the same, nothing is written, and an Edit already open on the record is
        // cancelled.
        if (field.asString() == text) {
            // Nothing changed, nothing to write.
            if (t.state() == Table::State::Edit)
                t.cancel();
            return true;
        }
        t.edit();
        field.setAsString(text);
        t.post();
    } catch (const TableError &e) {
        // The record keeps its stored values; the user learns why.
        t.cancel();
        emit editRefused(e.message());
        return false;
    }
    return true;
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Inside an announced removal or insertion, rows from m_shiftFrom on are read m_shift
        // positions away.
        const int row =
            m_shift != 0 && index.row() >= m_shiftFrom ? index.row() + m_shift : index.row();
        return m_table->textAt(row, index.column());
    }
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_titles.at(section);
    case Qt::FontRole:
        // A marked title is drawn in bold with FontRole and in red with ForegroundRole.
        if (titleMarked(section)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (titleMarked(section))
            return QBrush(Qt::red);
        return {};
    default:
        return {};
    }
}
