/*
 * Imports delimited text files and table-file records into a Table. ImportTextFile's open() makes
 * one pass over the file to count lines, reject NUL bytes and choose UTF-8 or Windows-1252;
 * readLine() then hands out decoded lines from a chunk buffer. Each line goes through PrepareLine
 * and ExtractColumnValue, and RecordWriter posts one record per line or source record, mapping
 * target fields to 1-based column numbers. ImportDelimitedFile and ImportTableRecords drive these
 * loops and turn errors and counts into German messages that report how many records were posted
 * before a stop.
 */
#include "import/DelimitedImport.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "import/TableFileReader.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"
#include "util/Words.h"

#include <QDir>

namespace {

// The read size of both the checking pass in open() and each fill(); a line longer than this only
// makes fill() run again, since the unread rest is kept.
constexpr qint64 kChunk = 64 * 1024;

QString fileText(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString importedText(int count)
{
    return count == 1 ? QStringLiteral("1 Datensatz wurde importiert.")
                      : QStringLiteral("%1 Datensätze wurden importiert.").arg(count);
}

// Blanks and control characters (code 32 and below) are trimmed from line ends unless the
// delimiter contains them, so with a tab delimiter a leading tab still marks an empty first
// column.
bool isTrimmable(QChar c, const QString &delimiter)
{
    return c.unicode() <= 32 && !delimiter.contains(c);
}

// Validates UTF-8 across chunk borders: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut off at the end.
class Utf8Check
{
public:
    void feed(const char *data, qsizetype size)
    {
        // Once a byte fails, the rest of the input is not looked at.
        for (qsizetype i = 0; i < size && m_valid; ++i)
            step(static_cast<unsigned char>(data[i]));
    }
    // A sequence still missing continuation bytes at the end makes the whole text invalid.
    bool valid() const { return m_valid && m_need == 0; }

private:
    void step(unsigned char b)
    {
        // m_need counts the continuation bytes still due; m_lo and m_hi narrow only the first of
        // them and are then reset to 80–BF. Example: E0 A0 80 passes, but E0 80 80 fails because
        // after E0 the allowed range is A0–BF.
        if (m_need > 0) {
            if (b < m_lo || b > m_hi) {
                m_valid = false;
                return;
            }
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_need;
            return;
        }
        if (b < 0x80)
            return;
        m_lo = 0x80;
        m_hi = 0xBF;
        // ED caps the next byte at 9F to exclude surrogates, F4 caps it at 8F to stay at or below
        // U+10FFFF, and E0 and F0 raise the floor against overlong forms; C0, C1 and F5 and above
        // are never valid lead bytes.
        if (b >= 0xC2 && b <= 0xDF)
            m_need = 1;
        else if (b == 0xE0)
            m_need = 2, m_lo = 0xA0;
        else if (b == 0xED)
            m_need = 2, m_hi = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF)
            m_need = 2;
        else if (b == 0xF0)
            m_need = 3, m_lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            m_need = 3;
        else if (b == 0xF4)
            m_need = 3, m_hi = 0x8F;
        else
            m_valid = false;
    }

    int m_need = 0;
    unsigned char m_lo = 0x80;
    unsigned char m_hi = 0xBF;
    bool m_valid = true;
};

// Appends, fills and posts one record at a time. A value or post the store
// refuses cancels the record being filled, so nothing is ever half-posted.
class RecordWriter
{
public:
    // Every target field is looked up before anything is written, so a missing field throws
    // TableError with no record appended.
    RecordWriter(Table &table, const QList<ImportTarget> &targets) : m_table(table)
    {
        // Selected and LetztesMail are optional; an index of -1 makes write() leave them alone.
        m_selected = table.fieldIndex(QStringLiteral("Selected"));
        m_letztesMail = table.fieldIndex(QStringLiteral("LetztesMail"));
        for (const ImportTarget &t : targets) {
            const int index = table.fieldIndex(t.field);
            if (index < 0)
                throw TableError(
                    QStringLiteral("Die Tabelle hat kein Feld „%1“; es wurde nichts importiert.")
                        .arg(t.field));
            m_fields.append(index);
            m_columns.append(t.column);
        }
    }

    // value(column) gives the untrimmed value of a source column.
    template <typename Value> void write(Value value)
    {
        m_table.append();
        try {
            // Each imported record is marked Selected and has LetztesMail emptied, when the table
            // has those fields.
            if (m_selected >= 0)
                m_table.field(m_selected).setAsBoolean(true);
            if (m_letztesMail >= 0)
                m_table.field(m_letztesMail).setAsString(QString());
            // Target i receives source column m_columns.at(i), with surrounding white space
            // trimmed.
            for (qsizetype i = 0; i < m_fields.size(); ++i)
                m_table.field(m_fields.at(i)).setAsString(value(m_columns.at(i)).trimmed());
            m_table.post();
        } catch (...) {
            m_table.cancel();
            throw;
        }
    }

private:
    Table &m_table;
    int m_selected = -1;
    int m_letztesMail = -1;
    QList<int> m_fields;
    QList<int> m_columns;
};

} // namespace

