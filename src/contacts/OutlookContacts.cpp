/*
 * Maps the fixed list of property-box entry texts to contact properties and reads a folder's
 * contact items into preview rows. entries() holds the 44 text/property pairs in box order.
 * OutlookPropertyEntries exposes their texts as a cached QStringList with matching indexes, so
 * OutlookPropertyOfEntry can turn a chosen text back into its property by position.
 * ReadOutlookContacts resolves the column texts once, then walks the folder's items by 1-based
 * index. It skips non-contacts and contacts without any e-mail address, and builds one OutlookRow
 * per kept item, with one value per column.
 */
#include "contacts/OutlookContacts.h"

#include <array>

namespace {

// One box entry: the text shown in every property box and the property it reads, with no property
// for the entry that imports nothing.
struct Entry
{
    const char *text;
    std::optional<OutlookProperty> property;
};

using P = OutlookProperty;

// A function-local static built on first call, so the text list and the lookup share one order;
// the position in this array is the entry's index in every property box.
const std::array<Entry, 44> &entries()
{
    // Several entries read the same property ("Ort" the office location,
    // like "Büro"): that is what the entry has always meant to its users.
    static const std::array<Entry, 44> list{{
        {"Nicht importieren", std::nullopt},
        {"Abteilung", P::Department},
        {"Adresse geschäftlich", P::BusinessAddress},
        {"Adresse geschäftlich: Land", P::BusinessAddressCountry},
        {"Adresse geschäftlich: Ort", P::BusinessAddressCity},
        {"Adresse geschäftlich: PLZ", P::BusinessAddressPostalCode},
        {"Adresse geschäftlich: Postfach", P::BusinessAddressPostOfficeBox},
        {"Adresse geschäftlich: Region", P::BusinessAddressState},
        {"Adresse geschäftlich: Straße", P::BusinessAddressStreet},
        {"Adresse privat", P::HomeAddress},
        {"Adresse privat: Land", P::HomeAddressCountry},
        {"Adresse privat: Ort", P::HomeAddressCity},
        {"Adresse privat: PLZ", P::HomeAddressPostalCode},
        {"Adresse privat: Postfach", P::HomeAddressPostOfficeBox},
        {"Adresse privat: Region", P::HomeAddressState},
        {"Adresse privat: Straße", P::HomeAddressStreet},
        {"Anrede", P::Title},
        {"Beruf", P::Profession},
        {"Büro", P::OfficeLocation},
        {"Fax geschäftlich", P::BusinessFaxNumber},
        {"Fax privat", P::HomeFaxNumber},
        {"Firma", P::CompanyName},
        {"Haupttelefon", P::PrimaryTelephoneNumber},
        {"Vorname", P::FirstName},
        {"Land/Region", P::HomeAddressCountry},
        {"Mobiltelefon", P::MobileTelephoneNumber},
        {"Nachname", P::LastName},
        {"Name", P::FullName},
        {"Name Assistent", P::AssistantName},
        {"HeimtatOrt", P::HomeAddressCity},
        {"Ort", P::OfficeLocation},
        {"PLZ", P::HomeAddressPostalCode},
        {"Position", P::JobTitle},
        {"Postanschrift", P::MailingAddress},
        {"Postfach", P::HomeAddressPostOfficeBox},
        {"Region", P::HomeAddressState},
        {"Spitzname", P::NickName},
        {"Sprache", P::Language},
        {"Startseite geschäftlich", P::BusinessHomePage},
        {"Startseite privat", P::PersonalHomePage},
        {"Straße", P::HomeAddressStreet},
        {"Symbol", P::FormDescriptionIcon},
        {"Tel. für Rückmeldung", P::CallbackTelephoneNumber},
        {"Telefon Assistent", P::AssistantTelephoneNumber},
    }};
    return list;
}

} // namespace

const QStringList &OutlookPropertyEntries()
{
    // Built once from the UTF-8 literals, so texts with umlauts such as "Büro" come out as written
    // and compare equal to the box texts the form passes back.
    static const QStringList texts = [] {
        QStringList out;
        for (const Entry &e : entries())
            out << QString::fromUtf8(e.text);
        return out;
    }();
    return texts;
}

std::optional<OutlookProperty> OutlookPropertyOfEntry(const QString &entry)
{
    // Looks the text up by position, and indexOf returns the first match. E.g. "Abteilung" is at 1
    // and yields Department, "Nicht importieren" at 0 yields no property, and an unknown text
    // gives -1 and no property.
    const qsizetype i = OutlookPropertyEntries().indexOf(entry);
    if (i < 0)
        return std::nullopt;
    return entries()[size_t(i)].property;
}

QStringList OutlookSubfolderNames(OutlookFolder &folder)
{
    QStringList names;
    // Indexes run 1 to count as in the folder interface; a subfolder that comes back null is left
    // out, so the list can be shorter than count.
    const int count = folder.FolderCount();
    for (int i = 1; i <= count; ++i)
        if (std::unique_ptr<OutlookFolder> sub = folder.Folder(i))
            names << sub->Name();
    return names;
}

QList<OutlookRow> ReadOutlookContacts(OutlookFolder &folder, const QStringList &columns,
                                      const std::function<void(int, int)> &progress)
{
    // Resolved once so each item needs no text lookup; a text that is no entry gives an empty
    // value in its column rather than dropping it, which keeps values aligned with columns.
    QList<std::optional<OutlookProperty>> properties;
    for (const QString &c : columns)
        properties << OutlookPropertyOfEntry(c);

    QList<OutlookRow> rows;
    const int count = folder.ItemCount();
    for (int i = 1; i <= count; ++i) {
        // Reports on every 200th item and on the last, e.g. for 450 items at 200, 400 and 450; a
        // folder with no items reports nothing.
        if (progress && (i % 200 == 0 || i == count))
            progress(i, count);
        const std::unique_ptr<OutlookItem> item = folder.Item(i);
        // Unreadable items and every class other than contact are skipped, but they still count
        // toward the progress numbers.
        if (!item || item->Class() != OutlookContactClass)
            continue;
        QString address;
        // Takes the first address that is non-empty after trimming, e.g. Email2 when Email1 is
        // blank.
        for (OutlookProperty p : {P::Email1Address, P::Email2Address, P::Email3Address}) {
            address = item->property(p).trimmed();
            if (!address.isEmpty())
                break;
        }
        // Contacts without any address are not shown, since the address is required by the import.
        if (address.isEmpty())
            continue;
        OutlookRow row;
        row.address = address;
        // Joined with a space, then trimmed, so a contact with only a last name gets no leading
        // space and one with neither name gets an empty name.
        row.name = (item->property(P::FirstName) + QLatin1Char(' ') + item->property(P::LastName))
                       .trimmed();
        for (const std::optional<OutlookProperty> &p : properties)
            row.values << (p ? item->property(*p).trimmed() : QString());
        rows << row;
    }
    return rows;
}
