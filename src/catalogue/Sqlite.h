#pragma once

#include <QString>
#include <QVariant>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII layer over the SQLite C API for the table store. Every failure
// becomes a TableError with a German message.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    void reset();
    void bind(int index, const QVariant &value); // 1-based
    void bindInt64(int index, qint64 value);
    bool step(); // true while a row is available
    void exec(); // steps to the end
    int columnCount() const;
    qint64 int64At(int column) const;
    QVariant valueAt(int column) const;
    QString textAt(int column) const;
    bool isNullAt(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int typeAt(int column) const;
    double doubleAt(int column) const;
    // The column's text as UTF-8, valid until the next step or reset.
    const char *utf8At(int column, int *bytes) const;
    // A column's type and value in one look-up: text (or a blob) as UTF-8,
    // valid until the next step or reset, numbers through integer or real.
    int cellAt(int column, const char **text, int *bytes, qint64 *integer, double *real) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // create = false refuses a missing file. Registers the store's functions
    // and collation and sets WAL mode.
    void open(const QString &path, bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    void exec(const QString &sql);
    SqliteStatement prepare(const QString &sql) const { return SqliteStatement(m_db, sql); }
    qint64 lastInsertId() const;
    int changes() const;
    // Changes with every commit to the file, this connection's own included.
    // lookForOthers first begins a read so that another connection's commit
    // is seen; without it the call costs no statement.
    qint64 dataVersion(bool lookForOthers);

private:
    sqlite3 *m_db = nullptr;
    SqliteStatement m_readProbe;
};

QString QuoteIdentifier(const QString &name);

// Lower-cases every letter, umlauts included; the store's case-insensitive
// comparisons fold both sides with it (SQL function lv_fold).
QString FoldCase(const QString &text);
// Order of text in indexes (collation lv_sort): letters compared without
// case and accents first, then exactly, so the order is stable and German
// names sort where a reader expects them.
int CompareForSort(const QString &a, const QString &b);
// CompareForSort's first level for UTF-8 text: the base letters, appended to
// out as UTF-16 units. Texts whose bases differ compare as their bases do;
// equal bases leave the order to CompareForSort.
void AppendSortBase(const char *utf8, int n, std::u16string &out);