// Lines before index 5 are skipped; a field's shown name falls back to its name when the display
// item is empty.
QList<ImportField> ImportableFields(const QStringList &definitionLines)
{
    QList<ImportField> fields;
    for (qsizetype i = 5; i < definitionLines.size(); ++i) {
        const QString &line = definitionLines.at(i);
        ImportField f;
        f.name = FieldAt(line, 1);
        if (f.name.isEmpty())
            continue; // a blank line names no field
        const QString display = FieldAt(line, 9);
        f.shownName = display.isEmpty() ? f.name : display;
        fields.append(f);
    }
    return fields;
}

// Accepts leading blanks and one sign, then digits only, so trailing blanks fail; the final toInt
// rejects values beyond int. "  -12" gives true, while "12 ", "+" and "99999999999" give false.
bool IsWholeNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i == text.size())
        return false;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return false;
    }
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// Anything that is not a whole number, such as an empty box, gives 0, which ExtractColumnValue
// reads as no column.
int ColumnNumber(const QString &text)
{
    return IsWholeNumber(text) ? text.trimmed().toInt() : 0;
}

// The boxes name Tab and Space in words; any other text, an empty one included, is the delimiter
// itself after trimming.
QString DelimiterInForce(const QString &boxText)
{
    const QString t = boxText.trimmed();
    if (t == QLatin1String("Tab"))
        return QStringLiteral("\t");
    if (t == QLatin1String("Space"))
        return QStringLiteral(" ");
    return t;
}

QStringList DelimiterChoices()
{
    return {QStringLiteral(";"), QStringLiteral("|"),   QStringLiteral(","),
            QStringLiteral("."), QStringLiteral("Tab"), QStringLiteral("Space"),
            QStringLiteral("*"), QStringLiteral("+"),   QStringLiteral("~"),
            QStringLiteral("'"), QStringLiteral("#"),   QStringLiteral("\""),
            QStringLiteral("$"), QStringLiteral("§"),   QStringLiteral("%"),
            QStringLiteral("&"), QStringLiteral("_"),   QStringLiteral("-")};
}

// Trims the line, then puts a blank between doubled delimiters and before a leading one, so an
// empty column still yields a word. Example with ';': ";a;;b" becomes " ;a; ;b".
QString PrepareLine(const QString &line, const QString &delimiter, bool forPreview)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isTrimmable(line.at(begin), delimiter))
        ++begin;
    while (end > begin && isTrimmable(line.at(end - 1), delimiter))
        --end;
    QString s = line.mid(begin, end - begin);
    if (forPreview)
        s.remove(QLatin1Char('*'));
    // With a blank in the delimiter an inserted blank would itself be a
    // delimiter and the doubling would never end: runs of delimiters then
    // count as one separator, as WordAt reads them anyway.
    if (delimiter.isEmpty() || delimiter.contains(QLatin1Char(' ')))
        return s;
    if (delimiter.size() == 1) {
        const QChar d = delimiter.front();
        QString out;
        out.reserve(s.size() + 8);
        if (s.startsWith(d))
            out.append(QLatin1Char(' '));
        for (qsizetype i = 0; i < s.size(); ++i) {
            out.append(s.at(i));
            if (s.at(i) == d && i + 1 < s.size() && s.at(i + 1) == d)
                out.append(QLatin1Char(' '));
        }
        return out;
    }
    // Replace works left to right without overlap, so longer runs need another round. With "<>",
    // "<><><>" becomes "<> <><>", then "<> <> <>".
    const QString pair = delimiter + delimiter;
    const QString spaced = delimiter + QLatin1Char(' ') + delimiter;
    // Each round breaks every pair with a blank that no delimiter contains;
    // the bound only guards against a case nobody foresaw.
    for (qsizetype round = 0; s.contains(pair) && round <= s.size(); ++round)
        s.replace(pair, spaced);
    if (s.startsWith(delimiter))
        s.prepend(QLatin1Char(' '));
    return s;
}

// Columns count from 1, and n of 0 or less yields an empty value. Only one double quote at each
// end is removed, so "\"a;b\"" split at ';' gives "a" and "b".
QString ExtractColumnValue(int n, const QString &preparedLine, const QString &delimiter)
{
    if (n <= 0)
        return {};
    QString word = WordAt(n, preparedLine, delimiter);
    if (word.startsWith(QLatin1Char('"')))
        word.remove(0, 1);
    if (word.endsWith(QLatin1Char('"')))
        word.chop(1);
    return word;
}

