/*
 * Reads one of the program's own table files through Table. The constructor opens it and collects
 * the field names, and each next() call gives the record at m_next as the store's text, then moves
 * on.
 */
#include "StoreTableReader.h"

#include "catalogue/TableError.h"
#include "import/TableFileText.h"

bool StoreTableReader::looksLike(const QByteArray &head)
{
    return head.startsWith(QByteArrayView("SQLite format 3\0", 16));
}

StoreTableReader::StoreTableReader(const QString &path)
{
    try {
        m_table.setTableName(path);
        m_table.open();
    } catch (const TableError &) {
        TableFileText::throwInvalidFormat();
    }
    for (const FieldDef &f : m_table.fieldDefs())
        m_names << f.name;
}

bool StoreTableReader::next(QStringList &values)
{
    if (m_next >= m_table.recordCount())
        return false;
    values.clear();
    values.reserve(m_table.fieldCount());
    try {
        for (int i = 0; i < m_table.fieldCount(); ++i)
            values << m_table.textAt(m_next, i);
    } catch (const TableError &e) {
        throw TableFileError(e.message());
    }
    // Advances only after every value was read, so a throw leaves the cursor on the failing
    // record.
    ++m_next;
    return true;
}
