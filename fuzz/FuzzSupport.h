#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

// Shared pieces of the fuzz targets: a per-process scratch folder for the
// readers that take paths, and a check that stops the run loudly.

namespace fuzz {

// Fails the input: libFuzzer keeps it as a crash, the replay test fails.
[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzz::fail(#cond, (detail));                                                         \
    } while (0)

// One folder per process in /dev/shm (else TMPDIR, else /tmp), so parallel
// runs and the replay tests never share a file. Removed at exit.
inline QString scratchFolder()
{
    // Never freed: the exit handler that removes the folder runs after
    // ordinary static objects are gone.
    static const QString *folder = [] {
        QString base = QStringLiteral("/dev/shm");
        if (!QFileInfo(base).isDir() || !QFileInfo(base).isWritable())
            base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
        auto *path = new QString(QStringLiteral("%1/lorvane-fuzz-%2/").arg(base).arg(::getpid()));
        QDir().mkpath(*path);
        std::atexit([] { QDir(*folder).removeRecursively(); });
        return path;
    }();
    return *folder;
}

// Writes bytes to name in the scratch folder and returns its path.
inline QString writeScratch(const QString &name, QByteArrayView bytes)
{
    const QString path = scratchFolder() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("scratch file cannot be written", path);
    if (f.write(bytes.data(), bytes.size()) != bytes.size())
        fail("scratch file cannot be written", path);
    return path;
}

inline QByteArrayView bytesOf(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Some Qt calls (the system locale, QStandardPaths) want an application
// object; one is made on first use.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "lorvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace fuzz
