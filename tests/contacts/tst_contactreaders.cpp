/*
 * Tests the contact readers against fixture files and in-memory bytes: vCard files and streams,
 * single Windows `.contact` files and their folder listing, the Outlook property-name table, and
 * Outlook contact folders read from a `MemoryOutlook` or a PST data file. Most slots are
 * data-driven: Qt first runs each `_data` slot to build rows, then runs the slot of the same name
 * once per row. Whole entries are compared by flattening them with `fieldsOf` and building the
 * expected side with `entry` in the same field order. A failing comparison then shows which field
 * differs. Readers that must refuse input are checked for an empty result and for an error text
 * that names both the cause and the file.
 */
#include "contacts/MemoryOutlook.h"
#include "contacts/OutlookContacts.h"
#include "contacts/PstOutlook.h"
#include "contacts/VCard.h"
#include "contacts/WindowsContacts.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixture folder with a trailing slash, so file names can be appended directly; `CONTACTS_DATA`
// must be defined by the build.
const QString kData = QStringLiteral(CONTACTS_DATA "/");

// Writes `bytes` to `name` inside the temporary folder and returns the full path. A failed open or
// a short write ends the whole test process through `qFatal`, because every later check would be
// meaningless.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads a fixture file whole; a missing fixture aborts the run through `qFatal` rather than giving
// empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// The nine values of an entry, in a fixed order, for comparing whole entries.
QStringList fieldsOf(const AddressBookEntry &e)
{
    // The order here must match the parameter order of `entry`, since the two lists are compared
    // element by element.
    return {QString::number(e.objectType),
            e.displayName,
            e.email,
            e.street,
            e.postalCode,
            e.locality,
            e.homeStreet,
            e.homePostalCode,
            e.homeCity,
            e.homePage};
}

// Builds the expected side of a comparison in `fieldsOf` order. The type goes in as decimal text,
// and fields left out default to empty strings, so a row only spells out what it expects to be
// filled.
QStringList entry(int type, const QString &name, const QString &mail, const QString &street = {},
                  const QString &code = {}, const QString &city = {},
                  const QString &homeStreet = {}, const QString &homeCode = {},
                  const QString &homeCity = {}, const QString &homePage = {})
{
    return {QString::number(type),
            name,
            mail,
            street,
            code,
            city,
            homeStreet,
            homeCode,
            homeCity,
            homePage};
}

// Wraps properties as a `MemoryOutlook` item whose class defaults to a contact; pass
// `OutlookDistListClass` to make a distribution list.
MemoryOutlook::Item contact(const QHash<OutlookProperty, QString> &props,
                            int itemClass = OutlookContactClass)
{
    return MemoryOutlook::Item{itemClass, props};
}

} // namespace

