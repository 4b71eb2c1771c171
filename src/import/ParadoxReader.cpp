#include "ParadoxReader.h"

extern "C" {
#include <paradox.h>
}

#include "util/LineFile.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TableFileText;

namespace {

// Header offsets of a Paradox table file.
constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kMaxTableSize = 0x05; // block size in KiB
constexpr int kNumRecords = 0x06;
constexpr int kFileBlocks = 0x0C;
constexpr int kNumFields = 0x21;
constexpr int kFileVersion = 0x39;
constexpr int kFixedHeader = 0x58;

// Paradox day 1 is 1 January of year 1 (proleptic Gregorian).
constexpr qint64 kJulianDayBeforeDay1 = 1721425;
constexpr qint64 kMsecsPerDay = 86400000;

// A memo's place in the record: the leading bytes of the text, then offset
// and index (4), length (4) and modification number (2), little-endian.
constexpr int kBlobTrailer = 10;
constexpr int kMemoChunk = 4096;

// pxlib reports through this handler; the reader turns failed calls into
// exceptions of its own, so the text is only kept out of the terminal.
void quietErrors(pxdoc_t *, int, const char *, void *) {}
void *allocate(pxdoc_t *, size_t size, const char *)
{
    return std::malloc(size);
}
void *reallocate(pxdoc_t *, void *mem, size_t size, const char *)
{
    return std::realloc(mem, size);
}
void release(pxdoc_t *, void *mem)
{
    std::free(mem);
}

// pxlib follows the chain of data blocks without a bound, and takes a block
// head past the end of the file from whatever its buffer held: a damaged
// chain (plain or encrypted) can go round for ever. The file it reads
// through refuses seeks past the end and counts them while the table opens;
// a sound table needs far fewer than one per byte of the file, so running
// out fails the open.
struct CountedFile
{
    int fd = -1;
    qint64 size = 0;       // a seek past the end fails, so no block is read from there
    qint64 seeksLeft = -1; // -1: no limit
};

ssize_t countedRead(void *cookie, char *buffer, size_t size)
{
    return ::read(static_cast<CountedFile *>(cookie)->fd, buffer, size);
}

int countedSeek(void *cookie, off64_t *position, int whence)
{
    auto *file = static_cast<CountedFile *>(cookie);
    if (file->seeksLeft == 0)
        return -1;
    if (file->seeksLeft > 0)
        --file->seeksLeft;
    const off64_t result = ::lseek64(file->fd, *position, whence);
    if (result < 0 || result > file->size)
        return -1;
    *position = result;
    return 0;
}

int countedClose(void *cookie)
{
    auto *file = static_cast<CountedFile *>(cookie);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

QDate dateFromDay(long day)
{
    // Zero is an empty date; negative and far-future days are garbage.
    if (day <= 0 || day > 3652059)
        return {};
    return QDate::fromJulianDay(day + kJulianDayBeforeDay1);
}

QString trimBcd(QString text)
{
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    while (text.size() > 1 && text.startsWith(QLatin1Char('0')) && text.at(1) != QLatin1Char('.'))
        text.remove(0, 1);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (negative && text != QStringLiteral("0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

bool ParadoxReader::looksLike(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < kFixedHeader)
        return false;
    const char *h = head.constData();
    const int recordSize = le16(h + kRecordSize);
    const int headerSize = le16(h + kHeaderSize);
    const int fileType = quint8(h[kFileType]);
    const int blockKiB = quint8(h[kMaxTableSize]);
    const int numFields = qint16(le16(h + kNumFields));
    const int version = quint8(h[kFileVersion]);
    const qint64 fileBlocks = le16(h + kFileBlocks);
    // Only data tables (indexed or not); index files share the header.
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return false;
    if (version < 3 || version > 12 || blockKiB < 1 || blockKiB > 32)
        return false;
    if (recordSize < 1 || numFields < 1 || numFields > 255 || headerSize < kFixedHeader)
        return false;
    // A file shorter than its header and used blocks is truncated.
    return fileSize >= headerSize + fileBlocks * blockKiB * 1024;
}

ParadoxReader::ParadoxReader(const QString &path) : m_path(path)
{
    CountedFile *counted = nullptr;
    if (!IsSpecialFile(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        if (fd >= 0 && ::fstat(fd, &info) == 0) {
            counted = new CountedFile{fd, qint64(info.st_size), 4096 + qint64(info.st_size)};
            m_file = fopencookie(counted, "rb", {countedRead, nullptr, countedSeek, countedClose});
        }
        if (!m_file) {
            delete counted;
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (!m_file)
        throwInvalidFormat();
    m_doc = PX_new3(quietErrors, allocate, reallocate, release, nullptr);
    // PX_open_file would open read-write and fail on read-only files.
    if (!m_doc || PX_open_fp(m_doc, m_file) < 0 || !m_doc->px_head) {
        // A failed block walk frees pxlib's block list without forgetting
        // it, and PX_delete would free it again.
        if (m_doc)
            m_doc->px_indexdata = nullptr;
        close();
        throwInvalidFormat();
    }
    counted->seeksLeft = -1;
    const pxhead_t *head = m_doc->px_head;
    const int count = PX_get_num_fields(m_doc);
    pxfield_t *fields = PX_get_fields(m_doc);
    m_text = CodePageDecoder(head->px_doscodepage);
    if (!m_text.isKnown())
        m_text = CodePageDecoder(1252);
    int offset = 0;
    for (int i = 0; fields && i < count; ++i) {
        Field f;
        f.type = quint8(fields[i].px_ftype);
        f.size = fields[i].px_flen;
        f.decimals = fields[i].px_fdc;
        f.offset = offset;
        offset += f.size;
        m_fields.push_back(f);
        m_names << m_text.decode(untilNul(fields[i].px_fname ? fields[i].px_fname : ""));
    }
    // Field sizes that do not add up to the record would read past it.
    if (count < 1 || m_fields.size() != size_t(count) || offset != PX_get_recordsize(m_doc) ||
        std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.size < 1; })) {
        close();
        throwInvalidFormat();
    }
    m_recordCount = qMax(0, PX_get_num_records(m_doc));
    m_record.resize(offset);

    const bool hasMemos = std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) {
        return f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb;
    });
    // Encrypted tables encrypt their memo file too; those memos stay empty.
    const QString memoPath = hasMemos ? companionFile(path, QStringLiteral("MB")) : QString();
    if (!memoPath.isEmpty() && head->px_encryption == 0) {
        m_memoFile.setFileName(memoPath);
        if (!IsSpecialFile(memoPath) && m_memoFile.open(QIODevice::ReadOnly)) {
            m_memoSize = m_memoFile.size();
            // The first block of a memo file is its header block (type 0).
            char type = 1;
            if (m_memoSize < kMemoChunk || m_memoFile.read(&type, 1) != 1 || type != 0)
                m_memoFile.close();
        }
    }
}

ParadoxReader::~ParadoxReader()
{
    close();
}

void ParadoxReader::close()
{
    if (m_doc) {
        if (m_doc->px_stream)
            PX_close(m_doc);
        PX_delete(m_doc);
        m_doc = nullptr;
    }
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool ParadoxReader::next(QStringList &values)
{
    if (m_next >= m_recordCount)
        return false;
    int deleted = 0;
    pxdatablockinfo_t block;
    if (!PX_get_record2(m_doc, int(m_next), m_record.data(), &deleted, &block))
        throwDamaged(m_path);
    ++m_next;
    values.clear();
    values.reserve(int(m_fields.size()));
    for (const Field &f : m_fields)
        values << valueText(f, m_record.data() + f.offset);
    return true;
}

QString ParadoxReader::valueText(const Field &field, char *data)
{
    // An empty value is all zero bytes; pxlib reads some of them as numbers.
    const bool empty = std::all_of(data, data + field.size, [](char c) { return c == 0; });
    if (empty)
        return {};
    switch (field.type) {
    case pxfAlpha:
        return m_text.decode(trimmedRight(untilNul(QByteArrayView(data, field.size))));
    case pxfDate: {
        long day = 0;
        return PX_get_data_long(m_doc, data, 4, &day) > 0 ? dateText(dateFromDay(day)) : QString();
    }
    case pxfShort: {
        short int n = 0;
        return PX_get_data_short(m_doc, data, 2, &n) > 0 ? QString::number(n) : QString();
    }
    case pxfLong:
    case pxfAutoInc: {
        long n = 0;
        return PX_get_data_long(m_doc, data, 4, &n) > 0 ? QString::number(n) : QString();
    }
    case pxfNumber: {
        double d = 0;
        return PX_get_data_double(m_doc, data, 8, &d) > 0 ? numberText(d) : QString();
    }
    case pxfCurrency: {
        double d = 0;
        return PX_get_data_double(m_doc, data, 8, &d) > 0 ? currencyText(d) : QString();
    }
    case pxfLogical: {
        // 0 is empty; otherwise the low bit is the value.
        const quint8 b = quint8(data[0]);
        return b == 0 ? QString() : booleanText(b & 0x7f);
    }
    case pxfTime: {
        long ms = 0;
        return PX_get_data_long(m_doc, data, 4, &ms) > 0 ? timeText(ms) : QString();
    }
    case pxfTimestamp: {
        double ms = 0;
        if (PX_get_data_double(m_doc, data, 8, &ms) <= 0 || !(ms > 0) || ms > 4e14)
            return {};
        const qint64 total = qint64(ms);
        const QString date = dateText(dateFromDay(long(total / kMsecsPerDay)));
        return date.isEmpty() ? QString()
                              : date + QLatin1Char(' ') + timeText(total % kMsecsPerDay);
    }
    case pxfBCD: {
        // pxlib leaks its buffer for a value whose size byte disagrees with
        // the field; such a value is damaged and reads as empty anyway.
        if ((quint8(data[0]) & 0x3F) != field.decimals)
            return {};
        char *text = nullptr;
        const int result =
            PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char *>(data), field.decimals, &text);
        QString out = result > 0 && text ? QString::fromLatin1(text) : QString();
        // A damaged or empty value decodes to digits beyond 9.
        out = out.contains(QRegularExpression(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]*$")))
                  ? trimBcd(out)
                  : QString();
        if (text)
            std::free(text);
        return out;
    }
    case pxfMemoBLOb:
        return memoText(data, field.size, false);
    case pxfFmtMemoBLOb:
        return memoText(data, field.size, true);
    default:
        // Binary, OLE and graphic fields and raw bytes have no text form.
        return {};
    }
}

QString ParadoxReader::memoText(const char *data, int size, bool formatted)
{
    const QByteArray blob = readBlob(data, size);
    if (!formatted)
        return m_text.decode(untilNul(blob));
    // A formatted memo wraps its text in formatting records; the second
    // little-endian word gives the text's length with its closing NUL. The
    // text is the run of exactly that many characters that ends in a NUL.
    if (blob.size() < 8)
        return {};
    const qsizetype length = qsizetype(le32(blob.constData() + 4)) - 1;
    if (length <= 0 || length >= blob.size())
        return {};
    qsizetype start = 8;
    bool clean = true;
    for (qsizetype i = start; i < blob.size(); ++i) {
        const quint8 c = quint8(blob[i]);
        if (c == 0) {
            if (clean && i - start == length)
                return m_text.decode(QByteArrayView(blob).sliced(start, length));
            start = i + 1;
            clean = true;
        } else if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            clean = false;
        }
    }
    return {};
}

// A memo's bytes: from the record when they fit in its leading part, else
// from the memo file; anything that does not check out gives no bytes.
QByteArray ParadoxReader::readBlob(const char *data, int size)
{
    const int leader = size - kBlobTrailer;
    if (leader < 0)
        return {};
    const char *trailer = data + leader;
    const quint32 place = le32(trailer);
    const quint32 length = le32(trailer + 4);
    if (length == 0)
        return {};
    if (length <= quint32(leader))
        return QByteArray(data, int(length));
    if (!m_memoFile.isOpen() || length > quint64(m_memoSize))
        return {};

    const qint64 blockStart = place & 0xffffff00u;
    const int index = int(place & 0xff);
    const QByteArray head = readMemoFile(blockStart, 12);
    if (head.size() < 12)
        return {};
    const int type = quint8(head[0]);
    const qint64 blockSize = qint64(le16(head.constData() + 1)) * kMemoChunk;
    if (type == 2) {
        // A block of its own: type, size, length (4), modification number (2), data.
        if (index != 0xff || le32(head.constData() + 3) != length || 9 + qint64(length) > blockSize)
            return {};
        return readMemoFile(blockStart + 9, length);
    }
    if (type == 3) {
        // A shared block: 64 five-byte entries from byte 12, each with the
        // data offset / 16, the length / 16 rounded up, the modification
        // number and the length modulo 16 (16 for a multiple).
        if (index > 63)
            return {};
        const QByteArray entry = readMemoFile(blockStart + 12 + index * 5, 5);
        if (entry.size() < 5)
            return {};
        const qint64 start = qint64(quint8(entry[0])) * 16;
        const int units = quint8(entry[1]);
        const int rest = quint8(entry[4]);
        if (units == 0 || qint64(units - 1) * 16 + rest != qint64(length) ||
            start + qint64(length) > blockSize)
            return {};
        return readMemoFile(blockStart + start, length);
    }
    return {};
}

QByteArray ParadoxReader::readMemoFile(qint64 position, qint64 length)
{
    if (position < 0 || length < 0 || position + length > m_memoSize || !m_memoFile.seek(position))
        return {};
    QByteArray bytes = m_memoFile.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}
