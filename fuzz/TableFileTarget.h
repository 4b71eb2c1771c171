#pragma once

#include "FuzzSupport.h"

#include "import/TableFileReader.h"

#include <QStringList>

#include <initializer_list>

// A table file written to the scratch folder, its memo file beside it when
// the input holds one after the marker, then read through TableFileReader.
// Either the file is refused or damaged (TableFileError), or every record
// holds one value per field and there are no more than the count said.

namespace fuzz {

inline constexpr QByteArrayView MemoMarker("LORVANEMEMO");

inline void readTableFile(const uint8_t *data, size_t size, const QString &tableName,
                          std::initializer_list<const char *> memoExtensions)
{
    const QByteArrayView all = bytesOf(data, size);
    const qsizetype split = QByteArray::fromRawData(all.data(), all.size()).indexOf(MemoMarker);
    const QByteArrayView table = split < 0 ? all : all.first(split);
    const QString path = writeScratch(tableName, table);
    const QString base = tableName.section(QLatin1Char('.'), 0, 0);
    for (const char *ext : memoExtensions) {
        const QString memo = base + QLatin1Char('.') + QLatin1String(ext);
        if (split < 0)
            QFile::remove(scratchFolder() + memo);
        else
            writeScratch(memo, all.sliced(split + MemoMarker.size()));
    }
    try {
        const std::unique_ptr<TableFileReader> reader = TableFileReader::open(path);
        const QStringList names = reader->fieldNames();
        const qint64 count = reader->recordCount();
        FUZZ_CHECK(count >= 0, path);
        QStringList values;
        qint64 records = 0;
        while (records < 20000 && reader->next(values)) {
            ++records;
            FUZZ_CHECK(
                values.size() == names.size(),
                QStringLiteral("%1 values for %2 fields").arg(values.size()).arg(names.size()));
        }
        FUZZ_CHECK(records <= count, QStringLiteral("%1 records of %2").arg(records).arg(count));
    } catch (const TableFileError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), path);
    }
}

} // namespace fuzz
