// The Excel 97-2003 writer with arbitrary cell texts. Every workbook stream is
// read back here record by record: sizes within the format's limit, the
// parts in order, the shared string table with its CONTINUE splits and
// EXTSST positions, one LABELSST per filled cell naming the right text, and
// UTF-16 that a strict decoder takes chunk by chunk (as xlrd does). With
// LORVANE_BIFF8_OUT set, each workbook is also saved there with the expected
// cells beside it, for the xlrd check of the replay test.

#include "FuzzSupport.h"

#include "export/Biff8Workbook.h"
#include "export/ExportError.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <map>

namespace {

// One fuzz input decoded: the sheet name, the column count handed to the writer, and the cell
// texts row by row.
struct Input
{
    QString sheetName;
    int columns = 1;
    QList<QStringList> rows;
};

QString decodeCell(QByteArrayView bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes);
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    return s;
}

// Turns one cell's bytes into the text given to the writer. Example: bytes 01 05 00 'a' 'b' in
// UTF-8 give the unit "ab", repeated to "ababab", since the loop stops only once the size reaches
// 5. An empty unit gives an empty cell.
QString cellText(QByteArrayView bytes, bool utf16)
{
    // 0x01, a 16-bit length and a text: the text repeated up to that length,
    // so long cells and CONTINUE splits are reached from short inputs.
    if (bytes.size() >= 3 && bytes[0] == 0x01) {
        const int length = quint8(bytes[1]) | quint8(bytes[2]) << 8;
        const QString unit = decodeCell(bytes.sliced(3), utf16);
        QString s;
        if (unit.isEmpty())
            return s;
        while (s.size() < length)
            s += unit;
        return s;
    }
    return decodeCell(bytes, utf16);
}

// Byte 0 picks the columns, bit 0 of byte 1 picks UTF-16 cell bytes, and bit 1 of byte 1 takes the
// sheet name from the first cell. The rest is split at 0x1F between cells and at 0x1E between
// rows. The callback only calls this with at least two bytes.
Input parse(const uint8_t *data, size_t size)
{
    Input in;
    // Example: 0x05 gives 1 + 5 = 6 columns and 0x40 gives 1, while 0xFF asks for the writer's
    // maximum.
    in.columns = data[0] == 0xFF ? Biff8Workbook::MaxColumns : 1 + data[0] % 64;
    const bool utf16 = data[1] & 1;
    const QByteArrayView rest = fuzz::bytesOf(data + 2, size - 2);
    qsizetype start = 0;
    QStringList row;
    // Running to i == rest.size() closes the last cell and row. So "a 1F b 1E c" gives rows [a, b]
    // and [c], and empty input gives one row with one empty cell.
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != 0x1E && rest[i] != 0x1F)
            continue;
        row << cellText(rest.sliced(start, i - start), utf16);
        start = i + 1;
        if (i == rest.size() || rest[i] == 0x1E) {
            in.rows << row;
            row.clear();
        }
    }
    in.sheetName =
        (data[1] & 2) && !in.rows.isEmpty() ? in.rows.first().value(0) : QStringLiteral("Adressen");
    return in;
}

