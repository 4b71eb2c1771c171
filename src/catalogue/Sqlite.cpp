/*
 * Wraps an SQLite connection and its prepared statements, and adds the text ordering used for
 * sorting. SqliteConnection::open registers the SQL function lv_fold and the collation lv_sort on
 * each new connection. SqliteStatement prepares, binds, steps and reads values, and fail turns
 * each SQLite failure into a TableError with a German message. Text sorts by base letters, then by
 * lower case, then exactly: CompareForSort works on QStrings, while sortCollation and
 * compareCovered reach the same order on UTF-8 bytes through a table built from the same
 * per-character function.
 */
#include "Sqlite.h"

#include "TableError.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace {

[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    // Without a connection there is no SQLite message, and the code takes the generic case.
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int code = db ? sqlite3_errcode(db) : SQLITE_ERROR;
    // Known codes get their own message, and any other code names the operation given in what,
    // followed by SQLite's text; the function always throws.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw TableError(
            QStringLiteral("Die Tabelle ist von einem anderen Vorgang gesperrt (%1).").arg(detail));
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        throw TableError(QStringLiteral("Die Tabellendatei ist beschädigt oder keine Tabelle (%1).")
                             .arg(detail));
    if (code == SQLITE_CONSTRAINT)
        throw TableError(QStringLiteral(
            "Schlüsselverletzung: Ein Datensatz mit diesem Schlüssel ist schon vorhanden."));
    if (code == SQLITE_FULL)
        throw TableError(QStringLiteral("Der Datenträger ist voll."));
    throw TableError(QStringLiteral("%1: %2").arg(what, detail));
}

bool isAsciiLowerCase(const unsigned char *s, int n)
{
    // Also true for an empty text; any byte of 0x80 or above counts as not lower case, since it
    // may belong to a letter that has an upper case.
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80 || (s[i] >= 'A' && s[i] <= 'Z'))
            return false;
    return true;
}

