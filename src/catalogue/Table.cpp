/*
 * Keeps a table of records in an SQLite file and presents it as a cursor-driven dataset. create
 * checks a schema and writes it into a new file: the field and index definitions go into two lv_
 * tables, and the records go into a table named data whose integer primary key is the record key.
 * An open Table holds the keys of the current view, as set by its filter and index order, in a
 * KeyList. Beside it, a RowCache holds blocks of records read by position, and both are updated
 * together on every insert and delete. Moves, edits and posts go through the cursor m_pos and the
 * edit buffer m_buffer, while bulk marking and deleting run as single SQL statements with
 * temporary SQL functions. Field reads and writes the current record's values and converts them to
 * and from text by field type.
 */
#include "Table.h"

#include "Condition.h"
#include "TableError.h"
#include "TableLock.h"
#include "util/TextCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Also the number of placeholders in m_selectBlock's IN list; freeRange is asked for at most this
// many positions, so a block read never binds more keys than the statement has.
constexpr int kBlock = 256;       // records read per query
// Checked before each new block is read and after each post; once the cache holds more rows than
// this, it is dropped whole rather than trimmed.
constexpr int kCacheLimit = 8192; // cached records before the cache is dropped
// Example: 256 ascending keys from 1000 to 2500 span 1500, which is less than 8 × 256 = 2048, so
// they are read with one BETWEEN scan; keys spread from 1 to 5000 are read with the IN list
// instead.
constexpr int kSparseRange = 8;   // a key range up to this many times the block is read whole
// Written by create and compared by ReadTableSchema; a file with any other application_id is
// rejected as not being a table.
constexpr int kApplicationId = 0x4C565442; // marks our table files

const QString kData = QStringLiteral("data");

// The SQLite column type for a field. Boolean and Currency are stored as integers (Currency in
// units of 1/10000, see storedFromText). String, Memo, Date and Time fall to TEXT.
QString columnDecl(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Currency:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("TEXT");
    }
}

// Only String and Memo count as text. Date and Time are stored as text but get no lv_sort
// collation and never take the sortByTextField path.
bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

// The locale's long time format with every 't' (Qt's time-zone letter) removed, e.g. "HH:mm:ss t"
// becomes "HH:mm:ss"; textOf uses it to show Time fields.
QString timeFormat()
{
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

} // namespace

// The ordered record keys with a gap at the last place of change, so that
// deleting or inserting at the cursor - the pattern of every bulk walk - costs
// nothing however long the list is.
class Table::KeyList
{
public:
    // The gap is put at the end and is empty, so the list is exactly the given keys.
    void assign(std::vector<qint64> keys)
    {
        m_data = std::move(keys);
        m_gapStart = m_gapEnd = m_data.size();
    }
    int size() const { return int(m_data.size() - (m_gapEnd - m_gapStart)); }
    // Logical index to slot: positions at or after the gap skip over it. Example: with the gap at
    // slots [3,5), at(3) reads m_data[5].
    qint64 at(int i) const
    {
        const size_t p = size_t(i);
        return p < m_gapStart ? m_data[p] : m_data[p + (m_gapEnd - m_gapStart)];
    }
    // Moving the gap to i and widening its end by one swallows the key at i; the vector itself
    // never shrinks. i must be below size().
    void erase(int i)
    {
        moveGap(size_t(i));
        ++m_gapEnd;
    }
    // A full gap grows by max(64, size/8) slots at the insert point; for example, a list of 1000
    // slots with no gap gets 125 new ones. i may equal size(), which appends.
    void insert(int i, qint64 key)
    {
        moveGap(size_t(i));
        if (m_gapStart == m_gapEnd) {
            const size_t grow = std::max<size_t>(64, m_data.size() / 8);
            m_data.insert(m_data.begin() + m_gapStart, grow, 0);
            m_gapEnd += grow;
        }
        m_data[m_gapStart++] = key;
    }
    // Returns the logical position of key, or -1 when the list is empty or the key is absent. The
    // cost grows with the distance from hint, and the clamp lets a cursor of -1 serve as hint.
    int indexOf(qint64 key, int hint) const
    {
        const int n = size();
        if (n == 0)
            return -1;
        hint = std::clamp(hint, 0, n - 1);
        // Search outwards from the hint: lookups are nearly always close by.
        for (int d = 0; d < n; ++d) {
            const int up = hint + d, down = hint - d;
            // Both directions have run off the list, so the key is not there.
            if (up >= n && down < 0)
                break;
            if (up < n && at(up) == key)
                return up;
            // At distance 0, up and down are the same slot; it is checked only once.
            if (down >= 0 && down != up && at(down) == key)
                return down;
        }
        return -1;
    }

private:
    // Shifts keys across the gap so that it starts at logical position to. Example: with the gap
    // at [3,5) and to = 6, slots 5..7 move to 3..5 and the gap becomes [6,8). Nothing moves when
    // the gap is already there.
    void moveGap(size_t to)
    {
        const size_t gap = m_gapEnd - m_gapStart;
        if (to < m_gapStart) {
            std::move_backward(m_data.begin() + to, m_data.begin() + m_gapStart,
                               m_data.begin() + m_gapEnd);
        } else if (to > m_gapStart) {
            std::move(m_data.begin() + m_gapEnd, m_data.begin() + to + gap,
                      m_data.begin() + m_gapStart);
        }
        m_gapStart = to;
        m_gapEnd = to + gap;
    }

    // Keys plus the gap's slots, whose contents mean nothing.
    std::vector<qint64> m_data;
    // [m_gapStart, m_gapEnd) is the gap, in slots of m_data.
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
};

// One cached record: its values as SQLite gave them, text still UTF-8, so
// that nothing is converted that nobody reads.
struct Table::CachedRow
{
    // type holds the SQLite type code. For text, integer is the byte offset into the row's text
    // and length its size. An offset is kept rather than a pointer because text may reallocate as
    // later cells are added.
    struct Cell
    {
        int type = SQLITE_NULL;
        int length = 0; // of the text
        union {
            qint64 integer = 0; // the offset into text for SQLITE_TEXT
            double real;
        };
    };
    // The record key, as held in the key list.
    qint64 key = 0;
    // One cell per field, in field order; cells never filled stay NULL.
    std::vector<Cell> cells;
    // The UTF-8 text of every text cell of the row, one after the other.
    std::string text;

    // Records the offset before appending and marks the cell as text; a null pointer is stored as
    // empty text of n bytes' worth of nothing, so callers pass n = 0 with it.
    void setText(int f, const char *p, int n)
    {
        Cell &c = cells[size_t(f)];
        c.type = SQLITE_TEXT;
        c.integer = qint64(text.size());
        c.length = n;
        text.append(p ? p : "", size_t(n));
    }
    // Text reaches the default branch and is converted to UTF-16 only here, when a value is asked
    // for.
    QVariant value(int f) const
    {
        const Cell &c = cells[size_t(f)];
        switch (c.type) {
        case SQLITE_INTEGER:
            return QVariant(c.integer);
        case SQLITE_FLOAT:
            return QVariant(c.real);
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(utf16(f));
        }
    }
    QString utf16(int f) const
    {
        const Cell &c = cells[size_t(f)];
        return QString::fromUtf8(text.data() + c.integer, c.length);
    }
    // The row as a post binds it (SqliteStatement::bind).
    static CachedRow fromValues(qint64 key, const std::vector<QVariant> &values)
    {
        // Lets post put the record it has just written into the cache without reading it back.
        // Null or invalid values leave the cell NULL. Booleans and integer types become integers,
        // doubles become reals, and anything else, dates included, becomes its string form as
        // text.
        CachedRow r;
        r.key = key;
        r.cells.resize(values.size());
        for (size_t f = 0; f < values.size(); ++f) {
            const QVariant &v = values[f];
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                r.cells[f].type = SQLITE_INTEGER;
                r.cells[f].integer = v.toLongLong();
                break;
            case QMetaType::Double:
                r.cells[f].type = SQLITE_FLOAT;
                r.cells[f].real = v.toDouble();
                break;
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                r.setText(int(f), utf8.constData(), int(utf8.size()));
            }
            }
        }
        return r;
    }
};

// Blocks of cached records by position, kept in step with the key list, so
// a walk finds its record without a lookup by key and inserts or deletes at
// the cursor cost no re-read.
class Table::RowCache
{
public:
    // Tries the block used last, then every block, and updates the hint. The pointer goes into a
    // block's vector, so any add, insert, erase or clear can invalidate it.
    const CachedRow *find(int position)
    {
        if (m_hint < m_blocks.size() && m_blocks[m_hint].holds(position))
            return &m_blocks[m_hint].rows[size_t(position - m_blocks[m_hint].start)];
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            if (m_blocks[b].holds(position)) {
                m_hint = b;
                return &m_blocks[b].rows[size_t(position - m_blocks[b].start)];
            }
        }
        return nullptr;
    }
    // Up to want positions around position (not cached) that overlap no block.
    std::pair<int, int> freeRange(int position, int want, int count) const
    {
        // A window of want positions starting a quarter of it before position, kept inside [0,
        // count). Example: position 1000, want 256, count 5000 gives [936, 1192). A cached block
        // ending in [937, 1000] raises start to its end, and one starting in (1000, 1192) lowers
        // end to its start. Position itself is never cut off.
        int start = std::max(0, std::min(position - want / 4, count - want));
        int end = std::min(count, start + want);
        for (const Block &b : m_blocks) {
            if (b.end() <= position && b.end() > start)
                start = b.end();
            if (b.start > position && b.start < end)
                end = b.start;
        }
        return {start, end};
    }
    void add(int start, std::vector<CachedRow> rows)
    {
        // Blocks are not merged or ordered. The hint points at the new block so that the find
        // which follows hits at once.
        m_blocks.push_back({start, std::move(rows)});
        m_hint = m_blocks.size() - 1;
    }
    // Walks all blocks; used only against kCacheLimit.
    int rowCount() const
    {
        size_t n = 0;
        for (const Block &b : m_blocks)
            n += b.rows.size();
        return int(n);
    }
    void clear()
    {
        m_blocks.clear();
        m_hint = 0;
    }
    // Blocks after the position move down by one, the block holding it loses that row, and a block
    // left empty is removed (erase returns the next block, hence the continue).
    void erased(int position)
    {
        for (auto b = m_blocks.begin(); b != m_blocks.end();) {
            if (position < b->start) {
                --b->start;
            } else if (position < b->end()) {
                b->rows.erase(b->rows.begin() + (position - b->start));
                if (b->rows.empty()) {
                    b = m_blocks.erase(b);
                    continue;
                }
            }
            ++b;
        }
    }
    // A row inserted at a block's either end joins it; one block takes it.
    void inserted(int position, CachedRow row)
    {
        // The range check includes a block's end, so a row inserted just after a block extends it.
        // Blocks at or after the position shift up, including a later one starting exactly there.
        // A row touching no block is not cached; positions still shift.
        bool placed = false;
        for (Block &b : m_blocks) {
            if (!placed && position >= b.start && position <= b.end()) {
                b.rows.insert(b.rows.begin() + (position - b.start), std::move(row));
                placed = true;
            } else if (position <= b.start) {
                ++b.start;
            }
        }
    }
    // Overwrites the cached row at position in every block that holds it; an uncached position is
    // ignored.
    void replace(int position, CachedRow row)
    {
        for (Block &b : m_blocks)
            if (b.holds(position))
                b.rows[size_t(position - b.start)] = std::move(row);
    }

