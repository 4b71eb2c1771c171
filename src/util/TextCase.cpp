/*
 * ASCII-only case changes and case-blind searches. shiftRange moves a-z or A-Z by 32 and copies
 * the string only once it finds a letter to change. The two Contains functions upper-case each
 * window of text one character at a time and compare it with a needle that must already be
 * upper-case. IsValidUtf8 steps over ASCII bytes and hands each other sequence to DecodeUtf8,
 * where a length of 0 means invalid.
 */
#include "TextCase.h"

#include "Cp1252.h"

namespace {

template <char16_t From, char16_t To> QString shiftRange(const QString &s)
{
    const auto inRange = [](QChar c) { return c.unicode() >= From && c.unicode() <= To; };
    qsizetype i = 0;
    while (i < s.size() && !inRange(s.at(i)))
        ++i;
    // Unchanged text keeps sharing its buffer.
    if (i == s.size())
        return s;
    QString out = s;
    QChar *d = out.data();
    // 'a' is 97 and 'A' is 65, so upper-casing subtracts 32 and lower-casing adds 32.
    constexpr int shift = From == u'a' ? -32 : 32;
    for (; i < out.size(); ++i) {
        if (inRange(d[i]))
            d[i] = QChar(char16_t(d[i].unicode() + shift));
    }
    return out;
}

} // namespace

QString AsciiUpper(const QString &s)
{
    return shiftRange<u'a', u'z'>(s);
}

QString AsciiLower(const QString &s)
{
    return shiftRange<u'A', u'Z'>(s);
}

bool ContainsAsciiUpper(QStringView text, QStringView needle)
{
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    // An empty needle or one longer than the text never matches.
    if (m == 0 || m > n)
        return false;
    const char16_t first = needle.at(0).unicode();
    for (qsizetype i = 0; i + m <= n; ++i) {
        // Only the text is folded, so a needle holding "ab" can never match.
        if (AsciiUpperChar(text.at(i)) != first)
            continue;
        qsizetype k = 1;
        while (k < m && AsciiUpperChar(text.at(i + k)) == needle.at(k).unicode())
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool ContainsAsciiUpperUtf8(QByteArrayView text, QByteArrayView needle)
{
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    if (m == 0 || m > n)
        return false;
    // Each byte of a multi-byte UTF-8 sequence is 0x80 or more, never in a-z, so it compares
    // unchanged.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    const char first = needle.at(0);
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (upper(text.at(i)) != first)
            continue;
        qsizetype k = 1;
        while (k < m && upper(text.at(i + k)) == needle.at(k))
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        const int length = DecodeUtf8(p + i, n - i, &c);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