void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL stays NULL, as with SQL's own functions on missing values.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    // Text that is already folded comes back as the same value, with no copy or conversion.
    if (isAsciiLowerCase(text, n)) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = text[i] < 0x80;
    if (ascii) {
        char buf[512];
        // Up to 512 bytes fit the stack buffer, and SQLITE_TRANSIENT makes SQLite copy them. A
        // longer text gets memory from sqlite3_malloc, and passing sqlite3_free as the destructor
        // hands that memory to SQLite.
        char *out = n <= int(sizeof buf) ? buf : static_cast<char *>(sqlite3_malloc(n));
        for (int i = 0; i < n; ++i)
            out[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + 32) : char(text[i]);
        sqlite3_result_text(ctx, out, n, out == buf ? SQLITE_TRANSIENT : sqlite3_free);
        return;
    }
    // Text with other characters goes through FoldCase, so the result equals what FoldCase gives
    // in C++.
    const QByteArray folded =
        FoldCase(QString::fromUtf8(reinterpret_cast<const char *>(text), n)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

void appendSortBase(QString &out, QChar c);

// CompareForSort's view of the characters up to U+017F (ASCII, Latin-1 and
// Latin Extended-A, the letters of German and most European names), taken
// from the same functions so that it cannot disagree with them.
struct SortLetter
{
    // The character's sort key: one UTF-16 unit, or two for ß, which becomes "ss".
    char16_t base[2];
    int baseLength = 0; // 0: not covered, use CompareForSort
    char16_t lower = 0;
};
constexpr char32_t kSortTableEnd = 0x180;

const SortLetter *sortTable()
{
    // Built on first use and then shared, with one entry per code point below 0x180. For 'Ä' the
    // key is 'a' and the lower form 'ä'. An entry stays uncovered when its key is not one or two
    // units long, or its lowered form is not exactly one unit.
    static const std::vector<SortLetter> table = [] {
        std::vector<SortLetter> t(kSortTableEnd);
        for (char32_t c = 0; c < kSortTableEnd; ++c) {
            QString base;
            appendSortBase(base, QChar(char16_t(c)));
            const QString lower = FoldCase(QString(QChar(char16_t(c))));
            if (base.size() < 1 || base.size() > 2 || lower.size() != 1)
                continue;
            t[c].base[0] = base.at(0).unicode();
            t[c].base[1] = base.size() > 1 ? base.at(1).unicode() : 0;
            t[c].baseLength = int(base.size());
            t[c].lower = lower.at(0).unicode();
        }
        return t;
    }();
    return table.data();
}

// Reads UTF-8 text one covered character at a time; false at the end or
// at a character the table does not cover (then covered() is false).
class SortReader
{
public:
    SortReader(const unsigned char *p, int n) : m_p(p), m_n(n) {}
    bool next(char32_t *c)
    {
        if (m_i >= m_n)
            return false;
        const int length = DecodeUtf8(m_p + m_i, m_n - m_i, c);
        // Reading ends when DecodeUtf8 returns a length of 0, when the code point lies past the
        // table, or when its entry is uncovered; the text then stays marked uncovered.
        if (length == 0 || *c >= kSortTableEnd || sortTable()[*c].baseLength == 0) {
            m_covered = false;
            return false;
        }
        m_i += length;
        return true;
    }
    bool covered() const { return m_covered; }
    void restart() { m_i = 0; }

private:
    const unsigned char *m_p;
    int m_n;
    int m_i = 0;
    bool m_covered = true;
};

// CompareForSort on UTF-8 without building strings, for text whose
// characters the table covers; -2 when it does not.
int compareCovered(const unsigned char *a, int n1, const unsigned char *b, int n2)
{
    const SortLetter *table = sortTable();
    // The base letters, compared as CompareForSort compares its keys.
    {
        // Each side keeps a pending key of up to two units, so one character can match two on the
        // other side: "ß" yields s, s from one entry, "ss" yields s from each of two entries, and
        // the two compare equal here.
        SortReader x(a, n1), y(b, n2);
        char16_t bx[2], by[2];
        int hx = 0, lx = 0, hy = 0, ly = 0; // read position and length in the pending base
        for (;;) {
            char32_t c;
            // The next character's key is read only after the pending one is used up; an uncovered
            // character abandons the fast path with -2.
            if (hx == lx) {
                if (!x.next(&c)) {
                    if (!x.covered())
                        return -2;
                    lx = hx = 0;
                } else {
                    bx[0] = table[c].base[0];
                    bx[1] = table[c].base[1];
                    lx = table[c].baseLength;
                    hx = 0;
                }
            }
            if (hy == ly) {
                if (!y.next(&c)) {
                    if (!y.covered())
                        return -2;
                    ly = hy = 0;
                } else {
                    by[0] = table[c].base[0];
                    by[1] = table[c].base[1];
                    ly = table[c].baseLength;
                    hy = 0;
                }
            }
            // A side has ended once its pending key is used up and no character remains; the text
            // that ends first sorts first.
            const bool endX = lx == 0, endY = ly == 0;
            if (endX || endY) {
                if (endX != endY)
                    return endX ? -1 : 1;
                break;
            }
            if (bx[hx] != by[hy])
                return bx[hx] < by[hy] ? -1 : 1;
            ++hx;
            ++hy;
        }
    }
    // Equal keys: lower case, then the exact characters (code point order is
    // UTF-16 order below U+0180). Both texts are covered and equally long in
    // characters here only if their keys matched; compare to the shorter end.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 compares the lowered characters, pass 1 the characters themselves. For "Straße"
        // against "Strasse" the keys match, then pass 0 meets 'ß' (0xDF) against 's' (0x73), so
        // "Straße" sorts after.
        SortReader x(a, n1), y(b, n2);
        for (;;) {
            char32_t cx = 0, cy = 0;
            const bool hasX = x.next(&cx), hasY = y.next(&cy);
            if (!hasX || !hasY) {
                if (hasX != hasY)
                    return hasX ? 1 : -1;
                break;
            }
            const char16_t ux = pass == 0 ? table[cx].lower : char16_t(cx);
            const char16_t uy = pass == 0 ? table[cy].lower : char16_t(cy);
            if (ux != uy)
                return ux < uy ? -1 : 1;
        }
    }
    return 0;
}

