/*
 * Finds Windows Mail contact files in a folder, turns one file's bytes into text with a fitting
 * decoding, and pulls single element values out of that text line by line. ReadWindowsContact
 * builds on ContactElementValue, which runs each value it finds through decodeEntities. The
 * functions share no state: the text from ReadContactFileText is what the element readers scan.
 */
#include "contacts/WindowsContacts.h"

#include "util/LineFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

QStringList ListContactFiles(const QString &folder)
{
    QStringList entries;
    QDir dir(folder);
    // A missing folder gives an empty list, not an error.
    if (!dir.exists())
        return entries;
    // Any letter case of the extension counts, so the filter is done here.
    const QStringList all =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : all) {
        if (!name.endsWith(QLatin1String(".contact"), Qt::CaseInsensitive))
            continue;
        // This comparison is case-sensitive, so "administrator.contact" is still listed.
        if (name == QLatin1String("Administrator.contact"))
            continue;
        QString shown = name;
        // Every occurrence in any letter case is removed, so "Max.CONTACT" is shown as "Max".
        shown.remove(QStringLiteral(".contact"), Qt::CaseInsensitive);
        entries << shown;
    }
    return entries;
}

bool ReadContactFileText(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    // A path that IsSpecialFile accepts is refused before any open, and the message gives
    // SpecialFileReason() as the cause.
    if (IsSpecialFile(path)) {
        *error = QStringLiteral("Die Kontaktdatei %1 kann nicht gelesen werden: %2")
                     .arg(QDir::toNativeSeparators(path), SpecialFileReason());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Die Kontaktdatei %1 kann nicht gelesen werden: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open is caught here with the same message.
    if (file.error() != QFile::NoError) {
        *error = QStringLiteral("Die Kontaktdatei %1 kann nicht gelesen werden: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // A byte order mark, then the XML declaration's encoding, then UTF-8.
    if (std::optional<QStringConverter::Encoding> bom =
            QStringConverter::encodingForData(bytes.left(4))) {
        QStringDecoder decoder(*bom);
        *text = decoder.decode(bytes);
        return true;
    }
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    // The declaration is looked for only in the first 200 bytes. They are read as Latin-1, so each
    // byte maps to one character whatever the real encoding is.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        // If Qt does not know the encoding name, the decoder is invalid and the text falls back to
        // UTF-8 below.
        if (decoder.isValid()) {
            *text = decoder.decode(bytes);
            return true;
        }
    }
    *text = QString::fromUtf8(bytes);
    return true;
}

namespace {

QString decodeEntities(const QString &s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('&')) {
            const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
            // The semicolon must lie at most ten characters on, so the name between is at most
            // nine long; "&#x1F600;" is nine apart and is decoded.
            if (semi > i && semi - i <= 10) {
                const QString name = s.mid(i + 1, semi - i - 1);
                QString replacement;
                if (name == QLatin1String("amp"))
                    replacement = QStringLiteral("&");
                else if (name == QLatin1String("lt"))
                    replacement = QStringLiteral("<");
                else if (name == QLatin1String("gt"))
                    replacement = QStringLiteral(">");
                else if (name == QLatin1String("quot"))
                    replacement = QStringLiteral("\"");
                else if (name == QLatin1String("apos"))
                    replacement = QStringLiteral("'");
                else if (name.startsWith(QLatin1Char('#'))) {
                    bool ok = false;
                    // "#x41" or "#X41" is read as hex 0x41 and "#65" as decimal, and both give
                    // "A".
                    const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    // Control characters (a line break would split the
                    // record's field) and surrogate halves stay as written.
                    const bool character =
                        code >= 0x20 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
                    // Digits that do not parse, as in "&#xZZ;", leave ok false, and the reference
                    // stays as written.
                    if (ok && character)
                        replacement =
                            QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                }
                // An unknown name such as "&nbsp;" gives no replacement. Only the ampersand is
                // copied, and scanning goes on with the next character.
                if (!replacement.isEmpty()) {
                    out += replacement;
                    i = semi;
                    continue;
                }
            }
        }
        out += s.at(i);
    }
    return out;
}

} // namespace

QString ContactElementValue(const QString &text, const QString &element)
{
    const QString open = QLatin1Char('<') + element + QLatin1Char('>');
    const QString close = QStringLiteral("</") + element + QLatin1Char('>');
    qsizetype start = 0;
    // The <= keeps the last line in the scan, including an empty one after a final line break;
    // empty text is checked once, as one empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        const qsizetype o = line.indexOf(open);
        const qsizetype c = line.indexOf(close);
        // Both tags must be on the same line. The first such line wins, even if the element
        // appears again later.
        if (o >= 0 && c >= 0) {
            const qsizetype from = o + open.size();
            // A closing tag before the opening one leaves nothing between.
            QString value = c > from ? line.mid(from, c - from).toString() : QString();
            if (value.endsWith(QLatin1Char('\r')))
                value.chop(1);
            return decodeEntities(value);
        }
        // end + 1 steps past the line break; at the end of the text it exceeds the size, and the
        // loop stops.
        start = end + 1;
    }
    return {};
}

WindowsContact ReadWindowsContact(const QString &text, bool windowsLiveMail)
{
    WindowsContact c;
    c.mail = ContactElementValue(text, QStringLiteral("c:Address"));
    // Windows Live Mail files are read for separate given and family names; other files use the
    // formatted name.
    if (windowsLiveMail) {
        c.name = ContactElementValue(text, QStringLiteral("c:GivenName"));
        const QString family = QStringLiteral("</c:FamilyName>");
        // Only a line that holds the element adds the blank.
        if (text.contains(QStringLiteral("<c:FamilyName>")) && text.contains(family)) {
            bool found = false;
            for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("<c:FamilyName>")) && line.contains(family)) {
                    found = true;
                    break;
                }
            // The search uses the same test as ContactElementValue, so the appended value comes
            // from that line. For example, given "Anna" and family "Berg" give "Anna Berg";
            // without such a line the name stays "Anna".
            if (found)
                c.name +=
                    QLatin1Char(' ') + ContactElementValue(text, QStringLiteral("c:FamilyName"));
        }
    } else {
        c.name = ContactElementValue(text, QStringLiteral("c:FormattedName"));
    }
    return c;
}
