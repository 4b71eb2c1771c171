#pragma once

#include <QString>
#include <QStringList>

// The program's own text files: Windows-1252, CR LF. Reading accepts CR LF,
// CR or LF; a final line break does not make an extra empty line.
QStringList SplitLines(const QString &text);
// Whether path is a FIFO, a device or a socket: opening or reading one may
// wait forever, so readers refuse it as they refuse an unreadable file. A
// missing path, a folder or a regular file is not special.
bool IsSpecialFile(const QString &path);
// The reason a message gives for refusing such a file.
QString SpecialFileReason();
QStringList ReadLineFile(const QString &path, bool *ok = nullptr);
// Replaces the file. On failure returns false and, when given, sets error to
// the system's description.
bool WriteLineFile(const QString &path, const QStringList &lines, QString *error = nullptr);