int sortCollation(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    // Bytes are compared only up to the shorter length; after that the length decides.
    const int n = std::min(n1, n2);
    // ASCII fast path: letters without case first, exact bytes to break ties.
    int exact = 0;
    // For "abc" against "ABD", exact becomes 1 at the first byte, but the folded bytes differ at
    // the third, c before d, so the result is -1. For "abc" against "ABC" the folded bytes never
    // differ, and exact, 1, puts the upper case first.
    for (int i = 0; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80) {
            // At the first non-ASCII byte within the shared length, the whole texts go to the
            // table comparison, or to CompareForSort when the table does not cover them.
            const int c = compareCovered(a, n1, b, n2);
            if (c != -2)
                return c;
            return CompareForSort(QString::fromUtf8(reinterpret_cast<const char *>(a), n1),
                                  QString::fromUtf8(reinterpret_cast<const char *>(b), n2));
        }
        if (exact == 0 && x != y)
            exact = x < y ? -1 : 1;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (n1 != n2) {
        // The longer may still hold non-ASCII bytes; they sort after its prefix anyway.
        return n1 < n2 ? -1 : 1;
    }
    return exact;
}

// Base letter of a character for sorting: accents dropped, lower case.
void appendSortBase(QString &out, QChar c)
{
    // ASCII is only lowered.
    if (c.unicode() < 0x80) {
        out.append(c.toLower());
        return;
    }
    if (c.unicode() == 0xDF) { // ß sorts as ss
        out.append(QLatin1String("ss"));
        return;
    }
    // A canonical decomposition starts with the base letter, so 'É' becomes 'e'; compatibility
    // decompositions are not used.
    if (c.decompositionTag() == QChar::Canonical) {
        const QString d = c.decomposition();
        if (!d.isEmpty()) {
            out.append(d.at(0).toLower());
            return;
        }
    }
    out.append(c.toLower());
}

} // namespace