private:
    // A run of cached rows for the consecutive positions [start, end()).
    struct Block
    {
        int start;
        std::vector<CachedRow> rows;
        int end() const { return start + int(rows.size()); }
        bool holds(int position) const { return position >= start && position < end(); }
    };
    // Unordered; positions are kept in step with the key list by erased and inserted.
    std::vector<Block> m_blocks;
    // Index of the block used last; it may point past the end after removals, which find checks.
    size_t m_hint = 0;
};

// Reads the type names stored in lv_fields. An unknown name returns false and leaves *type
// unchanged; ReadTableSchema takes that as a damaged file.
bool FieldTypeFromName(const QString &typeName, FieldType *type)
{
    static const QHash<QString, FieldType> names = {
        {QStringLiteral("ftString"), FieldType::String},
        {QStringLiteral("ftInteger"), FieldType::Integer},
        {QStringLiteral("ftBoolean"), FieldType::Boolean},
        {QStringLiteral("ftFloat"), FieldType::Float},
        {QStringLiteral("ftCurrency"), FieldType::Currency},
        {QStringLiteral("ftDate"), FieldType::Date},
        {QStringLiteral("ftTime"), FieldType::Time},
        {QStringLiteral("ftAutoInc"), FieldType::AutoInc},
        {QStringLiteral("ftMemo"), FieldType::Memo},
    };
    const auto it = names.constFind(typeName);
    if (it == names.constEnd())
        return false;
    *type = *it;
    return true;
}

// The inverse of FieldTypeFromName, used when create stores the schema; a value outside the enum
// gives an empty string.
QString FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("ftString");
    case FieldType::Integer:
        return QStringLiteral("ftInteger");
    case FieldType::Boolean:
        return QStringLiteral("ftBoolean");
    case FieldType::Float:
        return QStringLiteral("ftFloat");
    case FieldType::Currency:
        return QStringLiteral("ftCurrency");
    case FieldType::Date:
        return QStringLiteral("ftDate");
    case FieldType::Time:
        return QStringLiteral("ftTime");
    case FieldType::AutoInc:
        return QStringLiteral("ftAutoInc");
    case FieldType::Memo:
        return QStringLiteral("ftMemo");
    }
    return {};
}

// ---------------------------------------------------------------- creation

void Table::create(const QString &path, const QList<FieldDef> &fields,
                   const QList<IndexDef> &indexes)
{
    // Every check runs before any file is touched, so an invalid schema leaves the disk as it was.
    if (fields.isEmpty())
        throw TableError(QStringLiteral("Die Tabelle hat keine Felder."));
    QSet<QString> names;
    int autoIncs = 0;
    for (const FieldDef &f : fields) {
        if (f.name.trimmed().isEmpty())
            throw TableError(QStringLiteral("Ein Feld hat keinen Namen."));
        // Names starting with lv_ are kept for the store's own tables and SQL functions, and _rid
        // is the hidden key column of tables without a counter field.
        if (f.name.startsWith(QLatin1String("lv_"), Qt::CaseInsensitive) ||
            f.name.compare(QLatin1String("_rid"), Qt::CaseInsensitive) == 0)
            throw TableError(QStringLiteral("Der Feldname „%1“ ist reserviert.").arg(f.name));
        // Duplicates are found through the upper-cased name, so "Name" and "NAME" clash.
        if (names.contains(f.name.toUpper()))
            throw TableError(QStringLiteral("Das Feld „%1“ ist doppelt definiert.").arg(f.name));
        names.insert(f.name.toUpper());
        if (f.type == FieldType::String && (f.size < 1 || f.size > 255))
            throw TableError(
                QStringLiteral("Ungültige Größe %1 für das Feld „%2“ (erlaubt: 1 bis 255).")
                    .arg(f.size)
                    .arg(f.name));
        if (f.type == FieldType::Memo && (f.size < 0 || f.size > 240))
            throw TableError(
                QStringLiteral("Ungültige Größe %1 für das Memofeld „%2“ (erlaubt: 0 bis 240).")
                    .arg(f.size)
                    .arg(f.name));
        // The counter becomes the table's INTEGER PRIMARY KEY, so only one is possible.
        if (f.type == FieldType::AutoInc && ++autoIncs > 1)
            throw TableError(QStringLiteral("Eine Tabelle kann nur ein Zählerfeld haben."));
    }
    // Computed before the loop, so a secondary index listed before the primary one is still
    // accepted.
    const bool hasPrimary =
        std::any_of(indexes.begin(), indexes.end(), [](const IndexDef &i) { return i.primary; });
    QSet<QString> indexNames;
    int primaries = 0;
    for (const IndexDef &ix : indexes) {
        if (ix.name.trimmed().isEmpty())
            throw TableError(QStringLiteral("Ein Index hat keinen Namen."));
        if (indexNames.contains(ix.name.toUpper()))
            throw TableError(QStringLiteral("Der Index „%1“ ist doppelt definiert.").arg(ix.name));
        indexNames.insert(ix.name.toUpper());
        if (ix.primary && ++primaries > 1)
            throw TableError(QStringLiteral("Eine Tabelle kann nur einen Primärindex haben."));
        if (!ix.primary && !hasPrimary)
            throw TableError(
                QStringLiteral("Der Sekundärindex „%1“ braucht einen Primärindex.").arg(ix.name));
        if (ix.fields.isEmpty())
            throw TableError(QStringLiteral("Der Index „%1“ hat keine Felder.").arg(ix.name));
        // Index fields are matched to field names after trimming and without regard to case; the
        // stored index keeps the names as given.
        for (const QString &fname : ix.fields) {
            const auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef &f) {
                return f.name.compare(fname.trimmed(), Qt::CaseInsensitive) == 0;
            });
            if (it == fields.end())
                throw TableError(QStringLiteral("Das Indexfeld „%1“ des Index „%2“ gibt es nicht.")
                                     .arg(fname, ix.name));
            if (it->type == FieldType::Memo)
                throw TableError(
                    QStringLiteral("Das Memofeld „%1“ kann nicht indiziert werden.").arg(fname));
        }
    }

    // The table is built under target + ".new" and renamed at the end, so an existing file at the
    // target is replaced only by a complete one. Leftovers of an earlier attempt are removed
    // first, since open(temp, true) would otherwise reuse them.
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString temp = target + QStringLiteral(".new");
    for (const QString &p : {temp, temp + QStringLiteral("-journal")})
        QFile::remove(p);
    try {
        SqliteConnection db;
        db.open(temp, true);
        // Set outside the transaction, before any table exists.
        db.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        db.exec(QStringLiteral("PRAGMA user_version = 1"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral(
            "CREATE TABLE lv_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
            " type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL)"));
        db.exec(
            QStringLiteral("CREATE TABLE lv_indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                           " fields TEXT NOT NULL, is_primary INTEGER NOT NULL)"));
        QStringList cols;
        QString keyName;
        for (const FieldDef &f : fields) {
            // The counter field becomes the rowid alias, so its value is the record key;
            // AUTOINCREMENT keeps SQLite from reusing the keys of deleted rows, so a bookmark
            // never comes to mean another record.
            if (f.type == FieldType::AutoInc) {
                keyName = f.name;
                cols << QuoteIdentifier(f.name) +
                            QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            } else {
                cols << QuoteIdentifier(f.name) + QLatin1Char(' ') + columnDecl(f);
            }
        }
        // Without a counter field, a hidden _rid column is put first to serve as the key.
        if (keyName.isEmpty())
            cols.prepend(QStringLiteral("_rid INTEGER PRIMARY KEY AUTOINCREMENT"));
        db.exec(QStringLiteral("CREATE TABLE data(%1)").arg(cols.join(QStringLiteral(", "))));

        SqliteStatement addField = db.prepare(QStringLiteral(
            "INSERT INTO lv_fields(pos, name, type, size, required) VALUES (?,?,?,?,?)"));
        // pos keeps the field order, which is read back with ORDER BY pos.
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields.at(i);
            addField.reset();
            addField.bind(1, i);
            addField.bind(2, f.name);
            addField.bind(3, FieldTypeName(f.type));
            addField.bind(4, f.size);
            addField.bind(5, f.required ? 1 : 0);
            addField.exec();
        }
        SqliteStatement addIndex = db.prepare(QStringLiteral(
            "INSERT INTO lv_indexes(pos, name, fields, is_primary) VALUES (?,?,?,?)"));
        for (int i = 0; i < indexes.size(); ++i) {
            const IndexDef &ix = indexes.at(i);
            QStringList parts;
            for (const QString &fname : ix.fields) {
                const auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldDef &d) {
                    return d.name.compare(fname.trimmed(), Qt::CaseInsensitive) == 0;
                });
                // The lookup cannot fail: the validation loop has already found every index field.
                // Text fields get the lv_sort collation so that SQLite's order matches
                // CompareForSort.
                parts << QuoteIdentifier(f->name) +
                             (isTextType(f->type) ? QStringLiteral(" COLLATE lv_sort") : QString());
            }
            // A primary index on the counter alone needs no SQL index, because the rowid is
            // already unique and ordered.
            const bool onKey =
                ix.primary && ix.fields.size() == 1 &&
                ix.fields.first().trimmed().compare(keyName, Qt::CaseInsensitive) == 0;
            // Only a primary index is kept up to date by SQLite, for its
            // uniqueness. Secondary indexes only give an order, which is sorted
            // when chosen: every post would otherwise update one b-tree more
            // per index, the larger part of its cost.
            if (ix.primary && !onKey)
                db.exec(QStringLiteral("CREATE %1INDEX %2 ON data(%3)")
                            .arg(ix.primary ? QStringLiteral("UNIQUE ") : QString(),
                                 QuoteIdentifier(QStringLiteral("ix_") + ix.name),
                                 parts.join(QStringLiteral(", "))));
            addIndex.reset();
            addIndex.bind(1, i);
            addIndex.bind(2, ix.name);
            // ReadTableSchema splits this on ';' and skips empty parts.
            addIndex.bind(3, ix.fields.join(QLatin1Char(';')));
            addIndex.bind(4, ix.primary ? 1 : 0);
            addIndex.exec();
        }
        db.exec(QStringLiteral("COMMIT"));
        // Set after COMMIT, since SQLite does not switch into WAL mode inside a transaction.
        db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        db.close();
    } catch (...) {
        // db was declared inside the try, so it is already closed when the half-built file is
        // removed.
        QFile::remove(temp);
        throw;
    }
    // The old table and its side files go first; QFile::rename does not overwrite an existing
    // file.
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(target + suffix);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw TableError(QStringLiteral("Die Tabelle %1 kann nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(target)));
    }
}