// Each slot covers one reader: vCard, `.contact`, property table, memory Outlook, PST. No slot
// depends on state left by another.
class ContactReadersTest : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ vCard

    void vcardFilesOfOtherPrograms_data()
    {
        // `file` is relative to `kData`; `count` is how many entries the whole file must yield,
        // and `index` picks the one compared with `expected`.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");

        // The business address is folded over continuation lines in the file and must come back
        // unfolded into street, postal code and city.
        QTest::newRow("3.0, folded ADR, preferred mail, URL")
            << "vcard1.vcf" << 1 << 0
            << entry(6, "Frank Dawson", "Frank_Dawson@Lotus.com", "6544 Battleford Drive",
                     "27613-3502", "Raleigh", {}, {}, {}, "http://home.earthlink.net/~fdawson");
        // A preferred address marked with `TYPE=PREF` wins even though a plain address comes
        // first.
        QTest::newRow("TYPE=PREF before a plain address")
            << "vcard6.vcf" << 1 << 0 << entry(6, "Test User", "email1@abc.de");
        QTest::newRow("2.1 in lower case, bare INTERNET type")
            << "vcard3.vcf" << 1 << 0 << entry(6, "ian geiser", "geiseri@yahoo.com");
        // With an empty FN the organisation's name becomes the display name, and the URL lands in
        // the home page field.
        QTest::newRow("FN without value: the organisation names it")
            << "vcard4.vcf" << 1 << 0
            << entry(6, "Ximian, Inc.", "hello@ximian.com", {}, {}, {}, {}, {}, {},
                     "www.ximian.com/");
        // `vcard10.vcf` holds five cards. Here a quoted-printable UTF-8 street is split by a soft
        // line break and must be joined before decoding, so "ß" survives.
        QTest::newRow("2.1 QUOTED-PRINTABLE UTF-8 street over two lines")
            << "vcard10.vcf" << 5 << 0
            << entry(6, "Bike Shop", "",
                     QString::fromUtf8("DDDDDDDDDDDDDDD-Staße 2, 00000 DDDDDDDDDD"));
        // After the soft-broken home address, the following URL line must be read as its own
        // property, not swallowed into the address.
        QTest::newRow("soft line break, then the URL is read whole")
            << "vcard10.vcf" << 5 << 1
            << entry(6, "Field after Address broken", "", {}, {}, {},
                     QString::fromUtf8("AAAAAAA-AäAAAAA 11"), "00000", "Urt",
                     "http://some-webseite.com");
        QTest::newRow("FN with title")
            << "vcard10.vcf" << 5 << 3 << entry(6, "Dr. med. Surname Name", "");
        // Properties carrying a group prefix such as `item1.` must still be recognised as address
        // properties.
        QTest::newRow("Apple's item1. group prefix")
            << "vcardwithitemasapplesupport.vcf" << 1 << 0
            << entry(6, "Name of Broken Card", "", "STREET", "ZIP", "CITY");
    }
    // `ReadVCardFile` returns `false` on failure and fills `error`; `QVERIFY2` prints that text,
    // so a refused fixture shows why.
    void vcardFilesOfOtherPrograms()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QList<AddressBookEntry> entries;
        QString error;
        QVERIFY2(ReadVCardFile(kData + file, &entries, &error), qPrintable(error));
        QCOMPARE(entries.size(), count);
        QCOMPARE(fieldsOf(entries.at(index)), expected);
    }

    // Every row is one card given as raw bytes and must yield exactly one entry; type 8 marks the
    // group rows, 6 the others.
    void vcardRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        // vCard 4.0 `KIND:group` turns the card into type 8, even with a `MEMBER` line present.
        QTest::newRow("4.0 group")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Verein\r\n"
                          "MEMBER:urn:uuid:1\r\nEND:VCARD\r\n")
            << entry(8, "Verein", "");
        // The Apple-specific kind property has the same effect on a 3.0 card.
        QTest::newRow("Apple group")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Team\nX-ADDRESSBOOKSERVER-KIND:group\n"
                          "END:VCARD\n")
            << entry(8, "Team", "");
        // The soft break `=\r\n` joins "M=FC" and "ller", and with `CHARSET=ISO-8859-1` each `=FC`
        // decodes to "ü", giving "Müller".
        QTest::newRow("2.1 Latin-1 QUOTED-PRINTABLE")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-"
                          "PRINTABLE:J=FCrgen M=FC=\r\nller\r\nEND:VCARD\r\n")
            << entry(6, QString::fromUtf8("Jürgen Müller"), "");
        // With no charset, the raw bytes `0xDF` and `0xF6` are read as Windows-1252 "ß" and "ö". N
        // is family;given, so the display name puts the given name first: "Björn Weiß".
        QTest::newRow("2.1 without charset in Windows-1252")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Wei\xdf;Bj\xf6rn\r\nEND:VCARD\r\n")
            << entry(6, QString::fromUtf8("Björn Weiß"), "");
        // `\,` becomes a comma and `\n` inside the street becomes ", ". ADR fields are
        // box;extended;street;locality;region;code;country, so "Köln" is the city and "50667" the
        // code.
        QTest::newRow("escapes and a home address with a line break")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Meier\\, Anna\nADR;TYPE=home:;;Hauptstr. "
                          "1\\nHinterhaus;K\xc3\xb6ln;;50667;\nEND:VCARD\n")
            << entry(6, "Meier, Anna", "", {}, {}, {}, "Hauptstr. 1, Hinterhaus", "50667",
                     QString::fromUtf8("Köln"));
        // An explicit `PREF=1` on the second address outranks a typed address that comes first.
        QTest::newRow("4.0 PREF=1 on the second address")
            << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:X\nEMAIL;TYPE=work:a@x.de\n"
                          "EMAIL;PREF=1:b@x.de\nEND:VCARD\n")
            << entry(6, "X", "b@x.de");
        // An ADR without TYPE fills the business fields, not the home ones.
        QTest::newRow("an address without kind counts as business")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:X\nADR:;;Ring 2;Bonn;;53111;\nEND:VCARD\n")
            << entry(6, "X", "", "Ring 2", "53111", "Bonn");
        // The UTF-8 byte order mark is skipped, and a bare CR counts as a line end, so the card is
        // still parsed.
        QTest::newRow("lines ending in CR alone, UTF-8 BOM")
            << QByteArray("\xef\xbb\xbf"
                          "BEGIN:VCARD\rVERSION:3.0\rFN:Zo\xc3\xab\rEMAIL:z@x.de\r"
                          "END:VCARD\r")
            << entry(6, QString::fromUtf8("Zoë"), "z@x.de");
        // The inner BEGIN/END pair is consumed as part of the outer card, so only "Chef" becomes
        // an entry; a missing VERSION line is accepted.
        QTest::newRow("nested agent card is not an entry")
            << QByteArray("BEGIN:VCARD\nFN:Chef\nBEGIN:VCARD\nFN:Agent\nEND:VCARD\nEND:VCARD\n")
            << entry(6, "Chef", "");
    }
    // `QBuffer` reads `bytes` in place and must be opened before `ReadVCards` reads from it.
    void vcardRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QList<AddressBookEntry> entries;
        QString error;
        QVERIFY2(ReadVCards(buffer, "x.vcf", &entries, &error), qPrintable(error));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(fieldsOf(entries.first()), expected);
    }

    // The stream is little-endian UTF-16 with a byte order mark, which the reader must detect so
    // that "ö" in the name round-trips.
    void vcardUtf16()
    {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QByteArray bytes = utf16.encode(QString::fromUtf8(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jörg\r\nEMAIL:j@x.de\r\nEND:VCARD\r\n"));
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QList<AddressBookEntry> entries;
        QString error;
        QVERIFY2(ReadVCards(buffer, "x.vcf", &entries, &error), qPrintable(error));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().displayName, QString::fromUtf8("Jörg"));
    }

    // `says` is a substring the error must contain: either the general refusal text or a line
    // reference.
    void vcardRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");

        QTest::newRow("empty") << QByteArray() << "keine vCard-Datei";
        QTest::newRow("plain text") << QByteArray("Name;Ort\nMeier;Bonn\n") << "keine vCard-Datei";
        // The explicit length 15 keeps the two NUL bytes and `0x01` after the 12-character first
        // line, which a C-string constructor would cut off.
        QTest::newRow("binary") << QByteArray("BEGIN:VCARD\n\0\0\x01", 15) << "keine vCard-Datei";
        // A PST data file is binary input that must be refused rather than half-parsed.
        QTest::newRow("an Outlook data file")
            << readAll(kData + "dist-list.pst") << "keine vCard-Datei";
        QTest::newRow("truncated in the second card")
            << QByteArray("BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEMAIL:b@x")
            << "Zeile 4";
        // An END before any BEGIN refuses the whole file, even though a complete card follows.
        QTest::newRow("END without BEGIN")
            << QByteArray("END:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD\n") << "keine vCard-Datei";
    }
    // Refusal goes through a real file, so the file name in the error can be checked.
    void vcardRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = write(dir, "Adressen.vcf", bytes);
        // `entries` starts with one entry, so the `isEmpty` check proves a refused read clears the
        // list instead of just not appending.
        QList<AddressBookEntry> entries{AddressBookEntry{}};
        QString error;
        QVERIFY(!ReadVCardFile(path, &entries, &error));
        QVERIFY(entries.isEmpty());
        QVERIFY2(error.contains(says), qPrintable(error));
        QVERIFY2(error.contains("Adressen.vcf"), qPrintable(error));
    }

    // ------------------------------------------------------------ .contact files

    void contactElement_data()
    {
        // Each row is XML text and the value expected for the `c:Address` element, with the empty
        // string meaning not found.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // The value is returned exactly as written between the tags, surrounding spaces included.
        QTest::newRow("untrimmed value") << "<x>\n  <c:Address> a@x.de </c:Address>\n"
                                         << " a@x.de ";
        // Only the first line holding both tags counts; later elements are ignored.
        QTest::newRow("first line with both tags wins")
            << "<c:Address>a@x.de</c:Address>\n<c:Address>b@x.de</c:Address>"
            << "a@x.de";
        // Opening and closing tag must be on the same line, so a value split across lines is not
        // found.
        QTest::newRow("an element over two lines is not found")
            << "<c:Address>a@x.de\n</c:Address>\n"
            << "";
        QTest::newRow("entities arrive as characters")
            << "<c:Address>m&amp;m&#64;x.de &lt;&#x263A;&gt;</c:Address>"
            << QString::fromUtf8("m&m@x.de <☺>");
        // Numeric references to LF, CR and a lone surrogate are left undecoded, character for
        // character.
        QTest::newRow("references to controls and surrogates stay as written")
            << "<c:Address>a&#x0A;b&#13;c&#xD800;d</c:Address>"
            << "a&#x0A;b&#13;c&#xD800;d";
        QTest::newRow("no element") << "<c:Other>a</c:Other>"
                                    << "";
    }
    // `ContactElementValue` takes the whole text and the qualified tag name.
    void contactElement()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ContactElementValue(text, "c:Address"), expected);
    }

    // Names come back without the extension, and the extension matches case-insensitively
    // ("Bernd.CONTACT"). A directory named like a contact file, `.bak` copies and other extensions
    // are not listed. The list is sorted here because the order of `ListContactFiles` is not part
    // of the check.
    void contactFilesListed()
    {
        QTemporaryDir dir;
        for (const char *name : {"Anna.contact", "Bernd.CONTACT", "Administrator.contact",
                                 "administrator.contact", "notiz.txt", "x.contact.bak"})
            write(dir, name, "<c:contact/>");
        QVERIFY(QDir(dir.path()).mkdir("Ordner.contact"));
        QStringList listed = ListContactFiles(dir.path());
        listed.sort();
        QCOMPARE(listed, (QStringList{"Anna", "Bernd", "administrator"}));
        // A folder that does not exist gives an empty list, not an error.
        QVERIFY(ListContactFiles(dir.filePath("fehlt")).isEmpty());
    }

    // The same XML in three encodings: UTF-8, Latin-1 found only from the XML declaration, and
    // UTF-16LE found from its byte order mark.
    void contactFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString name = QString::fromUtf8("José Müller-Groß");
        const QString xml = "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<c:contact>\r\n"
                            "<c:FormattedName>" +
                            name + "</c:FormattedName>\r\n</c:contact>\r\n";
        QTest::newRow("UTF-8") << xml.arg("UTF-8").toUtf8();
        QTest::newRow("declared ISO-8859-1") << xml.arg("ISO-8859-1").toLatin1();
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with BOM") << QByteArray(utf16.encode(xml.arg("UTF-16")));
    }
    // `ReadContactFileText` decodes the bytes to text, and `ReadWindowsContact` with `false` takes
    // the formatted name from it.
    void contactFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QString text, error;
        QVERIFY(ReadContactFileText(write(dir, "a.contact", bytes), &text, &error));
        QCOMPARE(ReadWindowsContact(text, false).name, QString::fromUtf8("José Müller-Groß"));
    }

    // `false` takes the formatted-name element; `true` composes the name from its parts, and both
    // give the same result for the fixture.
    void contactFileOfSchema()
    {
        QString text, error;
        QVERIFY2(ReadContactFileText(kData + "wm/Jose.contact", &text, &error), qPrintable(error));
        const WindowsContact formatted = ReadWindowsContact(text, false);
        QCOMPARE(formatted.name, QString::fromUtf8("José Müller-Groß"));
        QCOMPARE(formatted.mail, QStringLiteral("jose.mueller@example.de"));
        QCOMPARE(ReadWindowsContact(text, true).name, QString::fromUtf8("José Müller-Groß"));
        // Only a family name: the blank stays in front, as Windows Live Mail's rule has it.
        QCOMPARE(ReadWindowsContact("<c:FamilyName>Meier</c:FamilyName>", true).name,
                 QStringLiteral(" Meier"));
        // A missing file fails and its name appears in the error.
        QVERIFY(!ReadContactFileText(kData + "wm/fehlt.contact", &text, &error));
        QVERIFY(error.contains("fehlt.contact"));
    }

    // ------------------------------------------------------------ Outlook

    void propertyEntries()
    {
        // The table has 44 entries. Entry 0 is the "do not import" choice and maps to no property,
        // and two entry texts can map to the same property.
        const QStringList &e = OutlookPropertyEntries();
        QCOMPARE(e.size(), 44);
        QCOMPARE(e.first(), QStringLiteral("Nicht importieren"));
        QCOMPARE(e.at(30), QStringLiteral("Ort"));
        QCOMPARE(e.at(43), QStringLiteral("Telefon Assistent"));
        QCOMPARE(OutlookPropertyOfEntry("Ort"), OutlookProperty::OfficeLocation);
        QCOMPARE(OutlookPropertyOfEntry(QString::fromUtf8("Büro")),
                 OutlookProperty::OfficeLocation);
        QCOMPARE(OutlookPropertyOfEntry("Land/Region"), OutlookProperty::HomeAddressCountry);
        QVERIFY(!OutlookPropertyOfEntry("Nicht importieren"));
        QVERIFY(!OutlookPropertyOfEntry("Irgendwas"));
    }

    // Five items, of which only three become rows: the distribution list is skipped, and so is the
    // contact with no mail address. Rows keep the item order.
    void outlookRows()
    {
        using P = OutlookProperty;
        MemoryOutlook outlook;
        outlook.contacts->items = {
            contact({{P::Email2Address, " zweite@x.de "},
                     {P::FirstName, "Bea"},
                     {P::LastName, "Berg"},
                     {P::OfficeLocation, "Raum 4"},
                     {P::HomeAddressCity, "Bonn"}}),
            contact({{P::Email1Address, "anna@x.de"}, {P::FirstName, "Anna"}}),
            contact({{P::FirstName, "Ohne"}, {P::LastName, "Mail"}}),
            contact({{P::Email1Address, "liste@x.de"}}, OutlookDistListClass),
            contact({{P::Email3Address, "drei@x.de"}, {P::LastName, "Nur"}}),
        };
        // `GetDefaultFolder` hands ownership of the folder to the caller.
        const std::unique_ptr<OutlookFolder> folder = outlook.GetDefaultFolder(10);
        // `values` follows the order of the requested entries. An entry giving no value, here
        // "Symbol" and the unknown "Quatsch", still holds its column as an empty string.
        const QList<OutlookRow> rows =
            ReadOutlookContacts(*folder, {"Ort", "Vorname", "Symbol", "Quatsch"});
        QCOMPARE(rows.size(), 3);
        // The name is first and last name joined by a blank, or whichever one exists.
        QCOMPARE(rows.at(0).name, QStringLiteral("Bea Berg"));
        // When `Email1Address` is empty, the second address is used, trimmed of its surrounding
        // spaces.
        QCOMPARE(rows.at(0).address, QStringLiteral("zweite@x.de"));
        QCOMPARE(rows.at(0).values, (QStringList{"Raum 4", "Bea", "", ""}));
        QCOMPARE(rows.at(1).name, QStringLiteral("Anna"));
        // With only a third address and a last name, the row still appears, named by the last name
        // alone.
        QCOMPARE(rows.at(2).name, QStringLiteral("Nur"));
        QCOMPARE(rows.at(2).address, QStringLiteral("drei@x.de"));
    }

    // `dist-list.pst` holds a folder named "Contacts", reached with 10, with one contact and one
    // distribution list and no subfolders.
    void pstDataFile()
    {
        PstOutlook pst(kData + "dist-list.pst");
        const std::unique_ptr<OutlookFolder> contacts = pst.GetDefaultFolder(10);
        QVERIFY(contacts);
        QCOMPARE(contacts->Name(), QStringLiteral("Contacts"));
        QCOMPARE(contacts->FolderCount(), 0);
        QCOMPARE(contacts->ItemCount(), 2);
        QList<int> classes;
        // Items are indexed from 1 up to and including `ItemCount`.
        for (int i = 1; i <= contacts->ItemCount(); ++i)
            classes << contacts->Item(i)->Class();
        // Sorted so the check does not depend on the order in which the file stores its items.
        std::sort(classes.begin(), classes.end());
        QCOMPARE(classes, (QList<int>{OutlookContactClass, OutlookDistListClass}));

        const QList<OutlookRow> rows =
            ReadOutlookContacts(*contacts, {"Name", "Vorname", "Nachname", "Anrede"});
        QCOMPARE(rows.size(), 1); // the distribution list is no contact
        QCOMPARE(rows.first().name, QStringLiteral("contact 1"));
        QCOMPARE(rows.first().address, QStringLiteral("contact1@rjohnson.id.au"));
        // FullName is the display name, not libpst's "file as" text "1, contact name".
        QCOMPARE(rows.first().values, (QStringList{"contact name 1", "contact", "1", ""}));
        QVERIFY(!pst.GetDefaultFolder(6)); // only the contacts folder is asked for
    }

    // `test_ansi.pst` opens, but has no folder for 10, so the result is null.
    void pstWithoutContacts()
    {
        PstOutlook pst(kData + "test_ansi.pst");
        QVERIFY(!pst.GetDefaultFolder(10));
    }

    // Every row must make the `PstOutlook` constructor throw.
    void pstRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray pst = readAll(kData + "dist-list.pst");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a vCard") << readAll(kData + "vcard1.vcf");
        // 300000 zero bytes: large enough to pass any size check, with no valid header.
        QTest::newRow("zeros") << QByteArray(300000, '\0');
        // The real header with the rest of the file cut off after 1000 bytes.
        QTest::newRow("header only") << pst.left(1000);
        QTest::newRow("truncated to a third") << pst.left(pst.size() / 3);
    }
    // Reaching `QFAIL` means the constructor accepted the bytes. The thrown error must name the
    // file and give the general refusal text.
    void pstRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = write(dir, "Outlook.pst", bytes);
        try {
            PstOutlook pst(path);
            QFAIL("a file that is no data file opened");
        } catch (const OutlookError &e) {
            QVERIFY2(e.message().contains("Outlook.pst"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("keine Outlook-Datendatei"), qPrintable(e.message()));
        }
    }

    // Damage inside a data file that still opens: reading gives rows or an
    // OutlookError, and the process goes on.
    void pstDamagedInside_data()
    {
        // Five offsets times two fill bytes give ten rows, named by the hex offset and the fill
        // value, such as "4400 0" or "10000 255".
        QTest::addColumn<int>("from");
        QTest::addColumn<char>("fill");
        for (int from : {0x4400, 0x10000, 0x20000, 0x30000, 0x3E000})
            for (char fill : {'\0', '\xff'})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(from, 0, 16).arg(int(uchar(fill)))))
                    << from << fill;
    }
    // Overwrites 0x2000 (8192) bytes at `from` with `fill`; `replace` keeps the file length
    // unchanged.
    void pstDamagedInside()
    {
        QFETCH(int, from);
        QFETCH(char, fill);
        QByteArray bytes = readAll(kData + "dist-list.pst");
        bytes.replace(from, 0x2000, QByteArray(0x2000, fill));
        QTemporaryDir dir;
        const QString path = write(dir, "Outlook.pst", bytes);
        try {
            PstOutlook pst(path);
            // The intact file yields one contact, so damage may lose it but must never invent more
            // rows. A thrown `OutlookError` must still name the file; any other exception or a
            // crash fails the test.
            if (std::unique_ptr<OutlookFolder> f = pst.GetDefaultFolder(10))
                QVERIFY(ReadOutlookContacts(*f, {"Name", "Firma"}).size() <= 1);
        } catch (const OutlookError &e) {
            QVERIFY(e.message().contains("Outlook.pst"));
        }
    }
};

// Creates a `QCoreApplication`, not a GUI application, and runs every slot of the class.
QTEST_GUILESS_MAIN(ContactReadersTest)
#include "tst_contactreaders.moc"