QString QuoteIdentifier(const QString &name)
{
    QString q = name;
    // Embedded quotes are doubled, as SQL requires: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString FoldCase(const QString &text)
{
    // QString::toLower; lv_fold and the second sort level both rest on it.
    return text.toLower();
}

void AppendSortBase(const char *utf8, int n, std::u16string &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const SortLetter *table = sortTable();
    // The start position lets a fallback drop just this text's units and keep what out held
    // before.
    const size_t start = out.size();
    for (int i = 0; i < n;) {
        // ASCII bytes are lowered directly, without decoding.
        if (p[i] < 0x80) {
            const unsigned char c = p[i++];
            out.push_back(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
            continue;
        }
        char32_t c = 0;
        const int length = DecodeUtf8(p + i, n - i, &c);
        if (length == 0 || c >= kSortTableEnd || table[c].baseLength == 0) {
            // Beyond the table (or not UTF-8): the whole text the slow way.
            out.resize(start);
            QString base;
            for (QChar q : QString::fromUtf8(utf8, n))
                appendSortBase(base, q);
            out.append(reinterpret_cast<const char16_t *>(base.utf16()), size_t(base.size()));
            return;
        }
        // A covered character adds its one or two key units, so ß adds "ss".
        out.push_back(table[c].base[0]);
        if (table[c].baseLength > 1)
            out.push_back(table[c].base[1]);
        i += length;
    }
}

int CompareForSort(const QString &a, const QString &b)
{
    // Three levels: the base-letter keys, then the lowered texts, then the exact UTF-16 units; the
    // first level that differs decides.
    QString ka, kb;
    ka.reserve(a.size());
    kb.reserve(b.size());
    for (QChar c : a)
        appendSortBase(ka, c);
    for (QChar c : b)
        appendSortBase(kb, c);
    int r = ka.compare(kb);
    if (r == 0)
        r = FoldCase(a).compare(FoldCase(b));
    if (r == 0)
        r = a.compare(b);
    // QString::compare may return any magnitude, so the result is reduced to -1, 0 or 1, as the
    // collation returns.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused; a failure to
    // prepare throws through fail.
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("Ungültige Abfrage"));
}

SqliteStatement::~SqliteStatement()
{
    // sqlite3_finalize does nothing with a null statement, such as one left behind by a move.
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before the other one is taken over.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void SqliteStatement::reset()
{
    // Reset ends the running statement, and clear_bindings sets every parameter back to NULL, so
    // the next use starts from scratch.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    int rc;
    // An invalid or null QVariant binds SQL NULL; index counts from 1, as in SQLite.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        // Any other type is bound as its string form in UTF-8; SQLITE_TRANSIENT makes SQLite copy
        // it, because utf8 is gone after this block.
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(m_db, QStringLiteral("Wert kann nicht übergeben werden"));
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, QStringLiteral("Wert kann nicht übergeben werden"));
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before throwing, so it can be run again; fail never returns, so no
    // return follows it.
    sqlite3_reset(m_stmt);
    fail(m_db, QStringLiteral("Fehler beim Zugriff auf die Tabelle"));
}

void SqliteStatement::exec()
{
    // Runs the statement to its end and discards any rows.
    while (step()) {
    }
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

qint64 SqliteStatement::int64At(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool SqliteStatement::isNullAt(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int SqliteStatement::typeAt(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

double SqliteStatement::doubleAt(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

const char *SqliteStatement::utf8At(int column, int *bytes) const
{
    // The text is read before its length, so the byte count is that of the UTF-8 form; the pointer
    // stays valid only until the statement steps or is reset.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    *bytes = sqlite3_column_bytes(m_stmt, column);
    return p;
}

int SqliteStatement::cellAt(int column, const char **text, int *bytes, qint64 *integer,
                            double *real) const
{
    // Each column call takes its own turn through the API's checks; the
    // value itself is read without them. The connection has no mutex, so
    // the value needs no protection.
    sqlite3_value *v = sqlite3_column_value(m_stmt, column);
    const int type = sqlite3_value_type(v);
    // Only the output that matches the type is written, and the others keep the caller's values;
    // for NULL none is written.
    if (type == SQLITE_INTEGER) {
        *integer = sqlite3_value_int64(v);
    } else if (type == SQLITE_FLOAT) {
        *real = sqlite3_value_double(v);
    } else if (type != SQLITE_NULL) {
        *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        *bytes = sqlite3_value_bytes(v);
    }
    return type;
}

QString SqliteStatement::textAt(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // NULL gives a null QString; the length is read after the text, for the same reason as in
    // utf8At.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant SqliteStatement::valueAt(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    // Any other type, blobs included, comes back as text.
    default:
        return QVariant(textAt(column));
    }
}

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::open(const QString &path, bool create)
{
    // Closing first lets open be called again on the same object.
    close();
    // SQLite would open a FIFO and wait in its first read.
    if (IsSpecialFile(path))
        throw TableError(QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden (%2).")
                             .arg(QDir::toNativeSeparators(path), SpecialFileReason()));
    // Opened without SQLite's own connection mutex; create adds the right to make a missing file.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray p = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(p.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails; its message is taken before the
        // handle is closed.
        const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw TableError(QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden (%2).")
                             .arg(QDir::toNativeSeparators(path), detail));
    }
    m_db = db;
    // A locked table is waited on for up to 2000 ms before fail reports it as locked.
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite keeps functions and collations per connection, so both are registered each time a
    // connection opens.
    sqlite3_create_function_v2(m_db, "lv_fold", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               foldFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(m_db, "lv_sort", SQLITE_UTF8, nullptr, sortCollation, nullptr);
}

void SqliteConnection::close()
{
    // The stored probe is finalized first; while a statement is still open, sqlite3_close_v2 only
    // marks the connection and closes it later.
    m_readProbe = SqliteStatement();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::exec(const QString &sql)
{
    char *err = nullptr;
    // sqlite3_exec runs every statement in sql; its error text is freed, and the message comes
    // from fail instead.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        fail(m_db, QStringLiteral("Fehler beim Zugriff auf die Tabelle"));
    }
}

qint64 SqliteConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteConnection::dataVersion(bool lookForOthers)
{
    // A write by another connection only shows in the pager's counter once a
    // read transaction has begun; a statement that reads the header starts one.
    if (lookForOthers) {
        // The probe is prepared once and kept until close.
        if (!m_readProbe.isValid())
            m_readProbe = prepare(QStringLiteral("PRAGMA schema_version"));
        m_readProbe.reset();
        m_readProbe.exec();
        // Resetting after the run ends the probe's read, so it holds no transaction between calls.
        m_readProbe.reset();
    }
    // The file control counts this connection's own commits as well, and
    // costs no statement.
    unsigned int version = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        fail(m_db, QStringLiteral("Fehler beim Zugriff auf die Tabelle"));
    // The number only means something next to an earlier value from the same connection: a
    // difference shows that a commit happened in between.
    return qint64(version);
}
