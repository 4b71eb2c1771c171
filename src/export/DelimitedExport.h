#pragma once

#include "export/ExportSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Table;

// The settings of the delimited export window.
struct DelimitedExportSettings
{
    QString delimiter = QStringLiteral(";"); // written after every column; may be empty
    QStringList fields;                      // the checked fields, by name
    bool header = true;                      // "Tabellenkopf verwenden ?"
    bool onlyMarked = false;                 // "nur markierte Daten exportieren?"
    bool trim = false;                       // "Leerzeichen entfernen (Trim)?"
};

// The field definition file of a table: Data folder + table name + ".pro",
// found without regard to letter case.
QString DefinitionFilePath(const QString &dataFolder, const QString &tableName);

// The column width of every field of a table with fieldCount fields: the
// size in word 4 of definition line i + 2 (line 1 is the header), plus 10.
// A missing file, a missing line or a size that is no whole number throws
// ExportError naming the file.
QList<int> ReadColumnWidths(const QString &definitionFile, int fieldCount);
QList<int> ColumnWidths(const QStringList &definitionLines, int fieldCount,
                        const QString &definitionFile);

// Appends one column: the value as Windows-1252, padded with blanks to
// width (unless width is 0 or less), then the delimiter. A value holding the
// delimiter, a double quote, CR or LF is put in double quotes with its
// quotes doubled, the padding inside, so readers keep the columns apart;
// every other value goes out as it is. Returns whether a character became '?'.
bool AppendDelimitedColumn(QByteArray &line, const QString &value, int width,
                           const QString &delimiter);

// The file of a delimited export, built whole in memory: Windows-1252 bytes,
// every line ending in CR LF. For small tables; the command streams.
struct DelimitedExportFile
{
    QByteArray bytes;
    int records = 0;     // record lines
    int lossyValues = 0; // values with characters written as '?'
};

// Walks the table as the export window's "OK" does: header line, then one
// line per record in the table's order (with onlyMarked and a field whose
// name holds "SELECTED", only the marked ones). widths are the column widths
// of all fields of the table. Afterwards the table is unfiltered, displayed
// and on the record that was current, also when the walk fails.
DelimitedExportFile BuildDelimitedExport(Table &table, const QList<int> &widths,
                                         const DelimitedExportSettings &settings,
                                         const ExportProgress &progress = {});

// What WriteDelimitedExport wrote.
struct DelimitedExportResult
{
    int records = 0;     // record lines
    int lossyValues = 0; // values with characters written as '?'
    qint64 bytes = 0;    // the file's size
};

// The same walk and bytes as BuildDelimitedExport, handed to the file at
// path in chunks (ChunkedFile) as the walk goes, so memory stays small
// whatever the table's size. A failure, of the walk or of the file, throws
// and leaves the file at path as it was.
DelimitedExportResult WriteDelimitedExport(Table &table, const QList<int> &widths,
                                           const DelimitedExportSettings &settings,
                                           const QString &path,
                                           const ExportProgress &progress = {});

// Writes the file in one step (aside, then renamed); throws ExportError.
void SaveDelimitedExport(const QString &path, const QByteArray &bytes);
