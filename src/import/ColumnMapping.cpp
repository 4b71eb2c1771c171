/*
 * Finds, reads and writes a database's column mapping file through the line-file helpers, keeping
 * the delimiter as the file's last line.
 */
#include "import/ColumnMapping.h"

#include "util/LineFile.h"
#include "util/Paths.h"

#include <QFileInfo>

QString ColumnMappingPath(const QString &dataFolder, const QString &descriptorName)
{
    const QString base = descriptorName.section(QLatin1Char('.'), 0, 0);
    return FindFileNoCase(dataFolder, base + QStringLiteral(".imp"));
}

bool ReadColumnMapping(const QString &path, int fieldCount, QStringList *texts)
{
    texts->clear();
    bool ok = false;
    const QStringList lines = QFileInfo::exists(path) ? ReadLineFile(path, &ok) : QStringList();
    for (int k = 0; k < fieldCount; ++k)
        texts->append(ok && k < lines.size() - 1 ? lines.at(k) : QStringLiteral("0"));
    return ok;
}

bool WriteColumnMapping(const QString &path, const QStringList &texts, const QString &delimiter,
                        QString *error)
{
    QStringList lines = texts;
    lines.append(delimiter.trimmed());
    return WriteLineFile(path, lines, error);
}
