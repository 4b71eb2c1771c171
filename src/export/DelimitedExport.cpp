/*
 * Turns a table into a delimited text file of Windows-1252 bytes, one CR LF line per record.
 * ReadColumnWidths and ColumnWidths take each field's width from the definition file. appendColumn
 * encodes one value, pads it and adds the delimiter, quoting it where needed. walkDelimited walks
 * the table inside an ExportWalk and appends every line to one QByteArray. BuildDelimitedExport
 * keeps all the bytes in memory, while WriteDelimitedExport hands them to a ChunkedFile after each
 * line.
 */
#include "export/DelimitedExport.h"

#include "catalogue/Table.h"
#include "export/ExportError.h"
#include "util/LineFile.h"
#include "util/Paths.h"
#include "util/Words.h"

#include <QDir>

#include <vector>

namespace {

// Added to each field size from the definition file, so a size of 30 gives a column 40 wide.
constexpr int kExtraWidth = 10;

// Appends the value as Windows-1252 bytes unless it holds a character that
// asks for quotes (a double quote, CR, LF or the one-character delimiter);
// then nothing is appended and false returned. One pass for the usual value.
bool appendPlain(QByteArray &out, QStringView text, char16_t delimiter, qsizetype *written,
                 bool *lossy)
{
    // Writes in place into room for one byte per UTF-16 unit; a surrogate pair takes two units but
    // gives only one '?', so the room is always enough.
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    out.resize(start + n);
    char *d = out.data() + start;
    const char16_t *s = text.utf16();
    const char *table = Cp1252Table();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // Returns on the first character that needs quoting and cuts off what it wrote, leaving
        // out as it was before the call; the caller then takes the quoted path.
        if (c == u'"' || c == u'\r' || c == u'\n' || (c == delimiter && delimiter != 0)) {
            out.resize(start);
            return false;
        }
        // A zero byte in the table means the character has no Windows-1252 byte, except for U+0000
        // itself.
        const char b = table[c];
        if (b != 0 || c == 0) {
            *d++ = b;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i; // one character, one '?'
        *d++ = '?';
        *lossy = true;
    }
    // Shrinks to the bytes actually written, which is fewer than reserved when a surrogate pair
    // became a single '?'.
    out.resize(d - out.constData());
    *written = out.size() - start;
    return true;
}

// Does nothing for a width of 0 or less, or for a value already that wide; values are never cut to
// the width.
void pad(QByteArray &line, qsizetype written, int width)
{
    if (written < width)
        line.append(width - written, ' ');
}

} // namespace

QString DefinitionFilePath(const QString &dataFolder, const QString &tableName)
{
    return FindFileNoCase(dataFolder, tableName + QStringLiteral(".pro"));
}

QList<int> ReadColumnWidths(const QString &definitionFile, int fieldCount)
{
    bool ok = false;
    const QStringList lines = ReadLineFile(definitionFile, &ok);
    if (!ok)
        throw ExportError(
            QStringLiteral("Die Felddefinitionsdatei „%1“ fehlt oder kann nicht gelesen werden.")
                .arg(QDir::toNativeSeparators(definitionFile)));
    return ColumnWidths(lines, fieldCount, definitionFile);
}

QList<int> ColumnWidths(const QStringList &definitionLines, int fieldCount,
                        const QString &definitionFile)
{
    QList<int> widths;
    widths.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        const int lineNumber = i + 2;
        if (lineNumber > definitionLines.size())
            throw ExportError(QStringLiteral("Die Felddefinitionsdatei „%1“ hat nur %2 Zeilen; "
                                             "für Feld %3 fehlt die Zeile %4.")
                                  .arg(QDir::toNativeSeparators(definitionFile))
                                  .arg(definitionLines.size())
                                  .arg(i + 1)
                                  .arg(lineNumber));
        // Word 4 of the line holds the field size.
        const QString size = FieldAt(definitionLines.at(lineNumber - 1), 4);
        bool ok = false;
        const int n = size.toInt(&ok);
        if (!ok)
            throw ExportError(QStringLiteral("Die Feldgröße „%1“ in Zeile %2 der "
                                             "Felddefinitionsdatei „%3“ ist keine ganze Zahl.")
                                  .arg(size)
                                  .arg(lineNumber)
                                  .arg(QDir::toNativeSeparators(definitionFile)));
        // For example, a size of 12 gives 22.
        widths << n + kExtraWidth;
    }
    return widths;
}

