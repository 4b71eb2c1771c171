#pragma once

#include "catalogue/Table.h"
#include "import/TableFileReader.h"

// One of this program's own table files, read through the table store so its
// values come in the store's text form.
class StoreTableReader : public TableFileReader
{
public:
    // Whether the first bytes are those of an SQLite database file.
    static bool looksLike(const QByteArray &head);

    // Throws TableFileError when the store cannot open the file as a table.
    explicit StoreTableReader(const QString &path);

    QStringList fieldNames() const override { return m_names; }
    qint64 recordCount() const override { return m_table.recordCount(); }
    bool next(QStringList &values) override;

private:
    Table m_table;
    QStringList m_names;
    int m_next = 0;
};