// ---------------------------------------------------------------- open/close

Table::Table(QObject *parent)
    : QObject(parent), m_keys(std::make_unique<KeyList>()), m_rows(std::make_unique<RowCache>())
{
}

// Closes without signals and without posting a pending edit, which is lost.
Table::~Table()
{
    if (isOpen()) {
        m_state = State::Inactive;
        m_db.close();
        if (m_lockTaken && m_lock)
            m_lock->release();
    }
}

// The path may change only while the table is closed.
void Table::setTableName(const QString &path)
{
    if (isOpen())
        throw TableError(
            QStringLiteral("Der Tabellenname kann bei geöffneter Tabelle nicht geändert werden."));
    m_path = path;
}

// what names the operation in the error message.
void Table::requireOpen(const char *what) const
{
    if (!isOpen())
        throw TableError(
            QStringLiteral("Die Tabelle ist nicht geöffnet (%1).").arg(QString::fromLatin1(what)));
}

void Table::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw TableError(
            QStringLiteral("Die Tabelle ist nicht im Bearbeitungs- oder Einfügemodus."));
}

void Table::open()
{
    // Opening an open table does nothing, even if the path has changed since.
    if (isOpen())
        return;
    if (m_path.isEmpty())
        throw TableError(QStringLiteral("Kein Tabellenname angegeben."));
    if (!QFileInfo::exists(m_path))
        throw TableError(
            QStringLiteral("Die Tabelle %1 gibt es nicht.").arg(QDir::toNativeSeparators(m_path)));
    // A lock already taken is not taken again; it is released on every failure below and in close.
    if (m_lock && !m_lockTaken) {
        if (!m_lock->acquire())
            throw TableError(
                QStringLiteral("Die Datenbank ist in Benutzung durch einen anderen Benutzer."));
        m_lockTaken = true;
    }
    try {
        m_db.open(m_path, false);
        loadSchema();
        // A post is on disk for every later reader, and survives the program
        // being killed, when it returns; only a power failure can take back
        // the last posts (WAL with NORMAL never corrupts the file). A sync
        // per post would cost far more than the post itself.
        m_db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        buildStatements();
        // The stored filter text is compiled against the schema just read, so a filter that no
        // longer fits the file makes open fail.
        if (m_filtered && !m_filterText.isEmpty()) {
            const CompiledCondition c =
                CompileCondition(m_filterText, ConditionDialect::Filter, m_fields);
            m_filterSql = c.sql;
            m_filterParams = c.params;
        } else {
            m_filterSql.clear();
            m_filterParams.clear();
        }
        // An unknown index name also fails the open, before any keys are read.
        if (!m_indexName.isEmpty() &&
            std::none_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &i) {
                return i.name.compare(m_indexName, Qt::CaseInsensitive) == 0;
            }))
            throw TableError(QStringLiteral("Den Index „%1“ gibt es nicht.").arg(m_indexName));
        m_state = State::Browse;
        reloadKeys(0);
    } catch (...) {
        // Statements are dropped before the connection they were prepared on is closed, and
        // everything open set is undone.
        m_state = State::Inactive;
        m_selectBlock = {};
        m_selectRange = {};
        m_insert = {};
        m_update = {};
        m_delete = {};
        m_filterCheck = {};
        m_db.close();
        if (m_lockTaken && m_lock)
            m_lock->release();
        m_lockTaken = false;
        throw;
    }
    // Runs after the try, so the view is complete; it puts the cursor on the first record and
    // emits afterScroll before the open signals.
    first();
    emit stateChanged();
    emit recordsReset();
    emit afterOpen();
}

void Table::close()
{
    if (!isOpen())
        return;
    // Nothing is posted: a pending edit buffer is dropped with the rest.
    m_inBatch = false; // closing the connection takes an open batch back
    m_state = State::Inactive;
    m_buffer.clear();
    m_rows->clear();
    m_keys->assign({});
    m_pos = -1;
    m_eof = m_bof = true;
    // Statements are dropped before the connection closes, as in open.
    m_selectBlock = {};
    m_selectRange = {};
    m_insert = {};
    m_update = {};
    m_delete = {};
    m_filterCheck = {};
    m_db.close();
    if (m_lockTaken && m_lock)
        m_lock->release();
    m_lockTaken = false;
    emit stateChanged();
    emit recordsReset();
    emit afterClose();
}

// Reads and checks a table file's schema. The application_id must match, every stored type name
// must be known, there must be at least one field, and every field must exist as a column of data.
// Any TableError becomes "not a table", except one whose message starts with the prefix checked
// below, which is passed on unchanged.
void ReadTableSchema(SqliteConnection &db, const QString &path, QList<FieldDef> *fields,
                     QList<IndexDef> *indexes)
{
    const QString notATable = QStringLiteral("Die Datei %1 ist keine Tabelle oder beschädigt.")
                                  .arg(QDir::toNativeSeparators(path));
    try {
        qint64 appId = 0;
        {
            SqliteStatement st = db.prepare(QStringLiteral("PRAGMA application_id"));
            if (st.step())
                appId = st.int64At(0);
        }
        if (appId != kApplicationId)
            throw TableError(notATable);
        fields->clear();
        indexes->clear();
        SqliteStatement fs = db.prepare(
            QStringLiteral("SELECT name, type, size, required FROM lv_fields ORDER BY pos"));
        while (fs.step()) {
            FieldDef f;
            f.name = fs.textAt(0);
            if (!FieldTypeFromName(fs.textAt(1), &f.type))
                throw TableError(notATable);
            f.size = int(fs.int64At(2));
            f.required = fs.int64At(3) != 0;
            fields->append(f);
        }
        if (fields->isEmpty())
            throw TableError(notATable);
        SqliteStatement is = db.prepare(
            QStringLiteral("SELECT name, fields, is_primary FROM lv_indexes ORDER BY pos"));
        while (is.step()) {
            IndexDef ix;
            ix.name = is.textAt(0);
            // An index's field list is stored as one string joined with ';'.
            ix.fields = is.textAt(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            ix.primary = is.int64At(2) != 0;
            indexes->append(ix);
        }
        // Fails here, not later, when the file's columns do not match its schema.
        QStringList cols;
        for (const FieldDef &f : *fields)
            cols << QuoteIdentifier(f.name);
        // Prepared only to fail on an unknown column, then dropped.
        db.prepare(
            QStringLiteral("SELECT %1 FROM data LIMIT 0").arg(cols.join(QStringLiteral(", "))));
    } catch (const TableError &e) {
        if (e.message().startsWith(QLatin1String("Die Tabelle ist von einem anderen")))
            throw;
        throw TableError(notATable);
    }
}

// The key column is the counter field if the table has one, else _rid; m_keyField is -1 in the
// latter case.
void Table::loadSchema()
{
    ReadTableSchema(m_db, m_path, &m_fields, &m_indexes);
    m_keyField = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::AutoInc)
            m_keyField = i;
    m_keyColumn =
        m_keyField >= 0 ? QuoteIdentifier(m_fields.at(m_keyField).name) : QStringLiteral("_rid");
}