// ------------------------------------------------------------ ImportTextFile

ImportTextFile::ImportTextFile(const QString &path) : m_file(path) {}

// Must succeed before readLine(). It reads the whole file once to count lines, settle the encoding
// and reject binary data, then seeks back to the start.
bool ImportTextFile::open()
{
    const QString name = fileText(m_file.fileName());
    if (IsSpecialFile(m_file.fileName())) {
        m_error = QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                      .arg(name, SpecialFileReason());
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                      .arg(name, m_file.errorString());
        return false;
    }
    // First pass: lines, encoding, and whether it is text at all.
    Utf8Check utf8;
    QByteArray chunk;
    bool previousCr = false;
    bool pending = false; // characters after the last line break
    qint64 total = 0;
    QByteArray head;
    m_lineCount = 0;
    for (;;) {
        chunk.resize(kChunk);
        const qint64 got = m_file.read(chunk.data(), kChunk);
        if (got < 0) {
            m_error = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                          .arg(name, m_file.errorString());
            return false;
        }
        if (got == 0)
            break;
        const char *d = chunk.constData();
        // Any NUL byte marks the file as not text and ends open() before anything is buffered.
        if (memchr(d, 0, size_t(got))) {
            m_error = QStringLiteral("Die Datei „%1“ ist keine Textdatei; es wurde nichts "
                                     "importiert.")
                          .arg(name);
            return false;
        }
        utf8.feed(d, got);
        // Keeps the first three bytes for the byte order mark test below.
        if (head.size() < 3)
            head += QByteArray(d, qMin<qint64>(got, 3 - head.size()));
        total += got;
        // CR, LF and CR LF each end one line; an LF right after a CR is not counted again, and
        // previousCr carries across chunk borders. A last line without a break counts through
        // pending, so "a\r\nb" gives 2.
        for (qint64 i = 0; i < got; ++i) {
            const char c = d[i];
            if (c == '\n') {
                if (!previousCr)
                    ++m_lineCount;
                previousCr = false;
                pending = false;
            } else if (c == '\r') {
                ++m_lineCount;
                previousCr = true;
                pending = false;
            } else {
                previousCr = false;
                pending = true;
            }
        }
    }
    if (pending)
        ++m_lineCount;
    // Any byte sequence that is not valid UTF-8 makes the whole file read as Windows-1252.
    m_utf8 = utf8.valid();
    // A byte order mark alone is an empty file, as its text is.
    const bool onlyMark = m_utf8 && total == 3 && head == "\xEF\xBB\xBF";
    if (onlyMark)
        m_lineCount = 0;
    if (!m_file.seek(0)) {
        m_error = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                      .arg(name, m_file.errorString());
        return false;
    }
    m_buffer.clear();
    m_pos = 0;
    // With only a byte order mark, readLine() returns false at once.
    m_atEnd = onlyMark;
    m_first = true;
    return true;
}

