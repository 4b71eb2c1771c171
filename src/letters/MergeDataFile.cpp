#include "letters/MergeDataFile.h"

#include "catalogue/Table.h"
#include "letters/Greeting.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"
#include "util/Cp1252.h"
#include "util/TextCase.h"
#include "util/Words.h"
#include "view/Marking.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int FirstMergeField = 5;      // the first five fields never go out
constexpr int FirstMergeDefinition = 6; // definition line 1 is a header

bool isBlank(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

bool needsCleaning(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'|' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// Suspends the grid for the walk and brings the table back however the walk
// ends: unfiltered, on its first record, displayed.
class WalkGuard
{
public:
    explicit WalkGuard(Table &table) : m_table(table) { m_table.disableControls(); }
    WalkGuard(const WalkGuard &) = delete;
    WalkGuard &operator=(const WalkGuard &) = delete;
    ~WalkGuard()
    {
        if (m_done)
            return;
        // Unwinding already: a second store error must not end the program.
        try {
            restore();
        } catch (...) {
            m_table.enableControls();
        }
    }
    void finish()
    {
        m_done = true;
        restore();
    }

private:
    void restore()
    {
        struct Resume
        {
            Table &table;
            ~Resume() { table.enableControls(); }
        } resume{m_table};
        m_table.setFiltered(false);
        m_table.first();
    }

    Table &m_table;
    bool m_done = false;
};

} // namespace

QString MergeDataFilePath(SpecialFolders &folders)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folders);
    return QStringLiteral("C:\\MyLetters\\Serienbrief.txt");
#else
    return folders.home() + QStringLiteral("/MyLetters/Serienbrief.txt");
#endif
}

QString MergeDataFileWriteFailure()
{
    return QStringLiteral("Neue Serienbrief-Datenbank kann nicht erzeugt werden, da diese "
                          "momentan von Word verwendet wird. Bitte schließen Sie Word und "
                          "starten den Vorgang nochmal!");
}

QString MergeHeaderLine(const QStringList &fieldDefinitionLines)
{
    QString header;
    for (qsizetype i = FirstMergeDefinition; i < fieldDefinitionLines.size(); ++i)
        header += FieldAt(fieldDefinitionLines.at(i), 1) + QLatin1Char('|');
    return header;
}

void AppendMergeColumn(QString &line, const QString &value)
{
    if (isBlank(value)) {
        line += QLatin1String(" |");
        return;
    }
    if (!needsCleaning(value)) {
        line += value;
        line += QLatin1Char('|');
        return;
    }
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        if (c == u'|') {
            line += QLatin1Char('/');
        } else if (c == u'\r' || c == u'\n') {
            line += QLatin1Char(' ');
            if (c == u'\r' && i + 1 < n && value.at(i + 1) == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    line += QLatin1Char('|');
}

MergeDataFile::MergeDataFile(Table &table, QStringList fieldDefinitionLines,
                             QString greetingFilePath)
    : m_table(table), m_definitionLines(std::move(fieldDefinitionLines)),
      m_greetingFilePath(std::move(greetingFilePath))
{
}

namespace {

constexpr qsizetype kChunk = 64 * 1024; // bytes handed to the file at a time

// Appends one column from the stored UTF-8 bytes, as AppendMergeColumn and
// ToCp1252 would write the value: blank " |", "|" as "/", each line break
// as one blank, '?' for what Windows-1252 lacks. False, with nothing
// appended, for bytes that are not valid UTF-8.
bool appendUtf8Column(QByteArray &out, QByteArrayView utf8, bool *lossy)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    bool blank = true;
    for (qsizetype i = 0; i < n && blank; ++i)
        blank = p[i] <= 32;
    *lossy = false;
    if (blank) {
        // A blank value is ASCII: it fits, and is written as one blank.
        out += " |";
        return true;
    }
    // Never more bytes out than in, plus the separator: written in place.
    const qsizetype mark = out.size();
    out.resize(mark + n + 1);
    char *const begin = out.data() + mark;
    char *d = begin;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == '|') {
                *d++ = '/';
            } else if (b == '\r' || b == '\n') {
                *d++ = ' ';
                if (b == '\r' && i + 1 < n && p[i + 1] == '\n')
                    ++i;
            } else {
                *d++ = char(b);
            }
            ++i;
            continue;
        }
        char32_t c = 0;
        const int length = DecodeUtf8(p + i, n - i, &c);
        if (length == 0) {
            out.truncate(mark);
            *lossy = false;
            return false;
        }
        const int byte = Cp1252ByteOf(c);
        if (byte < 0)
            *lossy = true;
        *d++ = byte < 0 ? '?' : char(byte);
        i += length;
    }
    *d++ = '|';
    out.truncate(mark + (d - begin));
    return true;
}

} // namespace

