#pragma once

#include <QString>
#include <QStringList>

// The column mapping file of a database: "<descriptor base>.imp" in the
// Data folder, one line per importable field holding its column number box
// as typed, then the delimiter in force, trimmed (so a tab or a blank is an
// empty last line). Windows-1252, CR LF.

// descriptorName up to its first "." + ".imp" in dataFolder, matched
// without regard to letter case when such a file exists.
QString ColumnMappingPath(const QString &dataFolder, const QString &descriptorName);

// The box texts of fieldCount fields: line k for field k as long as line k
// is not the file's last line, "0" for every field beyond. The delimiter
// line is not applied. False, with every text "0", when the file is missing
// or unreadable.
bool ReadColumnMapping(const QString &path, int fieldCount, QStringList *texts);

// Writes the box texts and the delimiter line. False with *error on failure.
bool WriteColumnMapping(const QString &path, const QStringList &texts, const QString &delimiter,
                        QString *error = nullptr);
