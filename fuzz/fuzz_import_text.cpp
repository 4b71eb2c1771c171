// A text file as the delimited import reads it: encoding decided over the
// whole file, lines at CR LF, CR or LF, the line count of the first pass.
// The streamed lines must be the lines of the whole file decoded at once.

#include "FuzzSupport.h"

#include "import/DelimitedImport.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writeScratch(QStringLiteral("import.txt"), bytes);
    const bool text = !bytes.contains('\0');

    QStringList leading;
    qint64 total = -1;
    QString error;
    const int count = size > 0 ? data[0] % 7 : 3;
    const bool ok = ReadLeadingLines(path, count, &leading, &total, &error);
    FUZZ_CHECK(ok == text, error);
    if (!ok) {
        FUZZ_CHECK(!error.isEmpty() && leading.isEmpty(), path);
        return 0;
    }
    ImportTextFile file(path);
    FUZZ_CHECK(file.open(), file.errorString());
    FUZZ_CHECK(file.lineCount() == total, path);
    QStringList all;
    QString line;
    while (file.readLine(&line))
        all << line;
    FUZZ_CHECK(!file.failed(), file.errorString());
    FUZZ_CHECK(all.size() == total,
               QStringLiteral("%1 lines streamed, %2 counted").arg(all.size()).arg(total));
    FUZZ_CHECK(leading == all.mid(0, count), path);

    // The same lines as the whole file decoded at once. Lines are decoded
    // one by one, and Qt's UTF-8 decoding drops a byte order mark at the
    // start of each (an invisible character either way); a file that starts
    // with two of them is left out, since the whole-text decoding drops both.
    if (bytes.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF"))
        return 0;
    QStringList expected = SplitLines(DecodeImportedText(bytes));
    for (QString &text : expected)
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    FUZZ_CHECK(
        all == expected,
        QStringLiteral("%1 lines streamed, %2 expected").arg(all.size()).arg(expected.size()));
    return 0;
}