// Returns whether new bytes arrived. At the end of the file, or on a read error with m_error set,
// m_atEnd is set so that later calls return false.
bool ImportTextFile::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unread rest, then append one chunk.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    // The buffer grows by a full chunk before reading and is cut back to what actually arrived.
    m_buffer.resize(old + kChunk);
    const qint64 got = m_file.read(m_buffer.data() + old, kChunk);
    if (got < 0) {
        m_buffer.resize(old);
        m_error = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                      .arg(fileText(m_file.fileName()), m_file.errorString());
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(old + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

// Splits the buffer at CR, LF or CR LF, leaving out the break bytes, and calls fill() until a
// break or the end is found.
bool ImportTextFile::nextRawLine(QByteArray *line)
{
    qsizetype scanned = 0; // bytes after m_pos already looked at
    for (;;) {
        const qsizetype size = m_buffer.size();
        const char *d = m_buffer.constData();
        qsizetype i = m_pos + scanned;
        for (; i < size; ++i) {
            if (d[i] != '\r' && d[i] != '\n')
                continue;
            // A CR as the last byte read may be the first half of CR LF.
            if (d[i] == '\r' && i + 1 == size && !m_atEnd)
                break;
            *line = m_buffer.mid(m_pos, i - m_pos);
            m_pos = d[i] == '\r' && i + 1 < size && d[i + 1] == '\n' ? i + 2 : i + 1;
            return true;
        }
        // scanned is kept relative to m_pos, so it stays right after fill() moves the unread rest
        // to the front, and bytes already checked are not scanned again.
        scanned = i - m_pos;
        if (m_atEnd) {
            // A last line without a break is returned once; an empty rest or a read error ends
            // reading.
            if (failed() || m_pos >= size)
                return false;
            *line = m_buffer.mid(m_pos);
            m_pos = size;
            return true;
        }
        fill(); // moves the unread rest to the front
        if (failed())
            return false;
    }
}

// Decodes with the encoding open() settled; a byte order mark is dropped only from the first line.
bool ImportTextFile::readLine(QString *line)
{
    QByteArray raw;
    if (!nextRawLine(&raw))
        return false;
    if (m_utf8) {
        if (m_first && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        *line = QString::fromUtf8(raw);
    } else {
        *line = FromCp1252(raw);
    }
    m_first = false;
    return true;
}

// Reads at most count lines, for a preview. *totalLines comes from the counting pass of open(), so
// it includes lines that were not read.
bool ReadLeadingLines(const QString &path, int count, QStringList *lines, qint64 *totalLines,
                      QString *error)
{
    ImportTextFile file(path);
    lines->clear();
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    *totalLines = file.lineCount();
    QString line;
    while (lines->size() < count && file.readLine(&line))
        lines->append(line);
    if (file.failed()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the import loops

ImportResult ImportDelimitedFile(Table &table, const QString &path, const QString &delimiter,
                                 bool skipHeader, const QList<ImportTarget> &targets,
                                 const ImportProgress &progress)
{
    // An open failure reports zero records imported, while an empty file is no failure.
    ImportResult result;
    ImportTextFile file(path);
    if (!file.open()) {
        result.failed = true;
        result.message = file.errorString() + QLatin1Char('\n') + importedText(0);
        return result;
    }
    if (file.lineCount() == 0) {
        result.message =
            QStringLiteral("Die Datei „%1“ ist leer; es wurden keine Datensätze importiert.")
                .arg(fileText(path));
        return result;
    }
    // The writer is built outside the try below, so a missing target field throws out of this
    // function instead of becoming a message.
    RecordWriter writer(table, targets);
    const SuspendedControls suspended(table);
    const QString total = QString::number(file.lineCount());
    qint64 index = 0;
    QString line;
    try {
        // index counts every line read, skipped ones included, so index + 1 names the file line in
        // messages and progress runs against the total line count.
        for (; file.readLine(&line); ++index) {
            if (index == 0 && skipHeader)
                continue;
            const QString prepared = PrepareLine(line, delimiter, false);
            // Lines that are empty after preparing are skipped and not counted as imported.
            if (prepared.isEmpty())
                continue;
            writer.write(
                [&](int column) { return ExtractColumnValue(column, prepared, delimiter); });
            ++result.imported;
            if (progress)
                progress(QStringLiteral("Import: %1 von %2").arg(index).arg(total));
        }
    } catch (const TableError &e) {
        result.failed = true;
        result.message =
            QStringLiteral("Der Import aus „%1“ wurde in Zeile %2 abgebrochen:\n%3\n%4")
                .arg(fileText(path))
                .arg(index + 1)
                .arg(e.message(), importedText(result.imported));
        return result;
    }
    // readLine() also returns false on a read error, which only failed() tells apart from the end
    // of the file.
    if (file.failed()) {
        result.failed = true;
        result.message = QStringLiteral("Der Import wurde in Zeile %1 abgebrochen:\n%2\n%3")
                             .arg(index + 1)
                             .arg(file.errorString(), importedText(result.imported));
    }
    return result;
}

ImportResult ImportTableRecords(Table &table, TableFileReader &reader, const QString &sourceName,
                                const QList<ImportTarget> &targets, const ImportProgress &progress)
{
    // Records already posted stay when a later record stops the import; result.imported says how
    // many.
    ImportResult result;
    RecordWriter writer(table, targets);
    const SuspendedControls suspended(table);
    const QString total = QString::number(reader.recordCount());
    qint64 k = 0;
    // The store refusing a value and the source turning out damaged end alike.
    const auto stop = [&](const QString &why) {
        result.failed = true;
        result.message =
            QStringLiteral("Der Import aus „%1“ wurde bei Datensatz %2 abgebrochen:\n%3\n%4")
                .arg(fileText(sourceName))
                .arg(k + 1)
                .arg(why, importedText(result.imported));
    };
    QStringList values;
    try {
        // k counts the records read, so k + 1 is the record the stop happened at.
        for (; reader.next(values); ++k) {
            writer.write([&](int column) {
                // Column numbers are 1-based into the reader's values, and a column outside them
                // writes an empty value.
                return column >= 1 && column <= values.size() ? values.at(column - 1) : QString();
            });
            ++result.imported;
            if (progress)
                progress(QStringLiteral("Import: %1 von %2").arg(k).arg(total));
        }
    } catch (const TableError &e) {
        stop(e.message());
    } catch (const TableFileError &e) {
        stop(e.message());
    }
    return result;
}
