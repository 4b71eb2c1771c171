// The companion files of a table: filter presets (".fil"), combo lists
// (".cb") and the grid layout file. A layout that is read can be written
// and read back the same.

#include "FuzzSupport.h"

#include "catalogue/Companion.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"
#include "util/Words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SplitLines(FromCp1252(bytes));

    const QStringList captions = PresetCaptions(lines);
    FUZZ_CHECK(captions.size() == qMax<qsizetype>(lines.size() - 1, 0), lines.join(u'\n'));
    for (int entry = -1; entry <= captions.size(); ++entry)
        (void)PresetExpression(lines, entry);

    QStringList names{QString(), QStringLiteral("Name")};
    for (const QString &line : lines)
        names << FieldAt(line, 1);
    names.removeDuplicates();
    for (const QString &name : names) {
        const QStringList entries = ComboEntries(lines, name);
        for (const QString &e : entries)
            FUZZ_CHECK(!e.isEmpty(), name);
        if (!entries.isEmpty())
            FUZZ_CHECK(HasComboList(lines, name), name);
    }

    const QString layout = fuzz::writeScratch(QStringLiteral("Adressen.grd"), bytes);
    QList<GridColumn> columns;
    // A layout of no columns is written as the header alone, which reads as
    // no layout; the grid shows its default columns either way.
    if (ReadGridLayout(layout, &columns) && !columns.isEmpty()) {
        const QString again = fuzz::scratchFolder() + QStringLiteral("again.grd");
        FUZZ_CHECK(WriteGridLayout(again, columns), again);
        QList<GridColumn> reread;
        FUZZ_CHECK(ReadGridLayout(again, &reread), again);
        FUZZ_CHECK(reread == columns, again);
    }
    return 0;
}
