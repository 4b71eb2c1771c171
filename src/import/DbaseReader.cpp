#include "DbaseReader.h"

#include "util/LineFile.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace TableFileText;

namespace {

qint64 le64(const char *p)
{
    return qint64(quint64(le32(p)) | quint64(le32(p + 4)) << 32);
}

constexpr int kFileHeader = 32;
constexpr int kLanguageDriver = 29;
constexpr char kFieldNullable = 0x02;

bool isVisualFoxPro(int version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

bool isFoxPro(int version)
{
    return isVisualFoxPro(version) || version == 0xf5 || version == 0xfb;
}

// The language driver byte of the header as a code page; 0 when unknown.
int codePageOfDriver(int driver)
{
    switch (driver) {
    case 0x01:
    case 0x09:
    case 0x0b:
    case 0x0d:
    case 0x0f:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1b:
        return 437;
    case 0x02:
    case 0x0a:
    case 0x0e:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1a:
    case 0x1d:
    case 0x25:
    case 0x37:
        return 850;
    case 0x03:
    case 0x57: // "ANSI", as ESRI writes it
    case 0x58:
    case 0x59:
        return 1252;
    case 0x04:
        return 10000;
    case 0x08:
    case 0x17:
    case 0x66:
        return 865;
    case 0x13:
    case 0x7b:
        return 932;
    case 0x1c:
    case 0x6c:
        return 863;
    case 0x1f:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
    case 0x87:
        return 852;
    case 0x24:
        return 860;
    case 0x26:
    case 0x65:
        return 866;
    case 0x4d:
    case 0x7a:
        return 936;
    case 0x4e:
    case 0x79:
        return 949;
    case 0x4f:
    case 0x78:
        return 950;
    case 0x50:
    case 0x7c:
        return 874;
    case 0x67:
        return 861;
    case 0x6a:
    case 0x86:
        return 737;
    case 0x6b:
    case 0x88:
        return 857;
    case 0x7d:
        return 1255;
    case 0x7e:
        return 1256;
    case 0x96:
        return 10007;
    case 0x97:
        return 10029;
    case 0x98:
        return 10006;
    case 0xc8:
        return 1250;
    case 0xc9:
        return 1251;
    case 0xca:
        return 1254;
    case 0xcb:
        return 1253;
    case 0xcc:
        return 1257;
    default:
        return 0;
    }
}

// shapelib opens "<base>.dbf" or "<base>.DBF" only; this hook hands it the
// chosen file whatever the letter case of its extension, and no ".cpg".
thread_local const char *t_openPath = nullptr;

SAFile openChosenFile(const char *name, const char *)
{
    const size_t n = std::strlen(name);
    if (!t_openPath || n < 4 || strcasecmp(name + n - 4, ".dbf") != 0)
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(t_openPath, "rb"));
}

void quietError(const char *) {}

} // namespace

bool DbaseReader::looksLike(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < kFileHeader)
        return false;
    const char *h = head.constData();
    const int version = quint8(h[0]);
    switch (version) {
    case 0x03: // dBASE III+/IV/V without memo
    case 0x83: // dBASE III+ with memo
    case 0x8b: // dBASE IV with memo
    case 0xcb: // dBASE IV SQL table with memo
    case 0x43:
    case 0x63:
    case 0xf5: // FoxPro 2.x with memo
    case 0xfb:
    case 0x30: // Visual FoxPro
    case 0x31:
    case 0x32:
        break;
    default: // dBASE II (0x02) and dBASE 7 (0x04, 0x8c) among others
        return false;
    }
    const int month = quint8(h[2]);
    const int day = quint8(h[3]);
    const qint64 records = le32(h + 4);
    const qint64 headerLength = le16(h + 8);
    const qint64 recordLength = le16(h + 10);
    if (month > 12 || day > 31 || headerLength < kFileHeader + 1 || recordLength < 1)
        return false;
    // Shorter than header and records: truncated.
    return fileSize >= headerLength + records * recordLength;
}

