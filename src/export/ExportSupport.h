#pragma once

#include "catalogue/Table.h"
#include "util/Cp1252.h"
#include "view/Marking.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <functional>

// What the exports and the report share: Windows-1252 bytes, the walk that
// gives the table back as it found it, and files that are replaced whole
// or not at all.

// "Only the marked records": the filter the exports set when the table has a
// field whose name, upper-cased, holds "SELECTED" (HasMarkField).
bool HasMarkField(const Table &table);

// Progress of a walk: records done, records in all.
using ExportProgress = std::function<void(int done, int total)>;
// How often a walk reports its progress, in records.
inline constexpr int kProgressStep = 1000;

// Suspends the table's bound controls for a walk and remembers the current
// record. However the walk ends, also by a store error, the table goes back
// to that record and is displayed again; with unfilter set, the filter is
// switched off first.
class ExportWalk
{
public:
    ExportWalk(Table &table, bool unfilter);
    ~ExportWalk();
    ExportWalk(const ExportWalk &) = delete;
    ExportWalk &operator=(const ExportWalk &) = delete;

    // Restores the table now; an error here reaches the caller.
    void finish();

private:
    void restore();

    Table &m_table;
    bool m_unfilter;
    Bookmark m_bookmark;
    bool m_done = false;
};

// A file written aside and renamed over the target when complete, so the
// target is never half-written: on any failure it keeps its old content (or
// stays absent). Writes are buffered; failures throw ExportError naming the
// target.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString &path);
    // Creates the file aside.
    void open();
    void write(const QByteArray &bytes);
    void write(const char *data, qint64 size);
    // Writes the rest and renames over the target.
    void commit();

private:
    [[noreturn]] void fail();

    QString m_path;
    QSaveFile m_file;
};

// The bytes of a walk handed to a file in chunks, so no export holds its
// whole file: the walk appends to bytes and calls chunkDone after each
// record. The file (a ReplacedFile) is created only when the first chunk is
// full or at commit, so a walk that fails early touches nothing on disk and
// one that fails later leaves the old file as it was. Failures throw
// ExportError naming the target.
class ChunkedFile
{
public:
    static constexpr qsizetype ChunkSize = 64 * 1024;

    explicit ChunkedFile(const QString &path);
    QByteArray bytes;

    void chunkDone()
    {
        if (bytes.size() >= ChunkSize)
            flush();
    }
    // Writes the rest and renames over the target.
    void commit();
    // Bytes handed to the file so far (all of them after commit).
    qint64 written() const { return m_written; }

private:
    void flush();

    ReplacedFile m_file;
    bool m_open = false;
    qint64 m_written = 0;
};

// The message of a file that cannot be written.
QString WriteFailureMessage(const QString &path, const QString &reason);

// Copies a finished file into path through ReplacedFile.
void CopyIntoPlace(const QString &finishedFile, const QString &path);
