#include "maintenance/StoreWriter.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"

QString KeyColumnOf(const Table &table)
{
    // The first counter field wins; without one the unquoted "_rid" is returned.
    for (const FieldDef &f : table.fieldDefs())
        if (f.type == FieldType::AutoInc)
            return QuoteIdentifier(f.name);
    return QStringLiteral("_rid");
}

StoreWriter::StoreWriter(Table &table) : m_keyColumn(KeyColumnOf(table))
{
    if (!table.isOpen())
        throw TableError(QStringLiteral("Die Tabelle ist nicht geöffnet."));
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
    m_db.open(table.tableName(), false);
    m_db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_db.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // A bulk transaction keeps its pages in memory instead of spilling them.
    m_db.exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

StoreWriter::~StoreWriter()
{
    if (m_inTransaction) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Closing the connection rolls back as well.
        }
    }
}

void StoreWriter::begin()
{
    // IMMEDIATE takes the write lock at once, waiting up to the 5000 ms busy timeout for another
    // writer.
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void StoreWriter::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // The flag is cleared only after COMMIT returns. If exec throws, the destructor still rolls
    // back.
    m_inTransaction = false;
}