namespace {

// The delimiter as the columns need it, worked out once per export.
struct Delimiter
{
    // The delimiter is encoded once per export rather than for each value. If it has a character
    // with no Windows-1252 byte, lossy is set, and every value written with it then counts as
    // lossy.
    explicit Delimiter(const QString &text)
        : text(text), single(text.size() == 1 ? text.at(0).unicode() : 0)
    {
        AppendCp1252(bytes, text, &lossy);
    }
    QString text;
    char16_t single; // the character of a one-character delimiter, else 0
    QByteArray bytes;
    bool lossy = false;
};

bool appendColumn(QByteArray &line, const QString &value, int width, const Delimiter &delimiter)
{
    // Starts from the delimiter's own loss, so a delimiter written as '?' marks the value as
    // lossy.
    bool lossy = delimiter.lossy;
    qsizetype written = 0;
    const bool plain = appendPlain(line, value, delimiter.single, &written, &lossy);
    // appendPlain checks only for a one-character delimiter, so a delimiter of several characters
    // is searched for here; if the value holds it, the plain bytes are removed again and the value
    // is quoted.
    if (plain && delimiter.text.size() > 1 && value.contains(delimiter.text)) {
        line.chop(written);
    } else if (plain) {
        pad(line, written, width);
        line.append(delimiter.bytes);
        return lossy;
    }
    // Quoted: the padded value between quotes, its own quotes doubled.
    line.append('"');
    written = 0;
    qsizetype from = 0;
    for (;;) {
        // Each pass copies up to and including the next quote and then appends one more quote,
        // which doubles it; the last pass copies the rest after the final quote.
        const qsizetype quote = value.indexOf(QLatin1Char('"'), from);
        const qsizetype end = quote < 0 ? value.size() : quote + 1;
        written += AppendCp1252(line, QStringView(value).mid(from, end - from), &lossy);
        if (quote < 0)
            break;
        line.append('"');
        from = end;
    }
    pad(line, written, width);
    line.append('"');
    line.append(delimiter.bytes);
    return lossy;
}

} // namespace

// The Delimiter is built for this one call; walkDelimited builds it once for the whole walk.
bool AppendDelimitedColumn(QByteArray &line, const QString &value, int width,
                           const QString &delimiter)
{
    return appendColumn(line, value, width, Delimiter(delimiter));
}

namespace {

// Appends a stored UTF-8 value as appendPlain appends its text, converting
// the bytes straight to Windows-1252. False, with nothing appended, for
// bytes that are not valid UTF-8 and for a value that asks for quotes.
bool appendUtf8Plain(QByteArray &out, QByteArrayView utf8, char16_t delimiter, qsizetype *written,
                     bool *lossy)
{
    // Each UTF-8 sequence gives exactly one output byte and has at least one input byte, so the
    // bytes can be written into the room reserved at out's end.
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    const qsizetype start = out.size();
    // Never more characters than bytes: written in place.
    out.resize(start + n);
    char *const begin = out.data() + start;
    char *d = begin;
    for (qsizetype i = 0; i < n;) {
        char32_t c = p[i];
        int length = 1;
        if (c >= 0x80) {
            // A length of 0 means invalid UTF-8. Nothing is appended, and the caller falls back to
            // the table's text for the value.
            length = DecodeUtf8(p + i, n - i, &c);
            if (length == 0) {
                out.truncate(start);
                return false;
            }
        }
        // The delimiter is a single UTF-16 unit, or 0 when there is none or it has several
        // characters. A delimiter of several characters is never passed here, because
        // walkDelimited uses this path only for delimiters of at most one character.
        if (c == u'"' || c == u'\r' || c == u'\n' || (c == delimiter && delimiter != 0)) {
            out.truncate(start);
            return false;
        }
        if (c < 0x80) {
            *d++ = char(c);
        } else {
            // A negative result means the character has no Windows-1252 byte; it is written as '?'
            // and counted as lossy.
            const int byte = Cp1252ByteOf(c);
            if (byte < 0)
                *lossy = true;
            *d++ = byte < 0 ? '?' : char(byte);
        }
        i += length;
    }
    *written = d - begin;
    out.truncate(start + *written);
    return true;
}

// The walk behind both forms of the export: appends the file's bytes to out,
// calling recordDone after every line.
template <typename RecordDone>
void walkDelimited(Table &table, const QList<int> &widths, const DelimitedExportSettings &settings,
                   const ExportProgress &progress, QByteArray &out, bool reserveAll,
                   DelimitedExportResult &result, RecordDone recordDone)
{
    // The checked fields in the table's field order, not in the order of settings.fields. With
    // trim set, each width is 0, so values go unpadded.
    struct Column
    {
        int index;
        QString name;
        int width;
    };
    std::vector<Column> columns;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString &name = table.fieldDefs().at(i).name;
        if (settings.fields.contains(name))
            columns.push_back({i, name, settings.trim ? 0 : int(widths.value(i))});
    }

