// The column mapping file (".imp"): the box texts for the fields and the
// column numbers they give; what is written is read back the same.

#include "FuzzSupport.h"

#include "import/ColumnMapping.h"
#include "import/DelimitedImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const int fieldCount = data[0] % 40;
    const QString dataFolder = fuzz::scratchFolder();
    fuzz::writeScratch(QStringLiteral("adressen.IMP"), fuzz::bytesOf(data + 1, size - 1));
    const QString path = ColumnMappingPath(dataFolder, QStringLiteral("Adressen.dsc"));
    FUZZ_CHECK(path.endsWith(QLatin1String("adressen.IMP")), path);
    QStringList texts;
    FUZZ_CHECK(ReadColumnMapping(path, fieldCount, &texts), path);
    FUZZ_CHECK(texts.size() == fieldCount, path);
    for (const QString &t : texts) {
        const int n = ColumnNumber(t);
        FUZZ_CHECK(IsWholeNumber(t) || n == 0, t);
        (void)n;
    }
    // Saved and read again, the boxes show the same texts.
    const QString again = dataFolder + QStringLiteral("again.imp");
    QStringList clean;
    for (const QString &t : texts)
        clean << (t.contains(u'\r') || t.contains(u'\n') ? QStringLiteral("0") : t);
    FUZZ_CHECK(WriteColumnMapping(again, clean, QStringLiteral(";")), again);
    QStringList reread;
    FUZZ_CHECK(ReadColumnMapping(again, fieldCount, &reread), again);
    FUZZ_CHECK(reread == clean, again);
    return 0;
}
