// Field definition files (".pro"): the column split of a definition line,
// the table definition built from the file, the fields the import offers.

#include "FuzzSupport.h"

#include "catalogue/Companion.h"
#include "catalogue/FieldDefinitions.h"
#include "import/DelimitedImport.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16384)
        return 0;
    const QStringList lines =
        SplitLines(FromCp1252(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    // Every line, a header included, goes through the column split; a size that parses must come
    // from a non-empty size column, and no column may keep the "|" separator.
    for (const QString &line : lines) {
        const FieldDefinitionLine d = FieldDefinitionLine::parse(line);
        int value = 0;
        if (d.size(&value))
            FUZZ_CHECK(!d.sizeText.isEmpty(), line);
        (void)d.required();
        (void)d.sortable();
        FUZZ_CHECK(!d.shownName().isEmpty() || d.name.isEmpty(), line);
        for (const QString *column :
             {&d.name, &d.typeName, &d.requiredText, &d.sizeText, &d.indexName, &d.indexFields,
              &d.primaryText, &d.sortableText, &d.displayName})
            FUZZ_CHECK(!column->contains(u'|'), line);
    }
    TableDefinition definition;
    QString error;
    if (BuildTableDefinition(lines, &definition, &error)) {
        // A built definition must have fewer fields than the file has lines; an empty file counts
        // as one line, so it must give no fields.
        FUZZ_CHECK(definition.fields.size() < qMax<qsizetype>(lines.size(), 1), error);
        for (const FieldDef &f : definition.fields)
            FUZZ_CHECK(!f.name.isEmpty(), f.name);
        for (const IndexDef &ix : definition.indexes)
            FUZZ_CHECK(!ix.name.isEmpty(), ix.name);
    } else {
        FUZZ_CHECK(!error.isEmpty(), lines.join(u'\n'));
    }
    const QList<ImportField> importable = ImportableFields(lines);
    // The import offers at most five fewer fields than there are lines, so a file of five lines or
    // fewer offers none.
    FUZZ_CHECK(importable.size() <= qMax<qsizetype>(lines.size() - 5, 0), lines.join(u'\n'));
    for (const ImportField &f : importable)
        FUZZ_CHECK(!f.shownName.isEmpty() || f.name.isEmpty(), f.name);
    (void)UsesDisplayNames(lines);
    return 0;
}
