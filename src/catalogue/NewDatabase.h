#pragma once

#include <QString>
#include <QStringList>

// A database of the user's own: the checks of the new-database window and
// the writing of its files (descriptor, companions, field definitions,
// catalogue line). No widgets.

// The base fields as the window lists them, one per line.
QStringList NewDatabaseBaseFieldLines();
// The additional fields the window offers at its first showing.
QStringList NewDatabaseDefaultFieldLines();

// Most additional fields a database may have, blank lines counted.
constexpr int MaxAdditionalFieldLines = 170;
// Longest database name, in characters after trimming.
constexpr int MaxDatabaseNameLength = 26;

// The checks of "OK" in order: name given, not too long, free of "|",
// not too many field lines, no field name twice (base fields included,
// letter case a-z ignored). Returns the message of the first failure, or
// "" when all pass. name is the text as typed.
QString CheckNewDatabaseEntries(const QString &name, const QStringList &baseFieldLines,
                                const QStringList &additionalFieldLines);

// The check made when the window closes with "OK": refuses a table name
// that is blank or equals (letter case a-z ignored) the part before the
// first "." of any entry of the Data folder. "" when the name is free.
QString CheckTableNameFree(const QString &dataFolder, const QString &tableName);

// An additional field's name as written: trimmed, without ":", "\", "/",
// "." and "*", and without "|", which would split the definition line.
QString CleanFieldName(const QString &line);

// The definition line of the additional field from line number k (from 1).
QString AdditionalFieldLine(int k, const QString &cleanName);

// The first 18 template lines (header and base fields) followed by one
// line per additional field line whose cleaned name is not empty; a
// skipped line keeps its number unused.
QStringList NewFieldDefinitionLines(const QStringList &templateLines,
                                    const QStringList &additionalFieldLines);

QStringList NewDescriptorLines(const QString &tableName);
QString NewCatalogueLine(const QString &displayName, const QString &tableName);

// Writes the new database: copies of "database.cb" and "database.fil"
// (files already there are kept), the field definition file, the
// descriptor, and last the catalogue line appended to "Buttons.ini".
// Either all of it is written or, on the first failure, every file it made
// is removed again, every file it replaced restored, the catalogue left
// as it was, and *error holds a German message. programFolder and
// dataFolder end with a separator.
bool WriteNewDatabase(const QString &programFolder, const QString &dataFolder,
                      const QString &displayName, const QString &tableName,
                      const QStringList &additionalFieldLines, QString *error);
