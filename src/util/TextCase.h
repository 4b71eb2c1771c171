#pragma once

#include <QByteArrayView>
#include <QString>

// Case folding for the program's own comparisons: only a-z and A-Z change,
// umlauts and every other character stay as they are.
QString AsciiUpper(const QString &s);
QString AsciiLower(const QString &s);

// AsciiUpper of one character.
inline char16_t AsciiUpperChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}

// Whether needle, already upper-cased by AsciiUpper, occurs in text
// upper-cased the same way, without building the upper-cased copy.
bool ContainsAsciiUpper(QStringView text, QStringView needle);
// The same test on UTF-8 bytes (needle: AsciiUpper'd, as UTF-8), without
// decoding; for text that is valid UTF-8, where a byte match is a character
// match.
bool ContainsAsciiUpperUtf8(QByteArrayView text, QByteArrayView needle);
// Whether the bytes are strict UTF-8, so they decode to the text they hold.
bool IsValidUtf8(QByteArrayView bytes);