// Where the walk's bytes go: handed to a QSaveFile in chunks. The file is
// opened (and its folder made) only when the first chunk is full or the walk
// is done, so a walk that fails touches nothing on disk.
class MergeDataFile::Output
{
public:
    explicit Output(QString path) : m_path(std::move(path)) { bytes.reserve(kChunk + 64 * 1024); }
    QByteArray bytes;

    void chunkDone()
    {
        if (bytes.size() >= kChunk)
            flush();
    }
    bool commit(QString *error)
    {
        flush();
        if (m_failed || !m_file->commit()) {
            if (error)
                *error = m_error.isEmpty() ? m_file->errorString() : m_error;
            return false;
        }
        return true;
    }

private:
    void flush()
    {
        if (!m_file && !m_failed) {
            const QString folder = QFileInfo(m_path).absolutePath();
            if (!QDir().mkpath(folder)) {
                m_failed = true;
                m_error = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.")
                              .arg(QDir::toNativeSeparators(folder));
            } else {
                // Written aside and renamed over the old file, so a failure
                // never leaves half a file for the word processor.
                m_file = std::make_unique<QSaveFile>(m_path);
                if (!m_file->open(QIODevice::WriteOnly))
                    m_failed = true;
            }
        }
        // After a failure the rest is only counted, not written.
        if (!m_failed && m_file->write(bytes) != bytes.size())
            m_failed = true;
        bytes.truncate(0); // keeps the capacity for the next chunk
    }

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
    QString m_error;
};

MergeDataFile::Result MergeDataFile::write(const QString &path, bool *saved, QString *error)
{
    Output output(path);
    const Result result = run(output);
    *saved = result == Result::Built && output.commit(error);
    return result;
}

