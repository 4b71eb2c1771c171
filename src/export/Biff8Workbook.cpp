// libgsf pulls in GLib, whose headers must come before Qt's keywords.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include "export/Biff8Workbook.h"

#include "export/ExportError.h"
#include "export/ExportSupport.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

namespace {

// Record numbers.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kWindow2 = 0x023E;

constexpr int kMaxRecordData = 8224;
constexpr int kStyleXfs = 15;            // the built-in styles every workbook holds
constexpr quint16 kCellXf = kStyleXfs;   // the one cell format: text
constexpr quint16 kTextFormat = 49;      // built-in number format "@"
constexpr int kMinimumStreamSize = 4096; // smaller streams land in the mini stream

class Bytes
{
public:
    explicit Bytes(QByteArray &out) : m_out(out) {}
    void u8(int v) { m_out.append(char(v & 0xFF)); }
    void u16(quint32 v)
    {
        u8(int(v));
        u8(int(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }

private:
    QByteArray &m_out;
};

void record(QByteArray &out, quint16 id, const QByteArray &data)
{
    Q_ASSERT(data.size() <= kMaxRecordData);
    Bytes b(out);
    b.u16(id);
    b.u16(quint32(data.size()));
    out.append(data);
}

bool fitsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Readers decode the UTF-16 of a record as it stands, so a lone surrogate
// (which no character has) becomes U+FFFD, and cutting a text to a limit
// never keeps the first half of a pair.
QString wholeCharacters(const QString &text, qsizetype limit)
{
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (s.at(i).isSurrogate())
            s[i] = QChar(QChar::ReplacementCharacter);
    }
    if (s.size() > limit) {
        s.truncate(limit);
        if (s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

// Characters of a string as BIFF8 stores them: one byte each when every
// character is below 0x100 ("compressed"), else UTF-16LE.
void appendCharacters(QByteArray &out, QStringView text, bool compressed)
{
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        if (!compressed)
            out.append(char(c.unicode() >> 8));
    }
}

QByteArray bof(quint16 type)
{
    QByteArray d;
    Bytes b(d);
    b.u16(0x0600); // BIFF8
    b.u16(type);   // 0x0005 workbook part, 0x0010 sheet
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // file history
    b.u32(0x0006); // lowest BIFF version that reads the file
    return d;
}

QByteArray font()
{
    QByteArray d;
    Bytes b(d);
    b.u16(200);    // 10 points, in twips
    b.u16(0);      // no italic, strike-out, outline, shadow
    b.u16(0x7FFF); // automatic colour
    b.u16(400);    // normal weight
    b.u16(0);      // no super-/subscript
    b.u8(0);       // no underline
    b.u8(0);       // family
    b.u8(0);       // character set
    b.u8(0);
    const QString name = QStringLiteral("Arial");
    b.u8(int(name.size()));
    b.u8(0); // compressed characters
    appendCharacters(d, name, true);
    return d;
}

QByteArray xf(bool style, quint16 format, int usedAttributes)
{
    QByteArray d;
    Bytes b(d);
    b.u16(0);                       // font 0
    b.u16(format);                  // number format
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style, or a cell based on style 0
    b.u8(0x20);                     // aligned to the bottom
    b.u8(0);                        // no rotation
    b.u8(0);                        // no indent
    b.u8(usedAttributes);
    b.u32(0); // no borders
    b.u32(0);
    b.u16(0x20C0); // automatic pattern colours (0x40, 0x41)
    return d;
}

// The shared string table: SST, CONTINUE where a record is full (a string
// may go on in the next record, which then starts with its option byte),
// and EXTSST pointing at every bucket's first string.
void appendStringTable(QByteArray &out, const std::vector<QString> &strings, quint32 filledCells)
{
    const quint32 unique = quint32(strings.size());
    const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
    QByteArray ext;
    Bytes e(ext);
    e.u16(perBucket);

    qsizetype recordStart = out.size(); // where the current record's header is
    QByteArray data;
    Bytes d(data);
    d.u32(filledCells);
    d.u32(unique);
    quint16 id = kSst;
    const auto flush = [&] {
        record(out, id, data);
        recordStart = out.size();
        data.clear();
        id = kContinue;
    };

    for (quint32 i = 0; i < unique; ++i) {
        const QString &s = strings[i];
        const bool compressed = fitsLatin1(s);
        const int width = compressed ? 1 : 2;
        // The header (length, options) and the first character stay together.
        const int first = !compressed && s.size() > 1 && s.at(0).isHighSurrogate() ? 2 : 1;
        if (data.size() + 3 + first * width > kMaxRecordData)
            flush();
        if (i % perBucket == 0) {
            e.u32(quint32(recordStart + 4 + data.size())); // stream position of the string
            e.u16(quint32(4 + data.size()));               // its offset in the record
            e.u16(0);
        }
        d.u16(quint32(s.size()));
        d.u8(compressed ? 0 : 1);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype room = (kMaxRecordData - data.size()) / width;
            if (room == 0) {
                flush();
                d.u8(compressed ? 0 : 1); // the option byte of the continued characters
                room = (kMaxRecordData - data.size()) / width;
            }
            qsizetype n = std::min(room, s.size() - done);
            // A surrogate pair stays in one record; when only its first half
            // would fit, the record ends early.
            if (n < s.size() - done && s.at(done + n - 1).isHighSurrogate())
                --n;
            if (n == 0) {
                flush();
                d.u8(compressed ? 0 : 1);
                continue;
            }
            appendCharacters(data, QStringView(s).mid(done, n), compressed);
            done += n;
        }
    }
    record(out, id, data);
    record(out, kExtSst, ext);
}

} // namespace

Biff8Workbook::Biff8Workbook(QString sheetName, int columns)
    : m_sheetName(wholeCharacters(sheetName, MaxSheetNameCharacters)),
      m_columns(std::clamp(columns, 0, MaxColumns))
{
}

void Biff8Workbook::addRow()
{
    ++m_rows;
    m_cells.resize(m_cells.size() + size_t(m_columns), 0);
}

void Biff8Workbook::setCell(int column, const QString &text)
{
    if (m_rows == 0 || column < 0 || column >= m_columns || text.isEmpty())
        return;
    const QString cut = wholeCharacters(text, MaxCellCharacters);
    auto it = m_stringNumbers.constFind(cut);
    if (it == m_stringNumbers.constEnd()) {
        it = m_stringNumbers.insert(cut, quint32(m_strings.size()));
        m_strings.push_back(cut);
    }
    quint32 &cell = m_cells[size_t(m_rows - 1) * size_t(m_columns) + size_t(column)];
    if (cell == 0)
        ++m_filledCells;
    cell = *it + 1;
}

QByteArray Biff8Workbook::globals() const
{
    QByteArray out;
    record(out, kBof, bof(0x0005));
    {
        QByteArray d;
        Bytes(d).u16(1200); // strings are UTF-16
        record(out, kCodepage, d);
    }
    {
        QByteArray d;
        Bytes b(d);
        b.u16(0); // window position
        b.u16(0);
        b.u16(0x25BC); // window size, in twips
        b.u16(0x1572);
        b.u16(0x0038); // scroll bars and sheet tabs shown
        b.u16(0);      // active sheet
        b.u16(0);      // first visible tab
        b.u16(1);      // selected sheets
        b.u16(0x0258); // tab bar width, per mille
        record(out, kWindow1, d);
    }
    // Font 4 does not exist in the format; four records fill 0 to 3.
    for (int i = 0; i < 4; ++i)
        record(out, kFont, font());
    for (int i = 0; i < kStyleXfs; ++i)
        record(out, kXf, xf(true, 0, i == 0 ? 0x00 : 0xF4));
    record(out, kXf, xf(false, kTextFormat, 0x04)); // the number format is its own
    {
        QByteArray d;
        Bytes b(d);
        b.u16(0x8000); // built-in style on XF 0
        b.u8(0);       // "Normal"
        b.u8(0xFF);
        record(out, kStyle, d);
    }
    const qsizetype sheetOffsetAt = out.size() + 4;
    {
        QByteArray d;
        Bytes b(d);
        b.u32(0); // stream position of the sheet's BOF, set below
        b.u8(0);  // visible
        b.u8(0);  // worksheet
        const bool compressed = fitsLatin1(m_sheetName);
        b.u8(int(m_sheetName.size()));
        b.u8(compressed ? 0 : 1);
        appendCharacters(d, m_sheetName, compressed);
        record(out, kBoundSheet, d);
    }
    appendStringTable(out, m_strings, m_filledCells);
    record(out, kEof, {});
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + sheetOffsetAt);
    return out;
}

template <typename Sink> void Biff8Workbook::writeStream(Sink &&sink) const
{
    QByteArray out = globals();
    record(out, kBof, bof(0x0010));
    {
        QByteArray d;
        Bytes b(d);
        const bool any = m_rows > 0 && m_columns > 0;
        b.u32(0);
        b.u32(quint32(any ? m_rows : 0)); // last row + 1
        b.u16(0);
        b.u16(quint32(any ? m_columns : 0)); // last column + 1
        b.u16(0);
        record(out, kDimensions, d);
    }
    // Cells row by row, handed on in chunks: the sheet is not held whole.
    constexpr qsizetype kChunk = 1 << 16;
    Bytes b(out);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const quint32 cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
            if (cell == 0)
                continue;
            b.u16(kLabelSst);
            b.u16(10);
            b.u16(quint32(r));
            b.u16(quint32(c));
            b.u16(kCellXf);
            b.u32(cell - 1);
        }
        if (out.size() >= kChunk) {
            sink(out);
            out.clear();
        }
    }
    {
        QByteArray d;
        Bytes w(d);
        w.u16(0x06B6); // grid lines, headers, zeros, outline symbols; selected
        w.u16(0);      // top row
        w.u16(0);      // left column
        w.u16(0x40);   // grid line colour: automatic
        w.u16(0);
        w.u16(0); // zoom of the page break preview: default
        w.u16(0); // zoom of the normal view: default
        w.u32(0);
        record(out, kWindow2, d);
    }
    record(out, kEof, {});
    sink(out);
}

