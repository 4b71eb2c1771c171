// Feeds every file of the target's committed corpus (and any file or folder
// given as an argument) to the fuzz target once: the regression check of the
// normal build, where libFuzzer is not available.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void collect(const QString &path, QStringList *files)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        files->append(path);
        return;
    }
    if (!info.isDir()) {
        std::fprintf(stderr, "no such file or folder: %s\n", qPrintable(path));
        std::exit(2);
    }
    QStringList found;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    std::sort(found.begin(), found.end());
    files->append(found);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList files;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            collect(QString::fromLocal8Bit(argv[i]), &files);
    } else {
        collect(QStringLiteral(LORVANE_FUZZ_CORPUS), &files);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 2;
        }
        const QByteArray bytes = f.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(file));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               size_t(bytes.size()));
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return 0;
}
