/*
 * Holds the helpers the exports share. HasMarkField tells whether a table has a mark field.
 * ExportWalk suspends the table's controls for a walk and later restores its filter state and
 * current record. ReplacedFile writes through QSaveFile, so the target changes only on commit.
 * ChunkedFile hands buffered bytes to a ReplacedFile that it opens only on the first flush.
 * CopyIntoPlace streams a finished file into place through ReplacedFile.
 */
#include "export/ExportSupport.h"

#include "export/ExportError.h"
#include "util/Cp1252.h"
#include "util/TextCase.h"

#include <QDir>
#include <QFile>

bool HasMarkField(const Table &table)
{
    for (const FieldDef &f : table.fieldDefs()) {
        // Compared after AsciiUpper, so a name such as "is_selected" also counts.
        if (AsciiUpper(f.name).contains(QLatin1String("SELECTED")))
            return true;
    }
    return false;
}

ExportWalk::ExportWalk(Table &table, bool unfilter)
    : m_table(table), m_unfilter(unfilter), m_bookmark(table.bookmark())
{
    m_table.disableControls();
}

ExportWalk::~ExportWalk()
{
    // finish sets m_done before restoring, so a restore that fails inside finish is not tried
    // again here.
    if (m_done)
        return;
    // Unwinding already: a second store error must not end the program.
    try {
        restore();
    } catch (...) {
        // Should the restore throw with the controls still disabled, they are turned back on here,
        // so the table does not stay frozen.
        if (m_table.controlsDisabled())
            m_table.enableControls();
    }
}

void ExportWalk::finish()
{
    m_done = true;
    restore();
}

void ExportWalk::restore()
{
    // The destructor turns the controls back on even when setFiltered or gotoBookmark throws.
    struct Resume
    {
        Table &table;
        ~Resume() { table.enableControls(); }
    } resume{m_table};
    // The filter goes first, so the jump to the remembered record is made in the unfiltered table.
    if (m_unfilter)
        m_table.setFiltered(false);
    // A bookmark of 0 means there was no current record to return to.
    if (m_bookmark != 0)
        m_table.gotoBookmark(m_bookmark);
}

ChunkedFile::ChunkedFile(const QString &path) : m_file(path)
{
    // Room for a chunk and the record that fills it, kept from chunk to chunk.
    bytes.reserve(ChunkSize + ChunkSize / 2);
}

void ChunkedFile::flush()
{
    if (!m_open) {
        // Opened only now, so a walk that fails before its first full chunk never creates a file.
        m_file.open();
        m_open = true;
    }
    m_file.write(bytes);
    m_written += bytes.size();
    // The capacity reserved in the constructor stays for the next chunk.
    bytes.truncate(0); // keeps the capacity
}

void ChunkedFile::commit()
{
    flush();
    m_file.commit();
}

QString WriteFailureMessage(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.")
                       .arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral("\r(%1)").arg(reason);
    return text;
}

ReplacedFile::ReplacedFile(const QString &path) : m_path(path), m_file(path) {}

void ReplacedFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
}

void ReplacedFile::write(const QByteArray &bytes)
{
    write(bytes.constData(), bytes.size());
}

void ReplacedFile::write(const char *data, qint64 size)
{
    if (m_file.write(data, size) != size)
        fail();
}

void ReplacedFile::commit()
{
    if (!m_file.commit())
        fail();
}

void ReplacedFile::fail()
{
    // The reason is read before cancelWriting, which ends the write so the target keeps its old
    // content.
    const QString reason = m_file.errorString();
    m_file.cancelWriting();
    throw ExportError(WriteFailureMessage(m_path, reason));
}

void CopyIntoPlace(const QString &finishedFile, const QString &path)
{
    QFile in(finishedFile);
    if (!in.open(QIODevice::ReadOnly))
        throw ExportError(WriteFailureMessage(path, in.errorString()));
    ReplacedFile out(path);
    out.open();
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        // Copies in 64 KiB pieces. A read error is reported under the target's path, and a read of
        // 0 bytes means the end of the file.
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            throw ExportError(WriteFailureMessage(path, in.errorString()));
        if (n == 0)
            break;
        out.write(chunk.constData(), n);
    }
    out.commit();
}
