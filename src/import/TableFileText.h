#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

class QDate;

// Shared pieces of the table file readers: the German messages, the text form
// of values and the decoding of 8-bit text by a table's code page.
namespace TableFileText {

// What the import window shows for any file it cannot open as a table.
QString invalidFormatMessage();
[[noreturn]] void throwInvalidFormat();
// A file that opened but turned out short or broken while reading.
[[noreturn]] void throwDamaged(const QString &path);

QString booleanText(bool value);
// dd.mm.yyyy; an invalid date gives "".
QString dateText(const QDate &date);
// hh:mm:ss from milliseconds after midnight; out of range gives "".
QString timeText(qint64 msecs);
// Plain decimal point and no grouping, so the store's number parser reads it
// back exactly; not finite gives "".
QString numberText(double value);
// Money: at least two and at most four decimals.
QString currencyText(double value);

// The ICU/Qt name of a Windows or DOS code page number, or "" when unknown.
QByteArray codePageName(int codePage);

// Decodes a table's 8-bit text. A known code page decodes every text with
// it; an unknown one (0, or one Qt cannot convert) reads each text as UTF-8
// when it is valid UTF-8, else as Windows-1252.
class CodePageDecoder
{
public:
    explicit CodePageDecoder(int codePage = 0);
    bool isKnown() const { return m_decoder.has_value(); }
    QString decode(QByteArrayView bytes);

private:
    std::optional<QStringDecoder> m_decoder;
};

// Whole numbers stored little- or big-endian at p.
inline quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}
inline quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}
inline quint32 be32(const char *p)
{
    return quint32(quint8(p[3])) | quint32(quint8(p[2])) << 8 | quint32(quint8(p[1])) << 16 |
           quint32(quint8(p[0])) << 24;
}

// The bytes up to the first NUL.
QByteArrayView untilNul(QByteArrayView bytes);
// Without trailing blanks and NULs.
QByteArrayView trimmedRight(QByteArrayView bytes);

// The file next to path with the same base name and the extension given,
// found regardless of letter case; "" when there is none.
QString companionFile(const QString &path, const QString &extension);

} // namespace TableFileText
