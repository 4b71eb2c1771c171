#include "export/ExportSupport.h"

#include "export/ExportError.h"
#include "util/Cp1252.h"
#include "util/TextCase.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

using ByteTable = std::array<char, 0x10000>;

const ByteTable &cp1252Table()
{
    static const ByteTable table = [] {
        ByteTable t{};
        for (int c = 0; c < 0x100; ++c) {
            if (c < 0x80 || c >= 0xA0)
                t[size_t(c)] = char(c);
        }
        // 0x80..0x9F: the byte the shared decoder maps each code to (an
        // undefined byte decodes to the C1 control of its value).
        for (int b = 0x80; b < 0xA0; ++b) {
            const QString decoded = FromCp1252(QByteArray(1, char(b)));
            t[decoded.at(0).unicode()] = char(b);
        }
        return t;
    }();
    return table;
}

} // namespace

const char *Cp1252Table()
{
    return cp1252Table().data();
}

qsizetype AppendCp1252(QByteArray &out, QStringView text, bool *lossy)
{
    const ByteTable &table = cp1252Table();
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        const char b = table[c];
        if (b != 0 || c == 0) {
            out.append(b);
            continue;
        }
        // A surrogate pair is one character and becomes one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
        out.append('?');
        if (lossy)
            *lossy = true;
    }
    return out.size() - start;
}

bool HasMarkField(const Table &table)
{
    for (const FieldDef &f : table.fieldDefs()) {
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
    if (m_done)
        return;
    // Unwinding already: a second store error must not end the program.
    try {
        restore();
    } catch (...) {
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
    struct Resume
    {
        Table &table;
        ~Resume() { table.enableControls(); }
    } resume{m_table};
    if (m_unfilter)
        m_table.setFiltered(false);
    if (m_bookmark != 0)
        m_table.gotoBookmark(m_bookmark);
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
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            throw ExportError(WriteFailureMessage(path, in.errorString()));
        if (n == 0)
            break;
        out.write(chunk.constData(), n);
    }
    out.commit();
}