// SELECT statements list the key first and then every field in field order, so field f is column f
// + 1, which rowAt's fill relies on. INSERT and UPDATE bind every field except the counter, in
// field order, and UPDATE takes the key last for its WHERE.
void Table::buildStatements()
{
    QStringList cols, holders, sets, inIds;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString c = QuoteIdentifier(m_fields.at(i).name);
        cols << c;
        if (i != m_keyField) {
            holders << QStringLiteral("?");
            sets << c + QStringLiteral("=?");
        }
    }
    QStringList insertCols;
    for (int i = 0; i < m_fields.size(); ++i)
        if (i != m_keyField)
            insertCols << QuoteIdentifier(m_fields.at(i).name);
    // Exactly kBlock placeholders; rowAt binds NULL to those it does not need.
    for (int i = 0; i < kBlock; ++i)
        inIds << QStringLiteral("?");
    m_selectBlock = m_db.prepare(
        QStringLiteral("SELECT %1, %2 FROM data WHERE %1 IN (%3)")
            .arg(m_keyColumn, cols.join(QLatin1Char(',')), inIds.join(QLatin1Char(','))));
    m_selectRange = m_db.prepare(QStringLiteral("SELECT %1, %2 FROM data WHERE %1 BETWEEN ? AND ? "
                                                "ORDER BY %1")
                                     .arg(m_keyColumn, cols.join(QLatin1Char(','))));
    // A table whose only field is the counter inserts with default values.
    if (insertCols.isEmpty())
        m_insert = m_db.prepare(QStringLiteral("INSERT INTO data DEFAULT VALUES"));
    else
        m_insert = m_db.prepare(
            QStringLiteral("INSERT INTO data(%1) VALUES (%2)")
                .arg(insertCols.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
    // With no field besides the counter, m_update stays unset.
    if (!sets.isEmpty())
        m_update = m_db.prepare(QStringLiteral("UPDATE data SET %1 WHERE %2=?")
                                    .arg(sets.join(QLatin1Char(',')), m_keyColumn));
    m_delete = m_db.prepare(QStringLiteral("DELETE FROM data WHERE %1=?").arg(m_keyColumn));
}

// The field positions of the current index (the named one, or the primary one when no name is
// set). Names not found and the counter field are left out. An empty result means the order is by
// key alone.
QList<int> Table::orderFields() const
{
    QList<int> result;
    const IndexDef *ix = nullptr;
    for (const IndexDef &i : m_indexes) {
        if (m_indexName.isEmpty() ? i.primary
                                  : i.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
            ix = &i;
            break;
        }
    }
    if (!ix)
        return result;
    for (const QString &name : ix->fields) {
        const int f = fieldIndex(name.trimmed());
        if (f >= 0 && f != m_keyField)
            result << f;
    }
    return result;
}

// The key is always last, as the tie-breaker, so records with equal index values keep a fixed
// order; text fields sort with lv_sort.
QStringList Table::orderColumns() const
{
    QStringList cols;
    for (int f : orderFields())
        cols << QuoteIdentifier(m_fields.at(f).name) + (isTextType(m_fields.at(f).type)
                                                            ? QStringLiteral(" COLLATE lv_sort")
                                                            : QString());
    cols << m_keyColumn;
    return cols;
}

// The view's keys in the order of one text field, then the key, as
// "ORDER BY field COLLATE lv_sort, key" gives them, but sorted here: each
// value's base letters are folded once, not at every comparison, and most
// comparisons end in their first four letters. False when a value is
// neither text nor NULL (SQLite orders those by type); SQLite sorts then.
bool Table::sortByTextField(int field, std::vector<qint64> &keys)
{
    // Reads exactly the rows of the view, with the same filter as reloadKeys.
    QString sql = QStringLiteral("SELECT %1, %2 FROM data")
                      .arg(m_keyColumn, QuoteIdentifier(m_fields.at(field).name));
    if (!m_filterSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_filterSql;
    SqliteStatement st = m_db.prepare(sql);
    for (int i = 0; i < m_filterParams.size(); ++i)
        st.bind(i + 1, m_filterParams.at(i));

    struct Entry
    {
        // The first four base units, 16 bits each, with the first in the top bits and zero
        // padding: base "ab" gives 0x0061_0062_0000_0000. Comparing heads compares those units in
        // order.
        quint64 head; // the first four base units, for the quick comparison
        qint64 key;
        // Offsets and lengths into the shared buffers, not pointers, since the buffers grow while
        // reading.
        quint32 base, baseLength; // into bases
        quint32 text, textLength; // into texts
        bool null;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(std::max(m_keys->size(), 1024)));
    std::u16string bases;
    std::string texts;
    while (st.step()) {
        Entry e{};
        e.key = st.int64At(0);
        const int type = st.typeAt(1);
        // NULLs sort first and among themselves by key, as SQLite orders NULL before text.
        if (type == SQLITE_NULL) {
            e.null = true;
        } else if (type == SQLITE_TEXT) {
            int bytes = 0;
            const char *p = st.utf8At(1, &bytes);
            e.text = quint32(texts.size());
            e.textLength = quint32(bytes);
            texts.append(p, size_t(bytes));
            e.base = quint32(bases.size());
            AppendSortBase(p, bytes, bases);
            e.baseLength = quint32(bases.size() - e.base);
            for (quint32 i = 0; i < 4; ++i)
                e.head = (e.head << 16) | (i < e.baseLength ? bases[e.base + i] : 0);
        } else {
            // Any other value type abandons the fast path; the partly filled keys are cleared by
            // the caller.
            return false;
        }
        entries.push_back(e);
    }
    // The order is nulls, then the head, then the full base, then CompareForSort on the exact
    // texts, then the key. Keys are unique, so no two entries compare equal. Identical bytes skip
    // the UTF-16 conversion.
    const auto less = [&](const Entry &a, const Entry &b) {
        if (a.null || b.null) {
            if (a.null != b.null)
                return a.null;
            return a.key < b.key;
        }
        if (a.head != b.head)
            return a.head < b.head;
        const std::u16string_view ba(bases.data() + a.base, a.baseLength);
        const std::u16string_view bb(bases.data() + b.base, b.baseLength);
        if (int c = ba.compare(bb))
            return c < 0;
        const std::string_view ta(texts.data() + a.text, a.textLength);
        const std::string_view tb(texts.data() + b.text, b.textLength);
        if (ta != tb) {
            const int c = CompareForSort(QString::fromUtf8(ta.data(), qsizetype(ta.size())),
                                         QString::fromUtf8(tb.data(), qsizetype(tb.size())));
            if (c != 0)
                return c < 0;
        }
        return a.key < b.key;
    };
    std::sort(entries.begin(), entries.end(), less);
    keys.clear();
    keys.reserve(entries.size());
    for (const Entry &e : entries)
        keys.push_back(e.key);
    return true;
}

// Rebuilds the view's keys in index order and moves the cursor to keepKey if it is still in the
// view; otherwise the cursor keeps its position number, clamped to the new size. Example: with the
// cursor at 7 of 10 and keepKey gone from 5 remaining records, it lands on 4. The cache is
// dropped, since positions have changed.
void Table::reloadKeys(qint64 keepKey)
{
    std::vector<qint64> keys;
    const QList<int> order = orderFields();
    // The fast path applies only when the order is exactly one text field; otherwise SQL sorts by
    // orderColumns.
    if (!(order.size() == 1 && isTextType(m_fields.at(order.first()).type) &&
          sortByTextField(order.first(), keys))) {
        QString sql = QStringLiteral("SELECT %1 FROM data").arg(m_keyColumn);
        if (!m_filterSql.isEmpty())
            sql += QStringLiteral(" WHERE ") + m_filterSql;
        sql += QStringLiteral(" ORDER BY ") + orderColumns().join(QStringLiteral(", "));
        SqliteStatement st = m_db.prepare(sql);
        for (int i = 0; i < m_filterParams.size(); ++i)
            st.bind(i + 1, m_filterParams.at(i));
        // Drops anything sortByTextField collected before it gave up.
        keys.clear();
        keys.reserve(size_t(std::max(m_keys->size(), 1024)));
        while (st.step())
            keys.push_back(st.int64At(0));
    }
    m_keys->assign(std::move(keys));
    m_rows->clear();
    // Taken after reading, so rereadIfChanged reacts only to later commits.
    m_dataVersion = m_db.dataVersion(false);
    if (!m_filterSql.isEmpty()) {
        // passesFilter binds the key as ?1 and the filter's parameters from ?2, matching the order
        // of the placeholders in this text.
        m_filterCheck = m_db.prepare(
            QStringLiteral("SELECT 1 FROM data WHERE %1=? AND (%2)").arg(m_keyColumn, m_filterSql));
    } else {
        m_filterCheck = {};
    }
    const int n = m_keys->size();
    // Searches outward from the old position, where the record most likely still is.
    int pos = keepKey ? m_keys->indexOf(keepKey, m_pos) : -1;
    if (pos < 0)
        pos = n == 0 ? -1 : std::clamp(m_pos, 0, n - 1);
    m_pos = pos;
    m_eof = m_bof = n == 0;
}

// lookForOthers makes another connection's commit visible. The table's own writes set
// m_dataVersion themselves and do not trigger a reread.
void Table::rereadIfChanged()
{
    if (m_db.dataVersion(true) != m_dataVersion) {
        const int before = m_pos;
        reloadKeys(bookmark());
        Q_UNUSED(before);
        if (!controlsDisabled())
            emit recordsReset();
    }
}

// A pending edit is posted first; the cursor stays on its record if it is still in the view.
void Table::refresh()
{
    requireOpen("refresh");
    checkBrowseMode();
    reloadKeys(bookmark());
    if (!controlsDisabled())
        emit recordsReset();
    emitScroll();
}

void Table::setIndexName(const QString &name)
{
    // Returns only on an exact match, so a change of case alone still reloads.
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0 && name == m_indexName)
        return;
    if (isOpen()) {
        // The name is checked before the pending edit is posted, so an unknown name changes
        // nothing.
        if (!name.isEmpty() &&
            std::none_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &i) {
                return i.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            throw TableError(QStringLiteral("Den Index „%1“ gibt es nicht.").arg(name));
        checkBrowseMode();
        const Bookmark keep = bookmark();
        m_indexName = name;
        reloadKeys(keep);
        if (!controlsDisabled())
            emit recordsReset();
        emitScroll();
    } else {
        m_indexName = name;
    }
}

// The text is compiled first, so an invalid filter throws before any edit is posted or any state
// changes. Text of only blanks clears the filter SQL. A new filter puts the cursor on the first
// record.
void Table::setFilter(const QString &text)
{
    if (isOpen() && m_filtered) {
        const CompiledCondition c = CompileCondition(text, ConditionDialect::Filter, m_fields);
        checkBrowseMode();
        m_filterText = text;
        m_filterSql = text.trimmed().isEmpty() ? QString() : c.sql;
        m_filterParams = c.params;
        reloadKeys(0);
        first();
        if (!controlsDisabled())
            emit recordsReset();
    } else {
        // While closed or unfiltered, the text is only stored, though it is checked against the
        // fields when the table is open.
        if (isOpen())
            CompileCondition(text, ConditionDialect::Filter, m_fields);
        m_filterText = text;
    }
}

// Switching the filter on compiles the stored text first, so a bad text throws with nothing
// changed; either way the keys are reread and the cursor goes to the first record.
void Table::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (!isOpen()) {
        m_filtered = on;
        return;
    }
    CompiledCondition c;
    if (on && !m_filterText.trimmed().isEmpty())
        c = CompileCondition(m_filterText, ConditionDialect::Filter, m_fields);
    checkBrowseMode();
    m_filtered = on;
    m_filterSql = on ? c.sql : QString();
    m_filterParams = on ? c.params : QVariantList();
    reloadKeys(0);
    first();
    if (!controlsDisabled())
        emit recordsReset();
}

// ---------------------------------------------------------------- cursor

int Table::recordCount() const
{
    return isOpen() ? m_keys->size() : 0;
}

// Every cursor move reports through here, so disableControls silences them all.
void Table::emitScroll()
{
    if (!controlsDisabled())
        emit afterScroll();
}

// Any move while editing posts first; a failed post (for example, a required field still empty)
// makes the move throw and leaves the edit open.
void Table::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// The only move that looks for commits by other connections, so a walk restarted with first sees
// them.
void Table::first()
{
    requireOpen("first");
    checkBrowseMode();
    rereadIfChanged();
    const int n = m_keys->size();
    m_pos = n ? 0 : -1;
    m_bof = true;
    m_eof = n == 0;
    emitScroll();
}

// m_eof is set even though the cursor stands on the last record; an empty view leaves m_pos at -1.
void Table::last()
{
    requireOpen("last");
    checkBrowseMode();
    const int n = m_keys->size();
    m_pos = n - 1;
    m_eof = true;
    m_bof = n == 0;
    emitScroll();
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

// Returns how far the cursor actually moved. Example: with 10 records at position 8, moveBy(5)
// aims at 13, stops at 9, returns 1 and sets m_eof. A move of 0 keeps the flags, and no scroll
// signal is sent when nothing moved.
int Table::moveBy(int distance)
{
    requireOpen("move");
    checkBrowseMode();
    const int n = m_keys->size();
    if (n == 0) {
        m_eof = m_bof = true;
        return 0;
    }
    const int target = m_pos + distance;
    int moved;
    if (target >= n) {
        moved = n - 1 - m_pos;
        m_pos = n - 1;
        m_eof = true;
        m_bof = false;
    } else if (target < 0) {
        moved = -m_pos;
        m_pos = 0;
        m_bof = true;
        m_eof = false;
    } else {
        moved = distance;
        m_pos = target;
        if (distance != 0)
            m_eof = m_bof = false;
    }
    if (moved != 0)
        emitScroll();
    return moved;
}

void Table::moveTo(int position)
{
    requireOpen("move");
    checkBrowseMode();
    const int n = m_keys->size();
    // The position is clamped into the view; both flags are cleared unless the view is empty.
    m_pos = n ? std::clamp(position, 0, n - 1) : -1;
    m_eof = m_bof = n == 0;
    emitScroll();
}

Bookmark Table::bookmark() const
{
    // The key of the current record; 0 means none, including while inserting, when the new record
    // has no key yet.
    if (!isOpen() || m_pos < 0 || m_state == State::Insert)
        return 0;
    return m_keys->at(m_pos);
}

bool Table::bookmarkValid(Bookmark bookmark) const
{
    // True only for a key present in the current view.
    return isOpen() && bookmark != 0 && m_keys->indexOf(bookmark, m_pos) >= 0;
}

bool Table::gotoBookmark(Bookmark bookmark)
{
    requireOpen("bookmark");
    checkBrowseMode();
    // A bookmark of 0 or one outside the view returns false and leaves the cursor where it is.
    const int pos = bookmark ? m_keys->indexOf(bookmark, m_pos) : -1;
    if (pos < 0)
        return false;
    m_pos = pos;
    m_eof = m_bof = false;
    emitScroll();
    return true;
}

void Table::disableControls()
{
    // Calls nest; signals stay silent until each disable has been matched.
    ++m_disabled;
}

void Table::enableControls()
{
    // Surplus enable calls are ignored. When the count returns to zero, views are told once to
    // reread everything.
    if (m_disabled > 0 && --m_disabled == 0) {
        emit recordsReset();
        emit afterScroll();
    }
}

qint64 Table::keyAt(int position) const
{
    // Positions outside the view give 0, which is never a key.
    return position >= 0 && position < m_keys->size() ? m_keys->at(position) : 0;
}

// The cached record at position, reading a block around it on a miss. The pointer is valid until
// the cache is next changed.
const Table::CachedRow *Table::rowAt(int position)
{
    if (!isOpen() || position < 0 || position >= m_keys->size())
        return nullptr;
    if (const CachedRow *r = m_rows->find(position))
        return r;
    // Cleared before the read, so the new block always fits.
    if (m_rows->rowCount() > kCacheLimit)
        m_rows->clear();
    // Read a block around the position, so walks and views in either
    // direction find their records cached.
    const auto [start, end] = m_rows->freeRange(position, kBlock, m_keys->size());
    const int nf = int(m_fields.size());
    std::vector<CachedRow> rows(size_t(end - start));
    bool ascending = true;
    for (int i = 0; i < end - start; ++i) {
        rows[size_t(i)].key = m_keys->at(start + i);
        rows[size_t(i)].cells.resize(size_t(nf));
        rows[size_t(i)].text.reserve(256);
        // The range scan below needs the keys ascending, as in key order without a filter gap.
        if (i > 0 && rows[size_t(i)].key <= rows[size_t(i - 1)].key)
            ascending = false;
    }
    // Column 0 is the key, so field f reads column f + 1. Any type other than integer, real or
    // NULL is stored as text in the row's buffer.
    const auto fill = [nf](CachedRow &row, const SqliteStatement &st) {
        for (int f = 0; f < nf; ++f) {
            CachedRow::Cell &c = row.cells[size_t(f)];
            const char *p = nullptr;
            int n = 0;
            c.type = st.cellAt(f + 1, &p, &n, &c.integer, &c.real);
            if (c.type != SQLITE_INTEGER && c.type != SQLITE_FLOAT && c.type != SQLITE_NULL)
                row.setText(f, p, n);
        }
    };
    // Records deleted behind our back stay empty rather than fail.
    const qint64 first = rows.front().key, last = rows.back().key;
    // The scan also returns keys between first and last that are not in this block (filtered out
    // or held elsewhere), so it is used only when they are few.
    if (ascending && last - first < qint64(kSparseRange) * qint64(rows.size())) {
        // Keys in order (the primary order): one range scan, merged with the list.
        m_selectRange.reset();
        m_selectRange.bindInt64(1, first);
        m_selectRange.bindInt64(2, last);
        size_t i = 0;
        // Both sides are ascending, so one merge pass matches the scan to the rows; keys the scan
        // gives but the block lacks are skipped, and the loop stops once every row has been
        // passed.
        while (i < rows.size() && m_selectRange.step()) {
            const qint64 key = m_selectRange.int64At(0);
            while (i < rows.size() && rows[i].key < key)
                ++i;
            if (i < rows.size() && rows[i].key == key)
                fill(rows[i++], m_selectRange);
        }
        // Ends the read, so the statement holds no open cursor between calls.
        m_selectRange.reset();
    } else {
        // Results of the IN query come in no set order, so the keys are sorted with their row
        // indexes and looked up by binary search.
        std::vector<std::pair<qint64, size_t>> byKey;
        byKey.reserve(rows.size());
        m_selectBlock.reset();
        for (int i = 0; i < kBlock; ++i) {
            if (size_t(i) < rows.size()) {
                m_selectBlock.bindInt64(i + 1, rows[size_t(i)].key);
                byKey.emplace_back(rows[size_t(i)].key, size_t(i));
            } else {
                // Unused placeholders get NULL, which matches no key.
                m_selectBlock.bind(i + 1, QVariant());
            }
        }
        std::sort(byKey.begin(), byKey.end());
        while (m_selectBlock.step()) {
            const qint64 key = m_selectBlock.int64At(0);
            const auto it =
                std::lower_bound(byKey.begin(), byKey.end(), std::make_pair(key, size_t(0)));
            if (it != byKey.end() && it->first == key)
                fill(rows[it->second], m_selectBlock);
        }
        m_selectBlock.reset();
    }
    m_rows->add(start, std::move(rows));
    return m_rows->find(position);
}

// The key list and the cache must shift together, or cached rows would be found at the wrong
// positions.
void Table::eraseKey(int position)
{
    m_keys->erase(position);
    m_rows->erased(position);
}

void Table::insertKey(int position, qint64 key, const Row &row)
{
    m_keys->insert(position, key);
    m_rows->inserted(position, CachedRow::fromValues(key, row));
}

QVariant Table::currentValue(int field)
{
    // While editing, the buffer is read, not the stored record; a field outside it gives a null
    // value.
    if (m_state == State::Edit || m_state == State::Insert)
        return size_t(field) < m_buffer.size() ? m_buffer[size_t(field)] : QVariant();
    const CachedRow *r = rowAt(m_pos);
    return r && field >= 0 && field < m_fields.size() ? r->value(field) : QVariant();
}

// While editing, field must be a valid index.
QString Table::currentText(int field)
{
    if (m_state == State::Edit || m_state == State::Insert)
        return textOf(m_fields.at(field), currentValue(field));
    return textAt(m_pos, field);
}

QVariant Table::valueAt(int position, int field)
{
    if (field < 0 || field >= m_fields.size())
        return {};
    // The record being inserted stands after the last one; the record the
    // cursor was on stays visible in its place.
    if ((m_state == State::Edit && position == m_pos) ||
        (m_state == State::Insert && position == int(m_keys->size())))
        return m_buffer.at(size_t(field));
    const CachedRow *r = rowAt(position);
    return r ? r->value(field) : QVariant();
}

// Gives a text field's UTF-8 straight from the cache without converting. The view points into the
// cache and is valid until the cache changes. False for non-text fields, non-text cells, and the
// record being edited or inserted, which lives in the buffer.
bool Table::utf8At(int position, int field, QByteArrayView *text)
{
    if (field < 0 || field >= m_fields.size() || !isTextType(m_fields.at(field).type) ||
        (m_state == State::Edit && position == m_pos) ||
        (m_state == State::Insert && position == int(m_keys->size())))
        return false;
    const CachedRow *r = rowAt(position);
    if (!r || r->cells[size_t(field)].type != SQLITE_TEXT)
        return false;
    const CachedRow::Cell &c = r->cells[size_t(field)];
    *text = QByteArrayView(r->text.data() + c.integer, c.length);
    return true;
}

// False also for the record in the buffer, even where its value is null.
bool Table::nullAt(int position, int field)
{
    if (field < 0 || field >= m_fields.size() || (m_state == State::Edit && position == m_pos) ||
        (m_state == State::Insert && position == int(m_keys->size())))
        return false;
    const CachedRow *r = rowAt(position);
    return r && r->cells[size_t(field)].type == SQLITE_NULL;
}

// For a text field stored as text, the UTF-8 is decoded once; other values go through textOf.
QString Table::textAt(int position, int field)
{
    if (field < 0 || field >= m_fields.size())
        return {};
    if (!((m_state == State::Edit && position == m_pos) ||
          (m_state == State::Insert && position == int(m_keys->size())))) {
        // Text of a text field straight from the cache, without a QVariant.
        const CachedRow *r = rowAt(position);
        if (!r)
            return {};
        if (r->cells[size_t(field)].type == SQLITE_TEXT && isTextType(m_fields.at(field).type))
            return r->utf16(field);
        return textOf(m_fields.at(field), r->value(field));
    }
    return textOf(m_fields.at(field), valueAt(position, field));
}

// ---------------------------------------------------------------- editing

void Table::setState(State s)
{
    // stateChanged is emitted only on an actual change.
    if (m_state != s) {
        m_state = s;
        emit stateChanged();
    }
}

// The new record has an empty buffer and no key, and is shown past the last record (see valueAt).
// m_pos is kept so that cancel can return to the record the cursor was on.
void Table::append()
{
    requireOpen("append");
    checkBrowseMode();
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_editKey = 0;
    setState(State::Insert);
    m_eof = m_bof = false;
    if (!controlsDisabled())
        emit recordChanged(m_pos);
}

// Editing an already edited record does nothing, and an empty view starts an insert. The buffer is
// filled from the cache; fields of a record that cannot be read stay null. m_editKey fixes which
// row post updates.
void Table::edit()
{
    requireOpen("edit");
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_pos < 0) {
        append();
        return;
    }
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    if (const CachedRow *r = rowAt(m_pos))
        for (int f = 0; f < m_fields.size(); ++f)
            m_buffer[size_t(f)] = r->value(f);
    m_editKey = m_keys->at(m_pos);
    setState(State::Edit);
}

void Table::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasInsert = m_state == State::Insert;
    m_buffer.clear();
    m_editKey = 0;
    setState(State::Browse);
    m_eof = m_bof = m_keys->size() == 0;
    // A cancelled insert removes the extra row past the end, so views reread everything; a
    // cancelled edit only redraws the one record.
    if (!controlsDisabled()) {
        if (wasInsert)
            emit recordsReset();
        else
            emit recordChanged(m_pos);
    }
}

