/*
 * Collects helpers the table readers share. Some throw the user messages, and some turn dates,
 * times, numbers and money into text. Others map a code page number to a decoder name and decode
 * 8-bit text with it. The rest trim byte views and find a table's companion file regardless of
 * case.
 */
#include "TableFileText.h"

#include "import/TableFileReader.h"
#include "util/Cp1252.h"
#include "util/Paths.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace TableFileText {

QString invalidFormatMessage()
{
    return QStringLiteral("Ungültiges Datenbankformat!");
}

void throwInvalidFormat()
{
    throw TableFileError(invalidFormatMessage());
}

void throwDamaged(const QString &path)
{
    // The path is shown with the platform's separators.
    throw TableFileError(QStringLiteral("Die Tabellendatei „%1“ ist beschädigt oder unvollständig.")
                             .arg(QDir::toNativeSeparators(path)));
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
}

QString dateText(const QDate &date)
{
    // Years 1 to 9999 only, so the four-digit year form always fits.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(qint64 msecs)
{
    // 86400000 itself is rejected, since it is already the next day.
    if (msecs < 0 || msecs >= 86400000)
        return {};
    return QTime::fromMSecsSinceStartOfDay(int(msecs)).toString(QStringLiteral("HH:mm:ss"));
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // Fifteen significant digits: 0.1 gives "0.1" rather than a long binary tail. From an exponent
    // of 15 up, the exponent form is used (1e20 gives "1e+20").
    return QString::number(value, 'g', 15);
}

QString currencyText(double value)
{
    if (!std::isfinite(value))
        return {};
    // For example, 12.5 gives "12.5000", and the loop cuts it to "12.50"; 12.3456 stays as it is.
    QString text = QString::number(value, 'f', 4);
    // Cut the zeros of the third and fourth decimal only.
    for (int i = 0; i < 2 && text.endsWith(QLatin1Char('0')); ++i)
        text.chop(1);
    // A tiny negative amount such as -0.00001 rounds to "-0.0000", is cut to "-0.00" and then
    // loses its sign.
    if (text == QStringLiteral("-0.00"))
        text.remove(0, 1);
    return text;
}

QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
        // DOS code pages take Qt's "IBM" names; any number not listed gives "", which leaves the
        // decoder unknown.
        return "IBM" + QByteArray::number(codePage);
    case 874:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        return "windows-" + QByteArray::number(codePage);
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 65001:
        return "UTF-8";
    default:
        return {};
    }
}

CodePageDecoder::CodePageDecoder(int codePage)
{
    const QByteArray name = codePageName(codePage);
    if (name.isEmpty())
        return;
    // Stateless, so each text is decoded on its own with no partial sequence carried into the next
    // one.
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    // A name Qt cannot convert leaves m_decoder empty, so isKnown() is false and the per-text
    // fallback below applies.
    if (decoder.isValid())
        m_decoder.emplace(std::move(decoder));
}

QString CodePageDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    if (m_decoder)
        return m_decoder->decode(bytes);
    return DecodeImportedText(bytes.toByteArray());
}

QByteArrayView untilNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

QByteArrayView trimmedRight(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    // Example: "AB \0\0" becomes "AB"; all blanks gives an empty view.
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    return bytes.first(n);
}

QString companionFile(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString found =
        FindFileNoCase(info.absolutePath(), info.completeBaseName() + QLatin1Char('.') + extension);
    // Also rejects a directory of that name, or an empty result from the search.
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace TableFileText