DbaseReader::DbaseReader(const QString &path) : m_path(path)
{
    QByteArray head;
    {
        QFile file(path);
        if (IsSpecialFile(path) || !file.open(QIODevice::ReadOnly))
            throwInvalidFormat();
        head = file.read(kFileHeader);
    }
    if (head.size() < kFileHeader)
        throwInvalidFormat();
    const int version = quint8(head[0]);
    m_visualFoxPro = isVisualFoxPro(version);

    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openChosenFile;
    hooks.Error = quietError;
    const QByteArray nativePath = QFile::encodeName(path);
    t_openPath = nativePath.constData();
    m_dbf = DBFOpenLL(nativePath.constData(), "rb", &hooks);
    t_openPath = nullptr;
    if (!m_dbf)
        throwInvalidFormat();

    m_text = CodePageDecoder(codePageOfDriver(quint8(head[kLanguageDriver])));
    m_rawCount = qMax(0, DBFGetRecordCount(m_dbf));
    const int count = DBFGetFieldCount(m_dbf);
    const int recordLength = m_dbf->nRecordLength;
    int offset = 1; // after the deletion flag
    int nullBit = 0;
    bool variableLength = false;
    std::vector<Field> fields;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(m_dbf, i, name, &width, &decimals);
        Field f;
        f.type = DBFGetNativeFieldType(m_dbf, i);
        f.offset = offset;
        f.size = width;
        const char flags = m_dbf->pszHeader[i * 32 + 18];
        if (f.type == 'V' || f.type == 'Q')
            variableLength = true;
        if (m_visualFoxPro && (flags & kFieldNullable) && f.type != '0')
            f.nullBit = nullBit++;
        if (width < 1) {
            close();
            throwInvalidFormat();
        }
        offset += width;
        if (f.type == '0') {
            // FoxPro's hidden field of null flags; not shown to the user.
            m_nullFlagsOffset = f.offset;
            m_nullFlagsSize = f.size;
            continue;
        }
        fields.push_back(f);
        names << m_text.decode(untilNul(name));
    }
    // Fields running past the record would be read out of bounds.
    if (offset > recordLength) {
        close();
        throwInvalidFormat();
    }
    // Varchar fields take flag bits of their own, in an order this reader
    // does not rely on: their null flags are not read.
    if (variableLength || m_nullFlagsOffset < 0)
        for (Field &f : fields)
            f.nullBit = -1;
    m_fields = std::move(fields);
    m_names = names;

    // The count excludes deleted records, so they are counted out first.
    for (int i = 0; i < m_rawCount; ++i) {
        const char *record = DBFReadTuple(m_dbf, i);
        if (!record) {
            close();
            throwInvalidFormat();
        }
        if (record[0] != '*')
            ++m_recordCount;
    }

    if (std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.type == 'M'; }))
        openMemoFile(path, version);
}

DbaseReader::~DbaseReader()
{
    close();
}

void DbaseReader::close()
{
    if (m_dbf) {
        DBFClose(m_dbf);
        m_dbf = nullptr;
    }
}

void DbaseReader::openMemoFile(const QString &path, int version)
{
    const QString fpt = companionFile(path, QStringLiteral("FPT"));
    const QString dbt = companionFile(path, QStringLiteral("DBT"));
    const bool foxPro = isFoxPro(version) ? !fpt.isEmpty() : dbt.isEmpty() && !fpt.isEmpty();
    const QString memoPath = foxPro ? fpt : dbt;
    if (memoPath.isEmpty())
        return;
    m_memoFile.setFileName(memoPath);
    if (IsSpecialFile(memoPath) || !m_memoFile.open(QIODevice::ReadOnly))
        return;
    m_memoSize = m_memoFile.size();
    const QByteArray header = readMemoFile(0, 22);
    if (header.size() < 22) {
        m_memoFile.close();
        return;
    }
    if (foxPro) {
        // Block size, big-endian, at byte 6.
        m_memoBlockSize = quint16(quint8(header[6]) << 8 | quint8(header[7]));
        m_memoKind = MemoKind::FoxPro;
    } else {
        // dBASE IV keeps its block size at byte 20; dBASE III always uses 512.
        const int size = le16(header.constData() + 20);
        m_memoKind = version == 0x83 ? MemoKind::Dbase3 : MemoKind::Dbase4;
        m_memoBlockSize = m_memoKind == MemoKind::Dbase4 && size > 0 ? size : 512;
    }
    if (m_memoBlockSize < 1) {
        m_memoKind = MemoKind::None;
        m_memoFile.close();
    }
}

bool DbaseReader::next(QStringList &values)
{
    while (m_rawNext < m_rawCount) {
        const char *record = DBFReadTuple(m_dbf, m_rawNext++);
        if (!record)
            throwDamaged(m_path);
        if (record[0] == '*')
            continue;
        values.clear();
        values.reserve(int(m_fields.size()));
        for (const Field &f : m_fields)
            values << valueText(f, record);
        return true;
    }
    return false;
}

