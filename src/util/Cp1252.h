#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the program's own files. Characters it
// cannot hold are written as '?'.
QByteArray ToCp1252(const QString &text);
// Appends text as Windows-1252 bytes, '?' for a character the code page lacks
// (a surrogate pair counts as one), setting *lossy then. Returns the number
// of bytes appended, which is the number of characters.
qsizetype AppendCp1252(QByteArray &out, QStringView text, bool *lossy = nullptr);
// The Windows-1252 byte of every UTF-16 unit (65,536 entries), 0 where the
// code page lacks it (the NUL character itself maps to 0 as well), for
// loops that encode a character at a time.
const char *Cp1252Table();
// Whether ToCp1252 keeps every character of the text.
bool FitsCp1252(const QString &text);
QString FromCp1252(const QByteArray &bytes);
// The Windows-1252 byte ToCp1252 writes for one character (a code point
// beyond U+FFFF included), or -1 where it writes '?'.
int Cp1252ByteOf(char32_t codePoint);
// Decodes one character of strict UTF-8 at p (n bytes left): its length, or
// 0 for a sequence that is not valid UTF-8.
int DecodeUtf8(const unsigned char *p, qsizetype n, char32_t *codePoint);

// Imported text: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString DecodeImportedText(const QByteArray &bytes);
