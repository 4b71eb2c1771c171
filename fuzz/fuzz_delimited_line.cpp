// One line of a delimited text import: the delimiter box, line preparation
// and column extraction. With a one-character delimiter every column of the
// line is found at its place, an empty column included.

#include "FuzzSupport.h"

#include "import/DelimitedImport.h"
#include "util/Words.h"

namespace {

QString unquoted(QString word)
{
    if (word.startsWith(u'"'))
        word.remove(0, 1);
    if (word.endsWith(u'"'))
        word.chop(1);
    return word;
}

bool trimmable(QChar c, const QString &delimiter)
{
    return c.unicode() <= 32 && !delimiter.contains(c);
}

void checkLine(const QString &line, const QString &delimiter)
{
    const QString prepared = PrepareLine(line, delimiter, false);
    const QString preview = PrepareLine(line, delimiter, true);
    FUZZ_CHECK(!preview.contains(u'*'), preview);
    FUZZ_CHECK(ExtractColumnValue(0, prepared, delimiter).isEmpty(), prepared);
    if (delimiter.size() != 1 || delimiter == QLatin1String(" "))
        return;
    const QChar d = delimiter.front();
    qsizetype begin = 0, end = line.size();
    while (begin < end && trimmable(line.at(begin), delimiter))
        ++begin;
    while (end > begin && trimmable(line.at(end - 1), delimiter))
        --end;
    const QStringList columns = line.mid(begin, end - begin).split(d);
    for (qsizetype n = 1; n <= columns.size() + 1; ++n) {
        const QString want =
            n <= columns.size() ? unquoted(columns.at(n - 1)).trimmed() : QString();
        const QString got = ExtractColumnValue(int(n), prepared, delimiter).trimmed();
        // A line ending in the delimiter has an empty last column; words
        // cannot show it, and an empty value is what the import takes.
        FUZZ_CHECK(got == want, QStringLiteral("column %1 of [%2] with [%3]: [%4] instead of [%5]")
                                    .arg(n)
                                    .arg(line, delimiter, got, want));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const QStringList choices = DelimiterChoices();
    QString box;
    size_t rest = 1;
    if (data[0] < 0x80) {
        box = choices.at(data[0] % choices.size());
    } else {
        const size_t n = std::min<size_t>(data[0] & 3, size - 1);
        box = QString::fromUtf8(fuzz::bytesOf(data + 1, n));
        rest = 1 + n;
    }
    const QString delimiter = DelimiterInForce(box);
    FUZZ_CHECK(delimiter == box.trimmed() || box.trimmed() == QLatin1String("Tab") ||
                   box.trimmed() == QLatin1String("Space"),
               box);
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + rest, size - rest));
    for (const QString &line : text.split(u'\n')) {
        checkLine(line, delimiter);
        const int number = ColumnNumber(line);
        FUZZ_CHECK(number == 0 || IsWholeNumber(line), line);
        if (IsWholeNumber(line)) {
            bool ok = false;
            FUZZ_CHECK(line.trimmed().toInt(&ok) == number && ok, line);
        }
    }
    return 0;
}