QString DbaseReader::valueText(const Field &field, const char *record)
{
    if (field.nullBit >= 0 && field.nullBit / 8 < m_nullFlagsSize &&
        (quint8(record[m_nullFlagsOffset + field.nullBit / 8]) >> (field.nullBit % 8)) & 1)
        return {};
    const char *data = record + field.offset;
    const QByteArrayView bytes(data, field.size);
    switch (field.type) {
    case 'N':
    case 'F': {
        QByteArray text = bytes.toByteArray().trimmed();
        // Blanks and overflow stars are no number.
        if (!std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        // Floats are written with every decimal of the field ("2.000000000").
        if (field.type == 'F' && text.contains('.') && !text.contains('e') && !text.contains('E')) {
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
        }
        return QString::fromLatin1(text);
    }
    case 'D': {
        if (field.size < 8)
            return {};
        const QString text = QString::fromLatin1(data, 8);
        return dateText(QDate::fromString(text, QStringLiteral("yyyyMMdd")));
    }
    case 'L':
        switch (data[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return booleanText(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return booleanText(false);
        default:
            return {};
        }
    case 'I':
    case '+':
        return field.size == 4 ? QString::number(qint32(le32(data))) : QString();
    case 'Y':
        return field.size == 8 ? currencyText(double(le64(data)) / 10000.0) : QString();
    case 'B':
        // A double in Visual FoxPro, a binary memo in dBASE.
        if (m_visualFoxPro && field.size == 8) {
            double d = 0;
            std::memcpy(&d, data, 8);
            return numberText(d);
        }
        return {};
    case 'T': {
        if (field.size != 8)
            return {};
        const qint64 day = qint32(le32(data));
        const QDate date = day > 0 ? QDate::fromJulianDay(day) : QDate();
        const QString dateString = dateText(date);
        // Stored milliseconds are often a hair below the second meant.
        const qint64 msecs = qMin<qint64>((qint64(le32(data + 4)) + 500) / 1000 * 1000, 86399000);
        return dateString.isEmpty() ? QString() : dateString + QLatin1Char(' ') + timeText(msecs);
    }
    case 'M':
        return memoText(data, field.size);
    case 'G': // OLE objects, pictures and binary data have no text form
    case 'P':
    case 'W':
    case 'Q':
        return {};
    default:
        return m_text.decode(trimmedRight(bytes));
    }
}

QString DbaseReader::memoText(const char *data, int size)
{
    if (m_memoKind == MemoKind::None)
        return {};
    quint32 block = 0;
    if (size == 4) {
        block = le32(data); // Visual FoxPro: binary block number
    } else {
        const QByteArray digits = QByteArray(data, size).trimmed();
        bool ok = false;
        block = digits.toUInt(&ok);
        if (!ok)
            return {};
    }
    if (block == 0)
        return {};
    QByteArray bytes = readMemo(block);
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return m_text.decode(bytes);
}

// A memo's bytes, or none when its block does not check out.
QByteArray DbaseReader::readMemo(quint32 block)
{
    const qint64 start = qint64(block) * m_memoBlockSize;
    if (start >= m_memoSize)
        return {};
    if (m_memoKind == MemoKind::FoxPro) {
        // Type (4) and length (4), both big-endian, then the data.
        const QByteArray head = readMemoFile(start, 8);
        if (head.size() < 8)
            return {};
        return readMemoFile(start + 8, be32(head.constData() + 4));
    }
    if (m_memoKind == MemoKind::Dbase4) {
        // A marker, then the length including these eight bytes.
        const QByteArray head = readMemoFile(start, 8);
        if (head.size() < 8 || !head.startsWith(QByteArrayView("\xff\xff\x08\x00", 4)))
            return {};
        const qint64 length = le32(head.constData() + 4);
        return length >= 8 ? readMemoFile(start + 8, length - 8) : QByteArray();
    }
    // dBASE III: the text runs to an end-of-file mark (0x1A).
    QByteArray text;
    for (qint64 at = start; at < m_memoSize; at += m_memoBlockSize) {
        const QByteArray chunk = readMemoFile(at, qMin(m_memoBlockSize, m_memoSize - at));
        const qsizetype end = chunk.indexOf('\x1a');
        if (end >= 0) {
            text += chunk.left(end);
            return text;
        }
        text += chunk;
        if (chunk.isEmpty())
            break;
    }
    return text;
}

QByteArray DbaseReader::readMemoFile(qint64 position, qint64 length)
{
    if (position < 0 || length < 0 || position + length > m_memoSize || !m_memoFile.seek(position))
        return {};
    QByteArray bytes = m_memoFile.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}