QByteArray Biff8Workbook::workbookStream() const
{
    QByteArray all;
    writeStream([&all](const QByteArray &bytes) { all.append(bytes); });
    if (all.size() < kMinimumStreamSize)
        all.append(kMinimumStreamSize - all.size(), '\0');
    return all;
}

void Biff8Workbook::save(const QString &path) const
{
    // libgsf writes the compound file aside; it then goes into place whole.
    QTemporaryDir aside;
    if (!aside.isValid())
        throw ExportError(WriteFailureMessage(path, aside.errorString()));
    const QString temp = aside.filePath(QStringLiteral("workbook.xls"));

    QString failure;
    GError *error = nullptr;
    GsfOutput *file = gsf_output_stdio_new(temp.toLocal8Bit().constData(), &error);
    if (!file) {
        failure = QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        throw ExportError(WriteFailureMessage(path, failure));
    }
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    qint64 written = 0;
    bool ok = true;
    writeStream([&](const QByteArray &bytes) {
        if (ok && !gsf_output_write(stream, size_t(bytes.size()),
                                    reinterpret_cast<const guint8 *>(bytes.constData())))
            ok = false;
        written += bytes.size();
    });
    if (ok && written < kMinimumStreamSize) {
        const QByteArray zeros(kMinimumStreamSize - written, '\0');
        ok = gsf_output_write(stream, size_t(zeros.size()),
                              reinterpret_cast<const guint8 *>(zeros.constData()));
    }
    const auto closeOutput = [&](GsfOutput *output) {
        // The compound file closes its sink itself.
        const bool closed = gsf_output_is_closed(output) || gsf_output_close(output);
        if ((!closed || !ok) && failure.isEmpty() && gsf_output_error(output))
            failure = QString::fromUtf8(gsf_output_error(output)->message);
        ok = ok && closed;
        g_object_unref(output);
    };
    closeOutput(stream);
    closeOutput(GSF_OUTPUT(ole));
    closeOutput(file);
    if (!ok)
        throw ExportError(WriteFailureMessage(path, failure));
    CopyIntoPlace(temp, path);
}