// True when no filter is set. The statement yields a row only when the record with this key passes
// the filter; key is ?1 and the filter's parameters follow from ?2.
bool Table::passesFilter(qint64 key)
{
    if (!m_filterCheck.isValid())
        return true;
    m_filterCheck.reset();
    m_filterCheck.bindInt64(1, key);
    for (int i = 0; i < m_filterParams.size(); ++i)
        m_filterCheck.bind(i + 2, m_filterParams.at(i));
    const bool ok = m_filterCheck.step();
    m_filterCheck.reset();
    return ok;
}

// Compares the buffered row a, with key keyA, against the record at positionB in the view's order;
// less than 0 means a comes first. Nulls sort first. Text, Date and Time fields are compared by
// CompareForSort on their text, and ISO dates sort by date that way. Float fields compare as
// doubles and the rest as integers, with the key last. An unreadable record counts as all null.
int Table::compareRowAt(const Row &a, qint64 keyA, int positionB)
{
    const qint64 keyB = m_keys->at(positionB);
    const CachedRow *b = rowAt(positionB);
    for (int f : orderFields()) {
        const QVariant &x = a.at(size_t(f));
        const QVariant y = b ? b->value(f) : QVariant();
        const bool xn = x.isNull(), yn = y.isNull();
        if (xn || yn) {
            if (xn != yn)
                return xn ? -1 : 1;
            continue;
        }
        int c = 0;
        if (isTextType(m_fields.at(f).type) || m_fields.at(f).type == FieldType::Date ||
            m_fields.at(f).type == FieldType::Time)
            c = CompareForSort(x.toString(), y.toString());
        else if (m_fields.at(f).type == FieldType::Float)
            c = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
        else
            c = x.toLongLong() < y.toLongLong() ? -1 : (x.toLongLong() > y.toLongLong() ? 1 : 0);
        if (c)
            return c;
    }
    return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}

