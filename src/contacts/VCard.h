#pragma once

#include <QList>
#include <QString>

class QIODevice;

// The address book on Linux: a vCard file (versions 2.1, 3.0 and 4.0, as
// Outlook Express, Thunderbird, Evolution, Apple and Google export them),
// read by this program's own parser into the entries of the address book
// import.

// Object types of the address book: a contact or a group.
inline constexpr int AddressBookContact = 6;
inline constexpr int AddressBookGroup = 8;

// One entry with the nine properties the import reads, named after the
// address book's properties: display name (FN), e-mail (the preferred
// EMAIL, else the first), business address (ADR;WORK: STREET_ADDRESS,
// POSTAL_CODE, LOCALITY) and home address (ADR;HOME). A line break inside a
// value becomes ", ", since the table's fields hold one line.
struct AddressBookEntry
{
    int objectType = AddressBookContact;
    QString displayName;
    QString email;
    QString homePage;
    QString street;
    QString postalCode;
    QString locality;
    QString homeStreet;
    QString homePostalCode;
    QString homeCity;
};

// Reads every entry of a vCard file. Lines are unfolded (a line beginning
// with a blank or tab continues the one before; a QUOTED-PRINTABLE value
// ending in "=" continues on the next line), values decoded from
// QUOTED-PRINTABLE and BASE64-free text in their CHARSET (without one:
// UTF-8 when valid, else Windows-1252), group prefixes ("item1.") ignored
// and "\,", "\;", "\n" and "\\" unescaped. A file that holds no vCard, or
// whose last card does not end, is refused: false with a German message
// naming the file, and no entries.
bool ReadVCardFile(const QString &path, QList<AddressBookEntry> *entries, QString *error);
bool ReadVCards(QIODevice &device, const QString &displayPath, QList<AddressBookEntry> *entries,
                QString *error);
