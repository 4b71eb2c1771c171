// The vCard reader over a memory buffer: a file is either refused with a
// message and no entries, or gives entries whose values hold one line each.

#include "FuzzSupport.h"

#include "contacts/VCard.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<AddressBookEntry> entries;
    QString error;
    if (!ReadVCards(buffer, QStringLiteral("kontakte.vcf"), &entries, &error)) {
        FUZZ_CHECK(!error.isEmpty() && entries.isEmpty(), error);
        return 0;
    }
    for (const AddressBookEntry &e : entries) {
        FUZZ_CHECK(e.objectType == AddressBookContact || e.objectType == AddressBookGroup,
                   e.displayName);
        for (const QString *v : {&e.displayName, &e.email, &e.homePage, &e.street, &e.postalCode,
                                 &e.locality, &e.homeStreet, &e.homePostalCode, &e.homeCity})
            FUZZ_CHECK(!v->contains(u'\n') && !v->contains(u'\r'), *v);
    }
    return 0;
}
