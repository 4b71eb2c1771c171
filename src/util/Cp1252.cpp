/*
 * Converts between Windows-1252 bytes and Qt text. Decoding uses kHigh for the bytes 0x80..0x9F
 * and takes every other byte as its own code point. Encoding uses a reverse table of 65,536
 * entries, built once on first use from the same data, that maps each UTF-16 unit to its byte. A
 * zero entry means the code page lacks the unit, except for NUL itself, which is why every lookup
 * also checks c == 0. DecodeUtf8 decodes one strict UTF-8 sequence, and DecodeImportedText picks
 * UTF-8 or Windows-1252 for a whole byte array.
 */
#include "Cp1252.h"

#include <QStringDecoder>

#include <array>

namespace {

// 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined, which
// decode to the C1 control of the same value.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

using ByteTable = std::array<char, 0x10000>;

// The Windows-1252 byte of every UTF-16 unit, 0 where the code page lacks it.
const ByteTable &cp1252Table()
{
    // A function-local static is built once, and C++ guarantees the initialisation happens only
    // once even with concurrent first calls.
    static const ByteTable table = [] {
        ByteTable t{};
        // Bytes below 0x80 and from 0xA0 up stand for the code point of the same value; the 32
        // bytes in between come from kHigh below.
        for (int c = 0; c < 0x100; ++c)
            if (c < 0x80 || c >= 0xA0)
                t[size_t(c)] = char(c);
        // An undefined byte decodes to the C1 control of its value and back.
        for (int i = 0; i < 32; ++i)
            t[kHigh[i] ? kHigh[i] : char16_t(0x80 + i)] = char(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

const char *Cp1252Table()
{
    return cp1252Table().data();
}

qsizetype AppendCp1252(QByteArray &out, QStringView text, bool *lossy)
{
    const ByteTable &table = cp1252Table();
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        const char b = table[c];
        // A zero byte is kept only for NUL itself; for any other unit it means the code page lacks
        // it.
        if (b != 0 || c == 0) {
            out.append(b);
            continue;
        }
        // A surrogate pair is one character and becomes one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
        out.append('?');
        if (lossy)
            *lossy = true;
    }
    return out.size() - start;
}

QByteArray ToCp1252(const QString &text)
{
    QByteArray out;
    // Each UTF-16 unit yields at most one byte, so this reservation is never exceeded.
    out.reserve(text.size());
    AppendCp1252(out, text);
    return out;
}

bool FitsCp1252(const QString &text)
{
    const ByteTable &table = cp1252Table();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (table[c] == 0 && c != 0)
            return false;
    }
    return true;
}

int Cp1252ByteOf(char32_t c)
{
    // The table covers only UTF-16 units, so every code point above U+FFFF gives -1, just as
    // AppendCp1252 writes '?' for it.
    if (c > 0xFFFF)
        return -1;
    const char b = cp1252Table()[c];
    // The byte is widened as unsigned so that values 0x80..0xFF come back as 128..255.
    return b == 0 && c != 0 ? -1 : int(static_cast<unsigned char>(b));
}

int DecodeUtf8(const unsigned char *p, qsizetype n, char32_t *codePoint)
{
    // p[0] is read before n is checked, so callers must pass at least one byte.
    const unsigned char b = p[0];
    if (b < 0x80) {
        *codePoint = b;
        return 1;
    }
    int length;
    char32_t c;
    // 0xC0, 0xC1 and lead bytes above 0xF4 are rejected here: they only start overlong forms or
    // values beyond U+10FFFF. For example, 0xC3 0xA4 gives (0x03 << 6) | 0x24 = 0xE4 and length 2.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (n < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *codePoint = c;
    return length;
}

QString FromCp1252(const QByteArray &bytes)
{
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the result has the byte array's length and
    // every index is written.
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Bytes whose kHigh entry is 0 take the else branch and become the C1 control of the same
        // value, which the reverse table maps back to the same byte.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80])
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(char16_t(b));
    }
    return out;
}

QString DecodeImportedText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // hasError() covers the whole input because the decoder is stateless; a byte order mark is
    // stripped only on this UTF-8 path.
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // Windows-1252 decoding accepts every byte, so any input that fails as UTF-8 is decoded whole
    // this way.
    return FromCp1252(bytes);
}