MergeDataFile::Result MergeDataFile::run(Output &out)
{
    m_recordLines = 0;
    m_lossyValues = 0;
    m_firstLossyId = 0;
    m_firstLossyField.clear();

    WalkGuard guard(m_table);
    m_table.first();

    out.bytes += ToCp1252(MergeHeaderLine(m_definitionLines));
    out.bytes += "\r\n";

    m_table.setFilter(MarkFilter);
    m_table.setFiltered(true);

    struct Column
    {
        int index;
        QString name;
        bool greeting;
    };
    std::vector<Column> columns;
    for (int i = FirstMergeField; i < m_table.fieldCount(); ++i) {
        const Field f = m_table.field(i);
        columns.push_back({i, f.name(), AsciiUpper(f.name()) == QLatin1String("ANREDE")});
    }

    int record = 0; // the position of the record being written
    const Field id = m_table.fieldByName(QStringLiteral("ID"));
    const auto noteLoss = [&](const Column &column) {
        if (m_lossyValues++ == 0) {
            // The ID as the cursor's record gives it, or the record's number.
            if (id.isValid()) {
                m_table.moveTo(record);
                m_firstLossyId = id.asInteger();
            } else {
                m_firstLossyId = record + 1;
            }
            m_firstLossyField = column.name;
        }
    };
    QString line;
    const auto appendText = [&](const QString &value, const Column &column) {
        if (!FitsCp1252(value))
            noteLoss(column);
        line.clear();
        AppendMergeColumn(line, value);
        out.bytes += ToCp1252(line);
    };

    std::optional<GreetingRules> rules;
    // The written greeting per stored salutation; a handful of distinct ones.
    struct Greeting
    {
        QByteArray bytes;
        bool lossy;
    };
    QHash<QByteArray, Greeting> greetings;
    const int count = m_table.recordCount();
    for (; record < count; ++record) {
        for (const Column &column : columns) {
            if (!column.greeting) {
                // Stored text goes straight from UTF-8 to the file's bytes.
                QByteArrayView utf8;
                bool lossy = false;
                if (m_table.utf8At(record, column.index, &utf8) &&
                    appendUtf8Column(out.bytes, utf8, &lossy)) {
                    if (lossy)
                        noteLoss(column);
                    continue;
                }
                if (m_table.nullAt(record, column.index)) {
                    out.bytes += " |"; // an empty value is blank
                    continue;
                }
                appendText(m_table.textAt(record, column.index), column);
                continue;
            }
            if (!rules) {
                rules = GreetingRules::read(m_greetingFilePath);
                if (!rules) {
                    guard.finish();
                    return Result::GreetingsUnreadable;
                }
            }
            QByteArrayView stored;
            const QByteArray key = m_table.utf8At(record, column.index, &stored)
                                       ? stored.toByteArray()
                                       : m_table.textAt(record, column.index).toUtf8();
            auto it = greetings.constFind(key);
            if (it == greetings.constEnd()) {
                const QString greeting = rules->lookup(QString::fromUtf8(key));
                line.clear();
                AppendMergeColumn(line, greeting);
                it = greetings.insert(key, {ToCp1252(line), !FitsCp1252(greeting)});
            }
            if (it->lossy)
                noteLoss(column);
            out.bytes += it->bytes;
        }
        out.bytes += "\r\n";
        out.chunkDone();
    }
    m_recordLines = count;
    guard.finish();
    return Result::Built;
}

bool WriteMergeDataFile(Table &table, const QStringList &fieldDefinitionLines,
                        const QString &programFolder, const QString &filePath, UserInterface &ui)
{
    WaitCursor wait(ui);
    const QString greetingFile = GreetingFilePath(programFolder);
    MergeDataFile file(table, fieldDefinitionLines, greetingFile);
    bool saved = false;
    if (file.write(filePath, &saved) == MergeDataFile::Result::GreetingsUnreadable) {
        ui.error(GreetingFileUnreadableMessage(greetingFile));
        return false;
    }
    if (!saved) {
        ui.error(MergeDataFileWriteFailure());
        return false;
    }
    if (file.lossyValues() > 0)
        ui.information(LossyCharactersMessage(file));
    return true;
}

QString LossyCharactersMessage(const MergeDataFile &file)
{
    const QString count = file.lossyValues() == 1
                              ? QStringLiteral("Ein Wert enthält")
                              : QStringLiteral("%1 Werte enthalten").arg(file.lossyValues());
    return QStringLiteral("%1 Zeichen, die die Serienbriefdatei (Windows-Zeichensatz) nicht "
                          "darstellen kann; sie wurden durch „?“ ersetzt.\r"
                          "Erster betroffener Datensatz: ID %2, Feld „%3“.")
        .arg(count)
        .arg(file.firstLossyId())
        .arg(file.firstLossyField());
}

int CountMarkedRecords(Table &table)
{
    const Bookmark current = table.bookmark();
    const SuspendedControls suspended(table);
    int count = 0;
    try {
        table.setFilter(MarkFilter);
        table.setFiltered(true);
        count = table.recordCount();
        table.setFiltered(false);
        table.gotoBookmark(current);
    } catch (...) {
        try {
            table.setFiltered(false);
            table.gotoBookmark(current);
        } catch (...) {
            // The first error is the one the user needs to see.
        }
        throw;
    }
    return count;
}
