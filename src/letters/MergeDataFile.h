#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SpecialFolders;
class Table;
class UserInterface;

// The data source of the letter, label and envelope documents: a header of
// field names and one line per marked record, every column followed by "|",
// Windows-1252, CR LF.

// "C:\MyLetters\Serienbrief.txt" on Windows, "~/MyLetters/Serienbrief.txt"
// elsewhere; the documents refer to that path.
QString MergeDataFilePath(SpecialFolders &folders);

// Shown when the folder or the file cannot be written.
QString MergeDataFileWriteFailure();

// The field names of the definition lines from the seventh on (the sixth
// field on; line 1 is the file's header), each followed by "|".
QString MergeHeaderLine(const QStringList &fieldDefinitionLines);

// Appends one column: " |" for a value that is empty or blank, else the
// untrimmed value and "|". The file has no escape, so a "|" in the value is
// written as "/" and each line break (CR LF, CR or LF) as one blank: every
// record keeps its line and its number of columns.
void AppendMergeColumn(QString &line, const QString &value);

// Walks the marked records of the table and builds the file's contents.
class MergeDataFile
{
public:
    enum class Result { Built, GreetingsUnreadable };

    // greetingFilePath: read once per build, when the first marked record
    // needs a greeting.
    MergeDataFile(Table &table, QStringList fieldDefinitionLines, QString greetingFilePath);

    // Walks the marked records under the filter "Selected='True'" and writes
    // the file straight to path in chunks, converted as it goes (nothing of
    // the file held whole); saved tells whether the file was replaced. However
    // the walk ends, also by a store error, the table is unfiltered, on its
    // first record, and displayed again. The folder is made and the file touched only after a
    // walk that went well far enough; otherwise the old file stays.
    Result write(const QString &path, bool *saved, QString *error = nullptr);

    int recordLines() const { return m_recordLines; }
    // Values holding characters Windows-1252 lacks (written as "?"), and
    // the ID and field of the first of them.
    int lossyValues() const { return m_lossyValues; }
    qint64 firstLossyId() const { return m_firstLossyId; }
    QString firstLossyField() const { return m_firstLossyField; }

private:
    class Output;
    Result run(Output &out);

    Table &m_table;
    QStringList m_definitionLines;
    QString m_greetingFilePath;
    int m_recordLines = 0;
    int m_lossyValues = 0;
    qint64 m_firstLossyId = 0;
    QString m_firstLossyField;
};

// Tells how many values lost characters to "?", naming the first record.
QString LossyCharactersMessage(const MergeDataFile &file);

// The whole command with its messages: wait cursor, walk, write. An
// unreadable greeting file or a file that cannot be written is reported and
// gives false; the data file is then left as it was.
bool WriteMergeDataFile(Table &table, const QStringList &fieldDefinitionLines,
                        const QString &programFolder, const QString &filePath, UserInterface &ui);

// The number of marked records, counted through the mark filter. The table
// ends unfiltered, on the record it was on.
int CountMarkedRecords(Table &table);
