// Paradox tables (".db" through pxlib, memos from the ".mb" beside them).

#include "TableFileTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 262144)
        return 0;
    fuzz::readTableFile(data, size, QStringLiteral("fuzz.db"), {"mb"});
    return 0;
}
