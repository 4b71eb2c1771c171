// dBASE and FoxPro tables (".dbf" through shapelib, memos from the ".dbt" or
// ".fpt" beside them).

#include "TableFileTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 262144)
        return 0;
    fuzz::readTableFile(data, size, QStringLiteral("fuzz.dbf"), {"dbt", "fpt"});
    return 0;
}
