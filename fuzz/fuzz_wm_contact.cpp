// A Windows Mail ".contact" file: its text in the encoding it names, and the
// few elements the import takes from it by scanning lines.

#include "FuzzSupport.h"

#include "contacts/WindowsContacts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    const QString path =
        fuzz::writeScratch(QStringLiteral("Max Muster.contact"), fuzz::bytesOf(data, size));
    QString text, error;
    if (!ReadContactFileText(path, &text, &error)) {
        FUZZ_CHECK(!error.isEmpty(), path);
        return 0;
    }
    for (const bool live : {false, true}) {
        const WindowsContact c = ReadWindowsContact(text, live);
        FUZZ_CHECK(!c.mail.contains(u'\n') && !c.name.contains(u'\n'), c.name + c.mail);
    }
    for (const char *element : {"c:Address", "c:FormattedName", "c:GivenName", "c:FamilyName", "",
                                "c:", "<", "c:Address>"}) {
        const QString value = ContactElementValue(text, QString::fromLatin1(element));
        FUZZ_CHECK(!value.contains(u'\n'), value);
    }
    const QStringList listed = ListContactFiles(fuzz::scratchFolder());
    FUZZ_CHECK(listed.contains(QStringLiteral("Max Muster")), listed.join(u','));
    return 0;
}
