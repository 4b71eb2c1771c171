#pragma once

#include "catalogue/Sqlite.h"

#include <QString>

class Table;

// A second connection on the file of an open table, for bulk changes that
// must land whole or not at all: one transaction instead of a commit per
// record. The table sees the changes at its next refresh (its data_version
// moves). A pending edit of the table is posted first.
class StoreWriter
{
public:
    explicit StoreWriter(Table &table);
    ~StoreWriter(); // rolls back what was not committed

    SqliteConnection &db() { return m_db; }
    // The column holding the record key: the counter field, else "_rid".
    const QString &keyColumn() const { return m_keyColumn; }

    void begin();
    void commit();

private:
    SqliteConnection m_db;
    QString m_keyColumn;
    bool m_inTransaction = false;
};

// The key column of a table's file (quoted for SQL).
QString KeyColumnOf(const Table &table);
