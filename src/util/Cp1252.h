#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the program's own files. Characters it
// cannot hold are written as '?'.
QByteArray ToCp1252(const QString &text);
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
