// The program's own line files (catalogue "Buttons.ini", the database
// descriptor and every other pipe-separated file) as ReadLineFile reads them,
// and the word functions their readers take the columns with.

#include "FuzzSupport.h"

#include "util/Cp1252.h"
#include "util/LineFile.h"
#include "util/Words.h"

namespace {

// Walks words 1 to total+1: each word up to total is non-empty, holds no delimiter, starts after
// the previous one and matches FieldAt once control-trimmed; the one past the end is empty.
// Together the words must cover every non-delimiter character of the line.
void checkWords(const QString &line, const QString &delimiters)
{
    const int total = WordTotal(line, delimiters);
    FUZZ_CHECK(total >= 0 && total <= line.size(), line);
    qsizetype covered = 0;
    int previousEnd = 0;
    for (int n = 1; n <= total + 1; ++n) {
        const QString word = WordAt(n, line, delimiters);
        int position = 0;
        const bool found = WordStart(n, line, delimiters, &position);
        FUZZ_CHECK(found == (n <= total), line);
        if (n > total) {
            FUZZ_CHECK(word.isEmpty() && FieldAt(line, n, delimiters).isEmpty(), line);
            break;
        }
        FUZZ_CHECK(!word.isEmpty(), line);
        for (QChar c : word)
            FUZZ_CHECK(!InDelimiterSet(delimiters, c), line);
        // Positions are 1-based: in "a|bc" with "|", word 2 starts at 3, so mid(2, 2) gives "bc"
        // and previousEnd becomes 4.
        FUZZ_CHECK(position > previousEnd && line.mid(position - 1, word.size()) == word, line);
        previousEnd = position + int(word.size()) - 1;
        covered += word.size();
        FUZZ_CHECK(FieldAt(line, n, delimiters) == TrimControl(word), line);
    }
    FUZZ_CHECK(WordAt(0, line, delimiters).isEmpty() && WordAt(-1, line, delimiters).isEmpty(),
               line);
    qsizetype outside = 0;
    for (QChar c : line)
        outside += InDelimiterSet(delimiters, c) ? 0 : 1;
    FUZZ_CHECK(covered == outside, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writeScratch(QStringLiteral("Buttons.ini"), bytes);
    bool ok = false;
    const QStringList lines = ReadLineFile(path, &ok);
    FUZZ_CHECK(ok, path);
    // The file must read as its bytes decoded as CP1252 and split at line ends, with nothing
    // dropped or added.
    FUZZ_CHECK(lines == SplitLines(FromCp1252(bytes)), path);
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), line);
        checkWords(line, QStringLiteral("|"));
        checkWords(line, QStringLiteral(";="));
        checkWords(line, QString());
        FUZZ_CHECK(TrimControl(line) == TrimControl(TrimControl(line)), line);
    }
    // What is read is written back unchanged.
    const QString again = fuzz::scratchFolder() + QStringLiteral("again.ini");
    FUZZ_CHECK(WriteLineFile(again, lines), again);
    FUZZ_CHECK(ReadLineFile(again) == lines, again);
    return 0;
}