// Binary search for the first position whose record sorts after the row; equal keys are
// impossible, so ties go right. Example: in key order with keys [3, 7, 9], key 8 lands at 2. In
// key order no record is read.
int Table::insertPosition(qint64 key, const Row &row)
{
    int lo = 0, hi = m_keys->size();
    const bool byKeyOnly = orderFields().isEmpty();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const qint64 midKey = m_keys->at(mid);
        int c;
        if (byKeyOnly)
            c = key < midKey ? -1 : (key > midKey ? 1 : 0);
        else
            c = compareRowAt(row, key, mid);
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void Table::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The counter is skipped because SQLite assigns it.
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef &f = m_fields.at(i);
        if (f.required && i != m_keyField && m_buffer.at(size_t(i)).isNull())
            throw TableError(QStringLiteral("Feld „%1“ muss einen Wert haben.").arg(f.name));
    }
    SqliteStatement &st = m_state == State::Insert ? m_insert : m_update;
    // Parameters are the fields except the counter, in field order; an update then binds the key
    // for its WHERE.
    st.reset();
    int p = 1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (i != m_keyField)
            st.bind(p++, m_buffer.at(size_t(i)));
    if (m_state == State::Edit)
        st.bindInt64(p, m_editKey);
    try {
        st.exec();
    } catch (const TableError &) {
        // Leaves the statement reusable. State and buffer are untouched, so the caller can correct
        // the values and post again.
        st.reset();
        throw;
    }
    st.reset();
    m_dataVersion = m_db.dataVersion(false);

    const bool inserted = m_state == State::Insert;
    // For an insert, the new rowid is the key, since the key column is the rowid alias.
    const qint64 key = inserted ? m_db.lastInsertId() : m_editKey;
    Row row = std::move(m_buffer);
    m_buffer.clear();
    m_editKey = 0;
    // The cached row then shows the counter value SQLite assigned.
    if (m_keyField >= 0)
        row[size_t(m_keyField)] = QVariant(key);
    // Set directly; stateChanged is emitted once the view is updated.
    m_state = State::Browse;

    const bool visible = passesFilter(key);
    if (m_rows->rowCount() > kCacheLimit)
        m_rows->clear(); // appending walks never read, so bound the cache here too
    if (inserted) {
        // An inserted record outside the filter is written but not shown, and the cursor stays
        // where it was.
        if (visible) {
            const int pos = insertPosition(key, row);
            insertKey(pos, key, row);
            m_pos = pos;
            if (!controlsDisabled())
                emit recordInserted(pos);
        }
    } else {
        // An edited record leaves its place and is put back where its new values sort it, since
        // the order fields may have changed. If it is no longer in the list, the view is left
        // alone.
        const int oldPos = m_keys->indexOf(key, m_pos);
        if (oldPos >= 0) {
            eraseKey(oldPos);
            if (visible) {
                const int pos = insertPosition(key, row);
                insertKey(pos, key, row);
                m_pos = pos;
                if (!controlsDisabled()) {
                    // A record that stayed in place needs only a redraw; a move changes other
                    // positions too.
                    if (pos == oldPos)
                        emit recordChanged(pos);
                    else
                        emit recordsReset();
                }
            } else {
                // It left the filter: the cursor stands on the record that followed.
                const int n = m_keys->size();
                m_pos = n == 0 ? -1 : std::min(oldPos, n - 1);
                if (!controlsDisabled())
                    emit recordRemoved(oldPos);
            }
        }
    }
    m_eof = m_bof = m_keys->size() == 0;
    emit stateChanged();
    emit afterPost();
    emitScroll();
}

void Table::deleteRecord()
{
    requireOpen("delete");
    // A record still being inserted exists only in the buffer, so deleting it is the same as
    // cancelling.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the record is deleted.
    if (m_state == State::Edit)
        cancel();
    if (m_pos < 0)
        throw TableError(
            QStringLiteral("Die Tabelle ist leer; es gibt keinen Datensatz zum Löschen."));
    const qint64 key = m_keys->at(m_pos);
    m_delete.reset();
    m_delete.bindInt64(1, key);
    m_delete.exec();
    m_delete.reset();
    m_dataVersion = m_db.dataVersion(false);
    // The cursor keeps its position, which now holds the following record. Example: deleting
    // position 4 of 5 leaves 4 records, so the cursor moves to 3 with m_eof set.
    const int removed = m_pos;
    eraseKey(m_pos);
    const int n = m_keys->size();
    m_bof = false;
    m_eof = false;
    if (n == 0) {
        m_pos = -1;
        m_eof = m_bof = true;
    } else if (m_pos >= n) {
        // The last record went: stand on the new last one, at the end.
        m_pos = n - 1;
        m_eof = true;
    }
    if (!controlsDisabled()) {
        emit recordRemoved(removed);
        emit afterScroll();
    }
}

