/*
 * Reads and writes the program's line files. ReadLineFile turns away FIFOs, devices and sockets
 * through IsSpecialFile, decodes the bytes with FromCp1252 and cuts them with SplitLines.
 * WriteLineFile encodes each line with ToCp1252, ends each one with CR LF and replaces the file
 * through QSaveFile.
 */
#include "LineFile.h"

#include "Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // A CR followed at once by LF is one break: "a\r\nb" gives "a","b", but "a\r\rb" gives
        // "a","","b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text ending in a break leaves start equal to n; empty text gives an empty list.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool IsSpecialFile(const QString &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a FIFO also counts as special.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

QString SpecialFileReason()
{
    return QStringLiteral("keine gewöhnliche Datei");
}

QStringList ReadLineFile(const QString &path, bool *ok)
{
    QFile f(path);
    if (IsSpecialFile(path) || !f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    return SplitLines(FromCp1252(f.readAll()));
}

bool WriteLineFile(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += ToCp1252(line);
        bytes += "\r\n";
    }
    // Written aside and renamed, so a failed write never leaves half a file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