// What a reader must find for a text given to the writer: at most
// MaxCellCharacters, no half of a surrogate pair, a lone surrogate as U+FFFD.
QString expectedText(const QString &text, int limit)
{
    // A valid pair is stepped over whole; any other surrogate becomes U+FFFD, so ill-formed text
    // from the input is expected back as a replacement character.
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            s[i] = QChar(QChar::ReplacementCharacter);
    }
    // Cutting at the limit can leave the high half of a pair last, which is then dropped. With
    // limit 3, "ab" plus one pair gives "ab".
    if (s.size() > limit) {
        s.truncate(limit);
        if (s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

// A record of the workbook stream: its id, where its 4-byte header starts, and a view of its body.
struct Record
{
    quint16 id;
    qsizetype pos; // of the header
    QByteArrayView data;
};

// Little-endian reads that fail the input, not crash, when the writer's record is shorter than the
// field being read.
quint16 u16(QByteArrayView d, qsizetype at)
{
    FUZZ_CHECK(at + 2 <= d.size(), QStringLiteral("read past a record"));
    return qFromLittleEndian<quint16>(d.data() + at);
}
quint32 u32(QByteArrayView d, qsizetype at)
{
    FUZZ_CHECK(at + 4 <= d.size(), QStringLiteral("read past a record"));
    return qFromLittleEndian<quint32>(d.data() + at);
}

// Characters of one chunk, checked the way a strict UTF-16 decoder reads it.
QString chunkText(QByteArrayView d, qsizetype at, qsizetype count, bool wide)
{
    // Narrow chunks hold one byte per character and wide chunks two. A surrogate is accepted only
    // as part of a pair inside this one chunk, because a strict decoder is given each chunk on its
    // own.
    QString s;
    for (qsizetype k = 0; k < count; ++k)
        s.append(wide ? QChar(u16(d, at + 2 * k)) : QChar(char16_t(quint8(d[at + k]))));
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (s.at(k).isHighSurrogate() && k + 1 < s.size() && s.at(k + 1).isLowSurrogate())
            ++k;
        else
            FUZZ_CHECK(!s.at(k).isSurrogate(), QStringLiteral("undecodable UTF-16 at %1").arg(k));
    }
    return s;
}

void checkStream(const QByteArray &stream, const Input &in,
                 const std::map<std::pair<int, int>, QString> &cells, int rowCount)
{
    QList<Record> records;
    qsizetype pos = 0;
    qsizetype end = stream.size();
    // Splits the stream into records. A zero header right after an EOF record starts the padding,
    // which must be zeros to the end.
    while (pos + 4 <= end) {
        const quint16 id = u16(stream, pos);
        const quint16 len = u16(stream, pos + 2);
        if (id == 0 && len == 0 && !records.isEmpty() && records.back().id == 0x000A) {
            // The padding up to the smallest regular stream: zeros only.
            for (qsizetype k = pos; k < end; ++k)
                FUZZ_CHECK(stream.at(k) == 0, QStringLiteral("padding not zero"));
            break;
        }
        // 8224 is the body limit that the checks here hold the writer to; longer content has to go
        // into CONTINUE records.
        FUZZ_CHECK(len <= 8224, QStringLiteral("record %1 has %2 bytes").arg(id).arg(len));
        FUZZ_CHECK(pos + 4 + len <= end, QStringLiteral("record past the stream"));
        records.append({id, pos, QByteArrayView(stream).sliced(pos + 4, len)});
        pos += 4 + len;
    }
    FUZZ_CHECK(stream.size() >= 4096, QStringLiteral("stream too small"));
    FUZZ_CHECK(records.size() >= 4 && records.first().id == 0x0809 &&
                   u16(records.first().data, 2) == 0x0005,
               QStringLiteral("no workbook BOF"));

    // Walks the workbook part up to the SST and takes the sheet's stream offset and its name from
    // BOUNDSHEET. The name's length byte and option flag must account for the whole body.
    qsizetype i = 1;
    qsizetype sheetOffset = -1;
    QString sheetName;
    for (; i < records.size() && records.at(i).id != 0x00FC; ++i) {
        if (records.at(i).id == 0x0085) {
            const QByteArrayView d = records.at(i).data;
            sheetOffset = u32(d, 0);
            const int n = quint8(d[6]);
            sheetName = chunkText(d, 8, n, d[7] & 1);
            FUZZ_CHECK(8 + n * ((d[7] & 1) ? 2 : 1) == d.size(), QStringLiteral("BOUNDSHEET size"));
        }
    }
    FUZZ_CHECK(sheetName == expectedText(in.sheetName, Biff8Workbook::MaxSheetNameCharacters) ||
                   (sheetName.isEmpty() && in.sheetName.isEmpty()),
               sheetName);

    // The shared string table.
    FUZZ_CHECK(i < records.size(), QStringLiteral("no SST"));
    const quint32 total = u32(records.at(i).data, 0);
    const quint32 unique = u32(records.at(i).data, 4);
    QStringList strings;
    QList<qsizetype> stringPositions;
    qsizetype r = i;
    qsizetype at = 8;
    // Reads each unique string: a 16-bit count, an options byte, then characters. At a record's
    // end the reader moves to the next CONTINUE. A string may start in a new record, but its
    // 3-byte header may not be split. A continued string's next record starts with a fresh options
    // byte, so the width can change mid-string.
    for (quint32 s = 0; s < unique; ++s) {
        if (at == records.at(r).data.size()) {
            ++r;
            FUZZ_CHECK(r < records.size() && records.at(r).id == 0x003C,
                       QStringLiteral("no CONTINUE"));
            at = 0;
        }
        QByteArrayView d = records.at(r).data;
        stringPositions << records.at(r).pos + 4 + at;
        FUZZ_CHECK(at + 3 <= d.size(), QStringLiteral("string header split"));
        const int count = u16(d, at);
        quint8 options = quint8(d[at + 2]);
        FUZZ_CHECK((options & ~1) == 0, QStringLiteral("string options %1").arg(options));
        at += 3;
        QString text;
        while (text.size() < count) {
            if (at == d.size()) {
                ++r;
                FUZZ_CHECK(r < records.size() && records.at(r).id == 0x003C,
                           QStringLiteral("no CONTINUE"));
                d = records.at(r).data;
                options = quint8(d[0]);
                FUZZ_CHECK((options & ~1) == 0,
                           QStringLiteral("continued options %1").arg(options));
                at = 1;
            }
            const int width = (options & 1) ? 2 : 1;
            const qsizetype n = std::min<qsizetype>((d.size() - at) / width, count - text.size());
            // n == 0 means an odd byte is left in a wide chunk, so a character would straddle two
            // records.
            FUZZ_CHECK(n > 0, QStringLiteral("characters split"));
            text += chunkText(d, at, n, width == 2);
            at += n * width;
        }
        strings << text;
    }
    // The last string must end exactly at its record's end, so no stray bytes come before EXTSST.
    FUZZ_CHECK(at == records.at(r).data.size(), QStringLiteral("bytes after the last string"));
    ++r;
    FUZZ_CHECK(r < records.size() && records.at(r).id == 0x00FF, QStringLiteral("no EXTSST"));
    {
        const QByteArrayView d = records.at(r).data;
        const quint16 perBucket = u16(d, 0);
        FUZZ_CHECK(perBucket >= 8, QStringLiteral("EXTSST bucket size"));
        // One bucket per perBucket strings, each holding the stream position of its first string.
        // Example: 20 strings at 8 per bucket give 3 buckets, a 26-byte body, and positions of
        // strings 0, 8 and 16.
        const qsizetype buckets = (qsizetype(unique) + perBucket - 1) / perBucket;
        FUZZ_CHECK(d.size() == 2 + 8 * buckets, QStringLiteral("EXTSST size"));
        for (qsizetype b = 0; b < buckets; ++b)
            FUZZ_CHECK(u32(d, 2 + 8 * b) == stringPositions.at(b * perBucket),
                       QStringLiteral("EXTSST bucket %1").arg(b));
    }
    ++r;
    FUZZ_CHECK(r < records.size() && records.at(r).id == 0x000A, QStringLiteral("no workbook EOF"));
    ++r;
    // The sheet's BOF must start at the exact offset BOUNDSHEET gave, so a reader that seeks there
    // lands on it.
    FUZZ_CHECK(r < records.size() && records.at(r).pos == sheetOffset &&
                   records.at(r).id == 0x0809 && u16(records.at(r).data, 2) == 0x0010,
               QStringLiteral("BOUNDSHEET does not point at the sheet"));
    ++r;
    FUZZ_CHECK(r < records.size() && records.at(r).id == 0x0200, QStringLiteral("no DIMENSIONS"));
    {
        const QByteArrayView d = records.at(r).data;
        // DIMENSIONS gives one past the last row at byte 4 and the column count at byte 10, both
        // zero for an empty sheet.
        const bool any = rowCount > 0 && in.columns > 0;
        FUZZ_CHECK(u32(d, 4) == quint32(any ? rowCount : 0) &&
                       u16(d, 10) == quint16(any ? in.columns : 0),
                   QStringLiteral("DIMENSIONS"));
    }
    quint32 labels = 0;
    std::map<std::pair<int, int>, QString> found;
    // Each LABELSST gives row, column and SST index. Equal counts of records, distinct cells and
    // the SST total mean no cell is written twice.
    for (++r; r < records.size() && records.at(r).id == 0x00FD; ++r) {
        const QByteArrayView d = records.at(r).data;
        FUZZ_CHECK(d.size() == 10, QStringLiteral("LABELSST size"));
        const quint32 index = u32(d, 6);
        FUZZ_CHECK(index < unique, QStringLiteral("SST index"));
        found[{u16(d, 0), u16(d, 2)}] = strings.at(index);
        ++labels;
    }
    FUZZ_CHECK(labels == total && found.size() == total,
               QStringLiteral("SST total %1, %2 cells").arg(total).arg(labels));
    FUZZ_CHECK(found == cells, QStringLiteral("cells differ"));
    // A repeated text must share one SST entry, so the list of strings has no duplicates.
    QStringList distinct = strings;
    distinct.removeDuplicates();
    FUZZ_CHECK(distinct.size() == strings.size(), QStringLiteral("a string twice in the SST"));
    FUZZ_CHECK(r < records.size() && records.at(r).id == 0x023E, QStringLiteral("no WINDOW2"));
    ++r;
    FUZZ_CHECK(r + 1 == records.size() && records.at(r).id == 0x000A,
               QStringLiteral("no sheet EOF"));
}

// Runs only when LORVANE_BIFF8_OUT is set. Files are named by the input's SHA-1, so replaying an
// input overwrites its own pair. The JSON holds the expected sheet name, sizes, and [row, column,
// text] cells for the xlrd check.
void saveForXlrd(const Biff8Workbook &book, const Input &in, int rowCount,
                 const std::map<std::pair<int, int>, QString> &cells, QByteArrayView input)
{
    const QString folder = qEnvironmentVariable("LORVANE_BIFF8_OUT");
    if (folder.isEmpty())
        return;
    const QString base =
        folder + QLatin1Char('/') +
        QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex());
    try {
        book.save(base + QStringLiteral(".xls"));
    } catch (const ExportError &e) {
        fuzz::fail("workbook not saved", e.message());
    }
    QJsonArray list;
    for (const auto &[at, text] : cells)
        list.append(QJsonArray{at.first, at.second, text});
    QJsonObject o{{QStringLiteral("sheet"),
                   expectedText(in.sheetName, Biff8Workbook::MaxSheetNameCharacters)},
                  {QStringLiteral("rows"), rowCount},
                  {QStringLiteral("columns"), in.columns},
                  {QStringLiteral("cells"), list}};
    QFile f(base + QStringLiteral(".json"));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0)
        fuzz::fail("expected cells not written", f.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs outside 2 bytes to 64 KiB, or with more than 2000 rows, are skipped, which keeps each
    // run short.
    if (size < 2 || size > 65536)
        return 0;
    const Input in = parse(data, size);
    if (in.rows.size() > 2000)
        return 0;
    Biff8Workbook book(in.sheetName, in.columns);
    std::map<std::pair<int, int>, QString> cells;
    for (int r = 0; r < in.rows.size(); ++r) {
        book.addRow();
        for (int c = 0; c < in.rows.at(r).size(); ++c) {
            const QString &text = in.rows.at(r).at(c);
            // Every parsed cell is handed over, even past the column count. Only cells within the
            // columns that are non-empty are expected back, so the writer must drop the rest and
            // write no empty labels.
            book.setCell(c, text);
            if (c < in.columns && !text.isEmpty())
                cells[{r, c}] = expectedText(text, Biff8Workbook::MaxCellCharacters);
        }
    }
    // addRow was called once per parsed row, so the writer's count must match it before the stream
    // is checked.
    FUZZ_CHECK(book.rowCount() == in.rows.size(), QString());
    checkStream(book.workbookStream(), in, cells, int(in.rows.size()));
    saveForXlrd(book, in, int(in.rows.size()), cells, fuzz::bytesOf(data, size));
    return 0;
}