void Table::beginBatch()
{
    requireOpen("batch");
    // Batches do not nest; the second begin throws.
    if (m_inBatch)
        throw TableError(QStringLiteral("Die Tabelle ist schon in einer Sammelbearbeitung."));
    // The write lock from the start, so no other writer can come between.
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inBatch = true;
}

void Table::commitBatch()
{
    // Without a batch, nothing is done. If COMMIT throws, the batch stays open.
    if (!m_inBatch)
        return;
    m_db.exec(QStringLiteral("COMMIT"));
    m_inBatch = false;
    // Taken after the commit, so the table's own batch does not trigger a reread.
    m_dataVersion = m_db.dataVersion(false);
}

TableBatch::~TableBatch()
{
    try {
        m_table.commitBatch();
    } catch (...) {
        // Unwinding already: the first error is the one to report.
    }
}

// Null is false. A Boolean field is true when its integer is not 0. Any other type is true only
// when its text form (textOf) parses as a true value; text that does not parse is false.
bool Table::booleanOf(const FieldDef &def, const QVariant &v)
{
    if (v.isNull())
        return false;
    if (def.type == FieldType::Boolean)
        return v.toLongLong() != 0;
    bool b = false;
    return ParseBooleanText(textOf(def, v), &b) && b;
}

namespace {

// A value handed to an SQL function, as the row cache holds it.
QVariant storedValue(sqlite3_value *v)
{
    // Blobs reach the default branch and come out as text, as the row cache stores them.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    }
}

// lv_true(value): the truth of a value of the field given as user data, by
// Table::booleanOf, so a statement selects exactly what a walk over the
// records would.
void trueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const FieldDef &def = *static_cast<const FieldDef *>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, Table::booleanOf(def, storedValue(argv[0])) ? 1 : 0);
}

// Collects the keys of the rows a statement deletes from the records.
void collectDeleted(void *keys, int op, const char *, const char *table, sqlite3_int64 rowid)
{
    if (op == SQLITE_DELETE && std::strcmp(table, "data") == 0)
        static_cast<std::vector<qint64> *>(keys)->push_back(rowid);
}

} // namespace