    // Set up before the filter is set and before the cursor moves. If the walk throws, the
    // destructor removes the filter and returns to the remembered record.
    ExportWalk walk(table, true);
    table.first();

    const Delimiter delimiter(settings.delimiter);
    if (settings.header) {
        // The names are padded also when the values are trimmed.
        for (const Column &c : columns)
            appendColumn(out, c.name, widths.value(c.index), delimiter);
        out.append("\r\n");
        // The header counts as a line for ChunkedFile's chunking, but not as a record.
        recordDone();
    }

    // The mark filter applies only when the table has a field whose name holds "SELECTED"; without
    // one, onlyMarked exports every record.
    if (settings.onlyMarked && HasMarkField(table)) {
        table.setFilter(MarkFilter);
        table.setFiltered(true);
    }
    // Read after the filter is set, so the count and the rows walked are the marked records only.
    const int count = table.recordCount();
    if (reserveAll) {
        // An estimate per line: CR LF plus, for each column, its width (at least 8) and the
        // delimiter. Widths 40 and 0 with ";" give 2 + 41 + 9 = 52 bytes; one extra line is
        // reserved for the header.
        qsizetype lineSize = 2;
        for (const Column &c : columns)
            lineSize += qMax(c.width, 8) + settings.delimiter.size();
        out.reserve(out.size() + lineSize * count + lineSize);
    }

    // Stored text goes straight from its UTF-8 bytes to the file's unless
    // a delimiter of several characters has to be looked for in it.
    const bool direct = settings.delimiter.size() <= 1;
    for (int r = 0; r < count; ++r) {
        for (const Column &c : columns) {
            QByteArrayView utf8;
            bool lossy = delimiter.lossy;
            qsizetype written = 0;
            // The fast path needs the stored UTF-8 bytes and a value that needs no quoting. If
            // either fails, the value goes through a QString: as an empty string when it is null,
            // otherwise as the table's text.
            if (direct && table.utf8At(r, c.index, &utf8) &&
                appendUtf8Plain(out, utf8, delimiter.single, &written, &lossy)) {
                pad(out, written, c.width);
                out.append(delimiter.bytes);
            } else if (table.nullAt(r, c.index)) {
                lossy = appendColumn(out, QString(), c.width, delimiter);
            } else {
                lossy = appendColumn(out, table.textAt(r, c.index), c.width, delimiter);
            }
            if (lossy)
                ++result.lossyValues;
        }
        out.append("\r\n");
        recordDone();
        // Reports after every kProgressStep records, at 1000, 2000 and so on, but not at the end
        // of the walk.
        if (progress && (r + 1) % kProgressStep == 0)
            progress(r + 1, count);
    }
    result.records = count;
    // Reached only when the walk succeeds, so an error while restoring the table reaches the
    // caller; otherwise the ExportWalk destructor restores it.
    walk.finish();
}

} // namespace

DelimitedExportFile BuildDelimitedExport(Table &table, const QList<int> &widths,
                                         const DelimitedExportSettings &settings,
                                         const ExportProgress &progress)
{
    DelimitedExportFile file;
    DelimitedExportResult result;
    // There is no file to hand chunks to here, so recordDone does nothing and the whole result is
    // reserved up front.
    walkDelimited(table, widths, settings, progress, file.bytes, true, result, [] {});
    file.records = result.records;
    file.lossyValues = result.lossyValues;
    return file;
}

DelimitedExportResult WriteDelimitedExport(Table &table, const QList<int> &widths,
                                           const DelimitedExportSettings &settings,
                                           const QString &path, const ExportProgress &progress)
{
    ChunkedFile file(path);
    DelimitedExportResult result;
    // No reserve here, because ChunkedFile keeps its own chunk-sized buffer. Each line ends with
    // chunkDone, which writes the buffer once it holds 64 KiB.
    walkDelimited(table, widths, settings, progress, file.bytes, false, result,
                  [&file] { file.chunkDone(); });
    // Not reached if the walk throws. The target is then left as it was, because ReplacedFile
    // writes aside and only commit renames over the target.
    file.commit();
    result.bytes = file.written();
    return result;
}

void SaveDelimitedExport(const QString &path, const QByteArray &bytes)
{
    // Written aside and renamed only at commit, so a failed write leaves the old file at path.
    ReplacedFile file(path);
    file.open();
    file.write(bytes);
    file.commit();
}
