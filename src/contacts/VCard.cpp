/*
 * Parses vCard text into address book entries in three stages. LineReader yields physical lines.
 * ReadVCards joins folded and quoted-printable continuations into logical lines and tracks
 * BEGIN/END nesting. Each logical line inside a top-level card goes through parseProperty into
 * Card::take, which keeps the preferred values until Card::finish builds the entry at END. The
 * card is reset at every top-level BEGIN, and every failure clears the list, so a caller gets
 * either all finished cards of the file or none.
 */
#include "contacts/VCard.h"

#include "util/Cp1252.h"
#include "util/LineFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

QString fileName(const QString &path)
{
    // Only for messages: the path is shown with the platform's separators, so on Windows
    // "C:/a/b.vcf" appears as "C:\a\b.vcf".
    return QDir::toNativeSeparators(path);
}

bool isQuotedPrintableHead(const QByteArray &line)
{
    // Only the part before the first colon is searched, so a value that merely contains the text
    // "QUOTED-PRINTABLE" does not switch on soft line breaks.
    const qsizetype colon = line.indexOf(':');
    const QByteArray head = (colon < 0 ? line : line.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // Needs two characters after '=': for "a=3Db" the '=' at index 1 reads "3D" and yields
        // "a=b"; a '=' too close to the end falls through and is kept as it is.
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            // A pair that is not hexadecimal, as in "=ZZ", fails to parse and leaves the '=' and
            // both characters in the output unchanged.
            if (ok) {
                out += char(v);
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1)
            break; // a soft break left at the very end
        out += c;
    }
    return out;
}

// Splits at unescaped separators; escapes stay for unescape().
QStringList splitUnescaped(const QString &value, QChar separator)
{
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash and the character after it are copied as a pair, so "\\;" cannot be mistaken
        // for an escaped separator. A lone backslash at the very end is copied like any other
        // character.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            cur += c;
            cur += value.at(++i);
        } else if (c == separator) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            // "\n" and "\N" become a line break; any other escaped character stands for itself, so
            // "\," gives "," and "\\" gives "\".
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += c;
        }
    }
    return out;
}

// Table fields hold one line.
QString oneLine(QString s)
{
    // CR LF is replaced before lone CR, so that one Windows line end becomes one break and not
    // two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = s.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.trimmed();
    // Blank lines vanish after trimming: "Main St\r\n\r\n  Apt 4" becomes "Main St, Apt 4".
    lines.removeAll(QString());
    return lines.join(QLatin1String(", "));
}

struct Property
{
    QString name; // upper case, without group
    QSet<QString> types;
    // INT_MAX marks a property without PREF, so any explicit preference beats it when Card
    // compares values.
    int pref = INT_MAX; // 1 is the most preferred
    QString value;      // decoded, still escaped
};

std::optional<Property> parseProperty(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    // Parameters are split on every ';' in the head, before the colon. The first piece is the
    // property name.
    const QList<QByteArray> head = line.left(colon).split(';');
    Property p;
    QByteArray name = head.first().trimmed().toUpper();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1); // "item1.ADR"
    p.name = QString::fromLatin1(name);
    QByteArray encoding;
    QByteArray charset;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head.at(i).trimmed();
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = (eq < 0 ? QByteArray() : param.left(eq)).toUpper();
        // A vCard 2.1 bare parameter such as "WORK" or "QUOTED-PRINTABLE" has no '=': the key
        // stays empty and the whole parameter becomes the value, which the TYPE branch then reads.
        QByteArray value = eq < 0 ? param : param.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (key == "ENCODING") {
            encoding = value.toUpper();
        } else if (key == "CHARSET") {
            charset = value;
        } else if (key == "PREF") {
            bool ok = false;
            const int n = value.toInt(&ok);
            // A PREF whose value is not a number still counts as most preferred (1).
            p.pref = ok ? n : 1;
        } else if (key.isEmpty() || key == "TYPE") {
            // Handles both "TYPE=work,pref" and bare 2.1 names. Encoding names given as types set
            // the encoding, and "PREF" as a type lowers the preference to 1 without raising an
            // explicit smaller one.
            for (const QByteArray &t : value.split(',')) {
                const QByteArray type = t.trimmed().toUpper();
                if (type == "QUOTED-PRINTABLE" || type == "BASE64" || type == "B" || type == "8BIT")
                    encoding = type;
                else if (type == "PREF")
                    p.pref = std::min(p.pref, 1);
                else if (!type.isEmpty())
                    p.types.insert(QString::fromLatin1(type));
            }
        }
    }
    // Base64 properties are dropped whole, so they never reach the card.
    if (encoding == "BASE64" || encoding == "B")
        return std::nullopt; // pictures and keys: nothing the import reads
    QByteArray raw = line.mid(colon + 1);
    if (encoding == "QUOTED-PRINTABLE")
        raw = decodeQuotedPrintable(raw);
    // A declared charset is tried first. If the codec is unknown or the bytes do not decode
    // cleanly, the value falls back to DecodeImportedText, so a wrong CHARSET never loses the
    // value.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            p.value = decoder.decode(raw);
            if (!decoder.hasError())
                return p;
        }
    }
    p.value = DecodeImportedText(raw);
    return p;
}

