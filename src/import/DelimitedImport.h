#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Table;
class TableFileReader;

// The delimited text import and the table file import without any window:
// the importable fields, line preparation, column extraction, reading a text
// file line by line, and the loops that append the records to a table.

// A field of the open table that an import can fill.
struct ImportField
{
    QString name;      // column 1 of its definition line, trimmed
    QString shownName; // display name (column 9), else the field name
};

// The field definitions from the sixth line of the definition file on; the
// header and the first four definitions (ID, Selected, Invalid, LetztesMail)
// are never offered.
QList<ImportField> ImportableFields(const QStringList &definitionLines);

// A column number box's text counts when it is decimal digits with an
// optional sign, leading blanks allowed, inside the int range.
bool IsWholeNumber(const QString &text);
// The box's whole number, or 0 when it holds none.
int ColumnNumber(const QString &text);

// The delimiter box's entry as the text that separates columns: "Tab" and
// "Space" stand for a tab and a blank; anything else is used trimmed.
QString DelimiterInForce(const QString &boxText);
// The entries of the delimiter box, in their order.
QStringList DelimiterChoices();

// Makes one line ready for ExtractColumnValue: trims blanks and control
// characters from both ends (but never the delimiter itself, so a tab
// separated line keeps its empty first column), removes every "*" for the
// preview, puts a blank between delimiters that touch so an empty column
// keeps its place, and a blank before a leading delimiter. A delimiter that
// contains a blank ("Space") makes runs of delimiters count as one separator.
QString PrepareLine(const QString &line, const QString &delimiter, bool forPreview);

// Column n (from 1) of a prepared line: the n-th word (every character of
// delimiter separates), with a double quote dropped at its start and then
// at its end. Untrimmed; empty for n <= 0 or beyond the last column.
QString ExtractColumnValue(int n, const QString &preparedLine, const QString &delimiter);

// A text file read line by line without holding more than one line. open()
// reads the file once to count its lines and to decide its encoding (UTF-8
// when every byte sequence is valid UTF-8, else Windows-1252; a UTF-8 byte
// order mark is dropped), then readLine() streams the lines from the same
// open file. Lines end at CR LF, CR or LF; a final line break makes no extra
// empty line. A file with NUL bytes is refused as not text.
class ImportTextFile
{
public:
    explicit ImportTextFile(const QString &path);

    // False with errorString() when the file cannot be read or is no text.
    bool open();
    qint64 lineCount() const { return m_lineCount; }
    bool isUtf8() const { return m_utf8; }
    // The next line; false at the end or on a read error (see failed()).
    bool readLine(QString *line);
    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    bool nextRawLine(QByteArray *line);
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_utf8 = true;
    bool m_first = true;
    qint64 m_lineCount = 0;
    QString m_error;
};

// The first count lines of a text file, decoded as the import decodes them;
// *totalLines gets the file's line count. False with *error on failure.
bool ReadLeadingLines(const QString &path, int count, QStringList *lines, qint64 *totalLines,
                      QString *error);

// Where one importable field takes its value from: column (text import) or
// source field (table import) number, from 1; 0 and numbers beyond the
// source's columns leave the field empty.
struct ImportTarget
{
    QString field;
    int column = 0;
};

// Progress text for the status bar: "Import: k von n".
using ImportProgress = std::function<void(const QString &text)>;

struct ImportResult
{
    int imported = 0; // records posted
    bool failed = false;
    QString message; // for the user when failed or nothing could be read
};

// Appends one marked record (Selected true, LetztesMail empty) per line of
// the text file, from its second line on when skipHeader. Empty lines give
// no record but count in the progress. A value a field cannot take, or a
// file that cannot be read, stops the import: the record being filled is
// cancelled, the records posted before stay, and the message names the
// file, the line and the number of imported records. The table's bound
// controls are suspended during the walk.
ImportResult ImportDelimitedFile(Table &table, const QString &path, const QString &delimiter,
                                 bool skipHeader, const QList<ImportTarget> &targets,
                                 const ImportProgress &progress = {});

// The same for every record of an opened table file; sourceName names it
// in messages.
ImportResult ImportTableRecords(Table &table, TableFileReader &reader, const QString &sourceName,
                                const QList<ImportTarget> &targets,
                                const ImportProgress &progress = {});