namespace {

// What lv_has_text looks for, and in which records.
struct TextSearch
{
    // The table's fields, indexed by the first-field argument of each call.
    const QList<FieldDef> *fields;
    // The wanted text as given, for the UTF-16 comparisons.
    QString wanted;
    // The wanted text in UTF-8, for searching valid UTF-8 text without decoding it.
    QByteArray wantedUtf8;
    std::vector<qint64> keys; // sorted; empty = every record
};

// lv_has_text(key, first field, value...): whether one of the values, the
// fields from first on, holds the wording in its text form (Table::textAt).
void hasTextFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Arguments: argv[0] is the key, argv[1] the index of the first field passed, and the rest
    // that field's value and those after it. A record whose key is not in the sorted list gives 0
    // at once.
    const auto &s = *static_cast<const TextSearch *>(sqlite3_user_data(ctx));
    if (!s.keys.empty() &&
        !std::binary_search(s.keys.begin(), s.keys.end(), qint64(sqlite3_value_int64(argv[0])))) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int first = sqlite3_value_int(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const FieldDef &def = s.fields->at(first + i - 2);
        sqlite3_value *v = argv[i];
        const int type = sqlite3_value_type(v);
        bool found = false;
        if (type == SQLITE_TEXT && isTextType(def.type)) {
            const QByteArrayView text(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                      sqlite3_value_bytes(v));
            // Text of a text field is searched in its bytes when it is valid UTF-8, else decoded
            // first; all other values are searched in their displayed text. The first hit ends the
            // call with 1.
            found = IsValidUtf8(text) ? ContainsAsciiUpperUtf8(text, s.wantedUtf8)
                                      : ContainsAsciiUpper(QString::fromUtf8(text), s.wanted);
        } else {
            found = ContainsAsciiUpper(Table::textOf(def, storedValue(v)), s.wanted);
        }
        if (found) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

} // namespace

// Sets the flag field to 1 in every record of the view, from position from on in the view's order,
// that holds wanted in any field's display text. It returns the number of rows changed and leaves
// the cursor past the last record. Empty text or a start past the end changes nothing, not even
// the cursor.
int Table::markWhereContains(int flagField, const QString &wanted, int from)
{
    requireOpen("mark");
    checkBrowseMode();
    if (flagField < 0 || flagField >= m_fields.size())
        throw TableError(
            QStringLiteral("Feldindex %1 außerhalb des gültigen Bereichs.").arg(flagField));
    const int n = m_keys->size();
    from = std::max(from, 0);
    if (wanted.isEmpty() || from >= n)
        return 0;
    TextSearch search{&m_fields, wanted, wanted.toUtf8(), {}};
    // Positions from on are turned into their keys, sorted for lv_has_text's binary search; from 0
    // leaves the list empty, which means every record.
    if (from > 0) {
        for (int i = from; i < n; ++i)
            search.keys.push_back(m_keys->at(i));
        std::sort(search.keys.begin(), search.keys.end());
    }
    // Registers lv_has_text for this call only, since it points at the local search; the
    // destructor removes it again, also when the statement throws.
    struct Registration
    {
        sqlite3 *db;
        Registration(sqlite3 *handle, TextSearch *s) : db(handle)
        {
            if (sqlite3_create_function_v2(db, "lv_has_text", -1, SQLITE_UTF8, s, hasTextFunction,
                                           nullptr, nullptr, nullptr) != SQLITE_OK)
                throw TableError(QStringLiteral("Fehler beim Zugriff auf die Tabelle"));
        }
        ~Registration()
        {
            sqlite3_create_function_v2(db, "lv_has_text", -1, SQLITE_UTF8, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
        }
    } registration(m_db.handle(), &search);
    // SQLite takes a bounded number of arguments per call: wide tables ask
    // in parts.
    constexpr int kPerCall = 100;
    QStringList calls;
    // Each call gets the key and the first field's index plus up to kPerCall columns, and the
    // calls are joined with OR. Example: 250 fields give three calls, with 100, 100 and 50
    // columns.
    for (int first = 0; first < m_fields.size(); first += kPerCall) {
        QStringList args{m_keyColumn, QString::number(first)};
        for (int f = first; f < std::min<int>(first + kPerCall, m_fields.size()); ++f)
            args << QuoteIdentifier(m_fields.at(f).name);
        calls << QStringLiteral("lv_has_text(%1)").arg(args.join(QStringLiteral(", ")));
    }
    QString sql = QStringLiteral("UPDATE data SET %1 = 1 WHERE ")
                      .arg(QuoteIdentifier(m_fields.at(flagField).name));
    // The filter's placeholders come first in the statement, so its parameters bind from 1.
    if (!m_filterSql.isEmpty())
        sql += QStringLiteral("(") + m_filterSql + QStringLiteral(") AND ");
    sql += QStringLiteral("(") + calls.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    SqliteStatement st = m_db.prepare(sql);
    for (int i = 0; i < m_filterParams.size(); ++i)
        st.bind(i + 1, m_filterParams.at(i));
    st.exec(); // one statement: all or nothing
    // Every matched row counts, including those whose flag was already 1.
    const int count = m_db.changes();
    // The statement is finalized before the keys are reread.
    st = {};
    // The stored flags have changed, so every cached row may be stale.
    m_rows->clear();
    if (!m_filterSql.isEmpty())
        reloadKeys(0); // the flag may take records out of the view
    m_dataVersion = m_db.dataVersion(false);
    // Where the walk it replaces ended: on the last record, past the end.
    const int left = m_keys->size();
    m_pos = left - 1;
    m_eof = true;
    m_bof = left == 0;
    if (!controlsDisabled()) {
        emit recordsReset();
        emit afterScroll();
    }
    return count;
}

// Deletes every record of the whole table (the filter is not applied) whose field is true by
// booleanOf. deleted is called with the running count 1, 2, … of deleted rows. The key list loses
// the deleted keys in place of a reread, and the cursor keeps its position number, clamped.
int Table::deleteWhereTrue(int field, const std::function<void(int)> &deleted)
{
    requireOpen("delete");
    checkBrowseMode();
    if (field < 0 || field >= m_fields.size())
        throw TableError(
            QStringLiteral("Feldindex %1 außerhalb des gültigen Bereichs.").arg(field));
    // A copy, so lv_true's pointer stays valid even if m_fields changes during the statement.
    const FieldDef def = m_fields.at(field);
    std::vector<qint64> gone;
    // Registered for this statement only: they point at local data.
    struct Registration
    {
        sqlite3 *db;
        // Registers lv_true and the delete collector and removes both in the destructor.
        // registration is declared before the transaction is begun, so it lasts through its COMMIT
        // or ROLLBACK.
        Registration(sqlite3 *handle, const FieldDef *def, std::vector<qint64> *keys) : db(handle)
        {
            if (sqlite3_create_function_v2(db, "lv_true", 1, SQLITE_UTF8,
                                           const_cast<FieldDef *>(def), trueFunction, nullptr,
                                           nullptr, nullptr) != SQLITE_OK)
                throw TableError(QStringLiteral("Fehler beim Zugriff auf die Tabelle"));
            sqlite3_update_hook(db, collectDeleted, keys);
        }
        ~Registration()
        {
            sqlite3_update_hook(db, nullptr, nullptr);
            sqlite3_create_function_v2(db, "lv_true", 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                       nullptr, nullptr);
        }
    } registration(m_db.handle(), &def, &gone);
    // A stored flag is an integer, whose truth booleanOf reads as "not 0":
    // no call per record for it.
    const QString column = QuoteIdentifier(def.name);
    // A Boolean field stored as an integer is read directly and anything else through lv_true;
    // other types always go through lv_true.
    QString condition =
        def.type == FieldType::Boolean
            ? QStringLiteral("CASE WHEN typeof(%1) = 'integer' THEN %1 <> 0 ELSE lv_true(%1) END")
                  .arg(column)
            : QStringLiteral("lv_true(%1)").arg(column);
    // Inside a batch, the batch's transaction holds the delete and nothing is rolled back here on
    // failure; otherwise this call begins its own, taking the write lock at once.
    const bool ownTransaction = !m_inBatch;
    if (ownTransaction)
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (def.type == FieldType::Boolean) {
            // A condition with any call in it makes SQLite delete the rows
            // in a slower way that writes a third more pages. Flags stored
            // as integers or empty only, as the program writes them, need
            // none: an empty one is false either way.
            SqliteStatement other = m_db.prepare(
                QStringLiteral("SELECT 1 FROM data WHERE typeof(%1) NOT IN ('integer', 'null') "
                               "LIMIT 1")
                    .arg(column));
            // Only integers and NULLs stored: NULL <> 0 is NULL, so empty flags stay, as booleanOf
            // reads them as false.
            const bool mixed = other.step();
            other = {};
            if (!mixed)
                condition = QStringLiteral("%1 <> 0").arg(column);
        }
        m_db.exec(QStringLiteral("DELETE FROM data WHERE ") + condition);
        // Reported before the commit: a kill from here on leaves every record.
        if (deleted)
            for (size_t k = 1; k <= gone.size(); ++k)
                deleted(int(k));
        if (ownTransaction)
            m_db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The ROLLBACK is attempted only for a transaction this call began.
        if (ownTransaction) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    m_dataVersion = m_db.dataVersion(false);
    // The key list without the deleted keys, in its order; no re-read.
    std::sort(gone.begin(), gone.end());
    std::vector<qint64> keys;
    keys.reserve(size_t(m_keys->size()) - std::min(gone.size(), size_t(m_keys->size())));
    for (int i = 0; i < m_keys->size(); ++i) {
        const qint64 k = m_keys->at(i);
        if (!std::binary_search(gone.begin(), gone.end(), k))
            keys.push_back(k);
    }
    m_keys->assign(std::move(keys));
    m_rows->clear();
    const int count = int(gone.size());
    const int n = m_keys->size();
    // The cursor keeps its position number, which may now hold another record.
    m_pos = n == 0 ? -1 : std::clamp(m_pos, 0, n - 1);
    m_eof = m_bof = n == 0;
    if (!controlsDisabled()) {
        emit recordsReset();
        emit afterScroll();
    }
    return count;
}

// ---------------------------------------------------------------- fields

int Table::fieldIndex(const QString &name) const
{
    // Searches from the last field, so if a name occurs twice, the later field is found; names are
    // compared without regard to case.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Table::field(int index)
{
    // A Field holds the table and the index; it stays valid only while the table keeps its schema.
    if (index < 0 || index >= m_fields.size())
        throw TableError(
            QStringLiteral("Feldindex %1 außerhalb des gültigen Bereichs.").arg(index));
    return Field(this, index);
}

Field Table::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw TableError(QStringLiteral("Feld „%1“ nicht gefunden.").arg(name));
    return Field(this, i);
}

// Gives an empty Field instead of throwing when the name is unknown.
Field Table::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

QString Table::textOf(const FieldDef &def, const QVariant &v)
{
    // Null shows as empty text for every type.
    if (v.isNull())
        return {};
    switch (def.type) {
    case FieldType::Boolean:
        return v.toLongLong() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return QLocale().toString(v.toDouble(), 'g', 15);
    // Currency is stored in units of 1/10000 and shown with 4 decimals unless the last two digits
    // are 0. Example: 123450 shows 12.3450 (with the locale's decimal sign), and 120000 shows
    // 12.00.
    case FieldType::Currency: {
        const qint64 units = v.toLongLong();
        return QLocale().toString(double(units) / 10000.0, 'f', units % 100 ? 4 : 2);
    }
    case FieldType::Date:
        return QLocale().toString(QDate::fromString(v.toString(), Qt::ISODate),
                                  QLocale::ShortFormat);
    case FieldType::Time:
        return QLocale().toString(QTime::fromString(v.toString(), Qt::ISODate), timeFormat());
    default:
        return v.toString();
    }
}

// Converts a user's text to the value stored for the field's type; empty text is null, and text
// that does not parse throws naming the field.
QVariant Table::storedFromText(const FieldDef &def, const QString &text)
{
    if (text.isEmpty())
        return {};
    switch (def.type) {
    case FieldType::String:
        // Cut to the field's size in UTF-16 units.
        return text.left(def.size);
    case FieldType::Memo:
        return text;
    case FieldType::Boolean: {
        bool b = false;
        if (!ParseBooleanText(text, &b))
            throw TableError(
                QStringLiteral("„%1“ ist kein gültiger Wahrheitswert für das Feld „%2“.")
                    .arg(text, def.name));
        return QVariant(qint64(b ? 1 : 0));
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        // Integers must fit 32 bits, although they are held in 64.
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            throw TableError(QStringLiteral("„%1“ ist keine gültige Ganzzahl für das Feld „%2“.")
                                 .arg(text, def.name));
        return QVariant(n);
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d = 0;
        if (!ParseNumberText(text, &d))
            throw TableError(QStringLiteral("„%1“ ist keine gültige Zahl für das Feld „%2“.")
                                 .arg(text, def.name));
        if (def.type == FieldType::Float)
            return QVariant(d);
        // Example: 12.345 becomes llround(123450.0) = 123450 units.
        return QVariant(qint64(std::llround(d * 10000.0)));
    }
    case FieldType::Date: {
        QDate d;
        if (!ParseDateText(text, &d))
            throw TableError(QStringLiteral("„%1“ ist kein gültiges Datum für das Feld „%2“.")
                                 .arg(text, def.name));
        // Dates are stored as ISO text, which is the form textOf and compareRowAt read.
        return d.toString(Qt::ISODate);
    }
    case FieldType::Time: {
        QTime t;
        if (!ParseTimeText(text, &t))
            throw TableError(QStringLiteral("„%1“ ist keine gültige Uhrzeit für das Feld „%2“.")
                                 .arg(text, def.name));
        return t.toString(QStringLiteral("HH:mm:ss"));
    }
    }
    // Reached only for a type value outside the enum.
    return text;
}

// Only in Edit or Insert; the counter is refused because SQLite assigns it. The field index is not
// range-checked here.
void Table::setCurrentValue(int field, const QVariant &stored)
{
    requireEditing();
    if (field == m_keyField)
        throw TableError(QStringLiteral("Das Zählerfeld „%1“ kann nicht geändert werden.")
                             .arg(m_fields.at(field).name));
    m_buffer[size_t(field)] = stored;
    if (!controlsDisabled())
        emit recordChanged(m_pos);
}

// Compares names with AsciiUpper; the last match wins, and a null table gives -1.
int FieldIndexOf(const QString &fieldName, const Table *table)
{
    if (!table)
        return -1;
    const QString wanted = AsciiUpper(fieldName);
    int found = -1;
    for (int i = 0; i < table->fieldCount(); ++i)
        if (AsciiUpper(table->fieldDefs().at(i).name) == wanted)
            found = i;
    return found;
}

// ---------------------------------------------------------------- Field

const FieldDef &Field::def() const
{
    return m_table->m_fields.at(m_index);
}

// Goes through currentValue, so during an edit it tests the buffer.
bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::value() const
{
    return m_table->currentValue(m_index);
}

QString Field::asString() const
{
    return m_table->currentText(m_index);
}

// Follows the rules of Table::booleanOf, except that the text comes from currentText.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (def().type == FieldType::Boolean)
        return v.toLongLong() != 0;
    bool b = false;
    return ParseBooleanText(asString(), &b) && b;
}

// Currency is rounded to whole units: 123450 gives 12.345 and then 12. Floats are rounded, text
// must parse as an integer or throws, and the rest are read as integers.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (def().type) {
    case FieldType::Currency:
        return std::llround(double(v.toLongLong()) / 10000.0);
    case FieldType::Float:
        return std::llround(v.toDouble());
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw TableError(QStringLiteral("„%1“ ist keine gültige Ganzzahl.").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

// Currency is divided back from units of 1/10000; other values are converted by QVariant.
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (def().type == FieldType::Currency)
        return double(v.toLongLong()) / 10000.0;
    return v.toDouble();
}

// A Date is given at midnight, and a Time on 1899-12-30. Other types are read as date text, and
// anything that does not parse gives an invalid QDateTime.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (def().type == FieldType::Date)
        return QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0));
    if (def().type == FieldType::Time)
        return QDateTime(QDate(1899, 12, 30), QTime::fromString(v.toString(), Qt::ISODate));
    QDate d;
    if (ParseDateText(v.toString(), &d))
        return QDateTime(d, QTime(0, 0));
    return {};
}

void Field::setAsString(const QString &text)
{
    // The text is converted for the field's type first, so invalid text throws before the buffer
    // changes.
    m_table->setCurrentValue(m_index, m_table->storedFromText(def(), text));
}

void Field::setAsBoolean(bool value)
{
    // Any type but Boolean gets the text "Wahr" or "Falsch", converted by storedFromText as text
    // for that field.
    if (def().type == FieldType::Boolean)
        m_table->setCurrentValue(m_index, QVariant(qint64(value ? 1 : 0)));
    else
        setAsString(value ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
}

void Field::setAsInteger(qint64 value)
{
    // Integer and Boolean fields store the number as given; other types convert its text, e.g. 5
    // in a Currency field becomes 50000 units.
    if (def().type == FieldType::Integer || def().type == FieldType::Boolean)
        m_table->setCurrentValue(m_index, QVariant(value));
    else
        setAsString(QString::number(value));
}

void Field::clear()
{
    // Like every setter, this only works while editing and never on the counter field.
    m_table->setCurrentValue(m_index, QVariant());
}