// Collects one card's properties while it is read. Competing values are kept only with their
// preference, so the order of lines decides only ties.
struct Card
{
    AddressBookEntry entry;
    QString given, family, org;
    QString email;
    int emailPref = INT_MAX;
    bool hasEmail = false;
    QStringList work, home, untyped;
    int workPref = INT_MAX, homePref = INT_MAX;
    bool hasUntyped = false;

    void take(const Property &p)
    {
        if (p.name == QLatin1String("FN")) {
            entry.displayName = oneLine(unescape(p.value));
        } else if (p.name == QLatin1String("N")) {
            const QStringList parts = splitUnescaped(p.value, QLatin1Char(';'));
            family = oneLine(unescape(parts.value(0)));
            given = oneLine(unescape(parts.value(1)));
        } else if (p.name == QLatin1String("ORG")) {
            org = oneLine(unescape(splitUnescaped(p.value, QLatin1Char(';')).value(0)));
        } else if (p.name == QLatin1String("EMAIL")) {
            const QString address = oneLine(unescape(p.value));
            // A lower PREF replaces the kept address, and an equal one does not. For "EMAIL:a"
            // followed by "EMAIL;PREF=1:b" the result is b, since INT_MAX > 1. Empty addresses are
            // ignored.
            if (!address.isEmpty() && (!hasEmail || p.pref < emailPref)) {
                email = address;
                emailPref = p.pref;
                hasEmail = true;
            }
        } else if (p.name == QLatin1String("URL")) {
            // Only the first URL is kept.
            if (entry.homePage.isEmpty())
                entry.homePage = oneLine(unescape(p.value));
        } else if (p.name == QLatin1String("KIND") ||
                   p.name == QLatin1String("X-ADDRESSBOOKSERVER-KIND")) {
            if (p.value.trimmed().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
                entry.objectType = AddressBookGroup;
        } else if (p.name == QLatin1String("X-EVOLUTION-LIST")) {
            if (p.value.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                entry.objectType = AddressBookGroup;
        } else if (p.name == QLatin1String("ADR")) {
            QStringList parts = splitUnescaped(p.value, QLatin1Char(';'));
            for (QString &part : parts)
                part = oneLine(unescape(part));
            const bool isWork = p.types.contains(QStringLiteral("WORK"));
            const bool isHome = p.types.contains(QStringLiteral("HOME"));
            // An address typed both WORK and HOME fills both slots. Each slot keeps the lowest
            // PREF, first wins on ties.
            if (isWork && (work.isEmpty() || p.pref < workPref)) {
                work = parts;
                workPref = p.pref;
            }
            if (isHome && (home.isEmpty() || p.pref < homePref)) {
                home = parts;
                homePref = p.pref;
            }
            // An address without a kind counts as business, as vCard's default.
            if (!isWork && !isHome && !hasUntyped) {
                untyped = parts;
                hasUntyped = true;
            }
        }
    }

    AddressBookEntry finish()
    {
        AddressBookEntry e = entry;
        // The display name falls back step by step: FN, then "given family" (trimmed, so a missing
        // part leaves no stray blank), then the organisation, then the e-mail address.
        if (e.displayName.isEmpty())
            e.displayName = (given + QLatin1Char(' ') + family).trimmed();
        if (e.displayName.isEmpty())
            e.displayName = org;
        e.email = email;
        if (e.displayName.isEmpty())
            e.displayName = email;
        const QStringList &w = work.isEmpty() && hasUntyped ? untyped : work;
        // Components: post office box, extended, street, locality, region, code, country.
        e.street = w.value(2);
        e.locality = w.value(3);
        e.postalCode = w.value(5);
        e.homeStreet = home.value(2);
        e.homeCity = home.value(3);
        e.homePostalCode = home.value(5);
        return e;
    }
};

// Physical lines without their ends; CR, LF and CR LF end a line.
class LineReader
{
public:
    explicit LineReader(QIODevice &d) : m_d(d) {}
    bool next(QByteArray *line)
    {
        // One readLine chunk may hold several lines separated by lone CRs. They are queued in
        // reverse so takeLast hands them out in file order.
        while (m_pending.isEmpty()) {
            if (m_d.atEnd())
                return false;
            QByteArray chunk = m_d.readLine();
            // An empty chunk while data remains means the read failed, and reading stops there.
            if (chunk.isEmpty() && !m_d.atEnd())
                return false;
            if (chunk.endsWith('\n'))
                chunk.chop(1);
            if (chunk.endsWith('\r'))
                chunk.chop(1);
            m_pending = chunk.split('\r'); // old Mac files end lines with CR alone
            std::reverse(m_pending.begin(), m_pending.end());
        }
        *line = m_pending.takeLast();
        // The count is of physical lines, starting at 1 for the first line returned. It is the
        // number the incomplete-card message reports.
        ++m_number;
        return true;
    }
    qint64 number() const { return m_number; }

private:
    QIODevice &m_d;
    QList<QByteArray> m_pending;
    qint64 m_number = 0;
};

} // namespace

bool ReadVCards(QIODevice &device, const QString &displayPath, QList<AddressBookEntry> *entries,
                QString *error)
{
    // Entries are cleared first, and fail clears them again, so no partial result is ever left
    // behind.
    entries->clear();
    const auto fail = [&](const QString &text) {
        entries->clear();
        *error = text;
        return false;
    };
    const QString notVCard =
        QStringLiteral("Die Datei %1 ist keine vCard-Datei (.vcf) oder ist beschädigt.")
            .arg(fileName(displayPath));

    // Windows' own exports may be UTF-16: read them as UTF-8 from here on.
    const QByteArray bom = device.peek(3);
    QBuffer converted;
    QIODevice *in = &device;
    // A UTF-16 byte order mark in either order makes the whole device be read at once and
    // re-encoded as UTF-8 in a buffer, since everything after this works on 8-bit lines.
    if (bom.startsWith("\xFF\xFE") || bom.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        converted.setData(QString(utf16.decode(device.readAll())).toUtf8());
        converted.open(QIODevice::ReadOnly);
        in = &converted;
    } else if (bom.startsWith("\xEF\xBB\xBF")) {
        // A UTF-8 byte order mark is skipped so it does not become part of the first line's name.
        device.read(3);
    }

    LineReader reader(*in);
    QByteArray physical;
    QByteArray logical;
    bool logicalQp = false;
    int depth = 0;
    bool sawCard = false;
    qint64 cardStart = 0;
    qint64 logicalStart = 0; // physical line number where the logical one began
    Card card;

    // Takes one finished logical line. It returns false only for END:VCARD outside any card, which
    // makes the whole file invalid.
    const auto handle = [&](const QByteArray &line) -> bool {
        if (line.trimmed().isEmpty())
            return true;
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0) {
            QByteArray name = line.left(colon).trimmed().toUpper();
            const QByteArray value = line.mid(colon + 1).trimmed().toUpper();
            const qsizetype dot = name.lastIndexOf('.');
            if (dot >= 0)
                name = name.mid(dot + 1);
            if (name == "BEGIN" && value == "VCARD") {
                // Nested cards raise depth without resetting the card, and only properties at
                // depth 1 are taken, so an embedded card's lines do not overwrite the outer one.
                if (depth++ == 0) {
                    card = Card();
                    sawCard = true;
                    cardStart = logicalStart;
                }
                return true;
            }
            if (name == "END" && value == "VCARD") {
                if (depth == 0)
                    return false;
                // An entry is added only when the outermost card closes.
                if (--depth == 0)
                    entries->append(card.finish());
                return true;
            }
        }
        if (depth == 1)
            if (const std::optional<Property> p = parseProperty(line))
                card.take(*p);
        return true;
    };

