#pragma once

#include "util/UserError.h"

#include <QString>
#include <QStringList>

#include <memory>

// A table file of another program (Paradox ".db", dBASE/FoxPro ".dbf") or one
// of this program's own table files, read record by record with every value
// as text in the source's field order.
class TableFileReader
{
public:
    virtual ~TableFileReader() = default;

    // Opens the file by its content (the extension only decides which format
    // is tried first). Throws TableFileError when the file is none of the
    // formats or cannot be read.
    static std::unique_ptr<TableFileReader> open(const QString &path);

    // Field names in the source's order (FoxPro's hidden _NullFlags is not one).
    virtual QStringList fieldNames() const = 0;
    // Number of records next() will give (deleted dBASE records excluded).
    virtual qint64 recordCount() const = 0;
    // The next record's values, one per field, as text (memos included);
    // false after the last record. Throws TableFileError when the file turns
    // out truncated or damaged mid-way.
    virtual bool next(QStringList &values) = 0;
};

// A German message for the user, naming the file where it helps.
class TableFileError : public UserError
{
public:
    using UserError::UserError;
};