    while (reader.next(&physical)) {
        // A NUL byte is taken to mean a binary file, which is refused at once.
        if (physical.contains('\0'))
            return fail(notVCard);
        const bool folded = physical.startsWith(' ') || physical.startsWith('\t');
        // A quoted-printable soft break is checked before folding. The next physical line is
        // appended whole, leading blanks included, because in such values they are data.
        if (!logical.isEmpty() && logicalQp && logical.endsWith('=')) {
            logical.chop(1); // soft line break
            logical += physical;
            continue;
        }
        if (!logical.isEmpty() && folded) {
            // A folded line loses exactly one leading blank or tab: " there" appended to
            // "NOTE:hello" gives "NOTE:hellothere".
            logical += physical.mid(1);
            continue;
        }
        // The previous logical line is complete only now, when an unfolded line begins. On the
        // first pass it is empty, and handle accepts it.
        if (!handle(logical))
            return fail(notVCard);
        logical = physical;
        logicalStart = reader.number();
        // Whether this line may continue with soft breaks is decided from its first physical line
        // only.
        logicalQp = isQuotedPrintableHead(physical);
    }
    // The last logical line has no successor to flush it, so it is handled here.
    if (!handle(logical))
        return fail(notVCard);
    // A file with no BEGIN:VCARD at all, such as an empty or unrelated text file, is refused.
    if (!sawCard)
        return fail(notVCard);
    if (depth > 0)
        return fail(QStringLiteral("Die Datei %1 ist unvollständig: der Eintrag ab Zeile %2 endet "
                                   "nicht mit END:VCARD. Es wurde nichts gelesen.")
                        .arg(fileName(displayPath))
                        .arg(cardStart));
    return true;
}

bool ReadVCardFile(const QString &path, QList<AddressBookEntry> *entries, QString *error)
{
    QFile file(path);
    // A path IsSpecialFile reports is refused without being opened, with SpecialFileReason as the
    // message.
    const bool special = IsSpecialFile(path);
    if (special || !file.open(QIODevice::ReadOnly)) {
        entries->clear();
        *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                     .arg(fileName(path), special ? SpecialFileReason() : file.errorString());
        return false;
    }
    return ReadVCards(file, path, entries, error);
}
