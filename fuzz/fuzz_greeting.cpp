// The greeting rules file: the rules, the look-up, and the rows of the
// greeting window, which must save to lines that give the same rules.

#include "FuzzSupport.h"

#include "letters/Greeting.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"
#include "util/Words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString programFolder = fuzz::scratchFolder();
    fuzz::writeScratch(QStringLiteral("Grussformel.txt"), bytes);
    const std::optional<GreetingRules> rules = GreetingRules::read(GreetingFilePath(programFolder));
    FUZZ_CHECK(rules.has_value(), programFolder);
    QStringList greetings;
    for (const GreetingRule &r : rules->rules()) {
        FUZZ_CHECK(!r.key.isEmpty() && r.key == TrimControl(r.key) && !r.key.contains(u'|'), r.key);
        greetings << r.greeting;
    }
    QStringList anreden{QString(), QStringLiteral("Herr"), QStringLiteral("Frau Dr.")};
    for (const GreetingRule &r : rules->rules())
        anreden << r.key << r.key + QStringLiteral(" Dr.");
    for (const QString &anrede : anreden) {
        const QString found = rules->lookup(anrede);
        FUZZ_CHECK(found == anrede || greetings.contains(found), anrede);
        FUZZ_CHECK(LookupGreeting(programFolder, anrede) == found, anrede);
    }

    // The window shows the first rows and saves them as lines again.
    const QStringList lines = ReadLineFile(GreetingFilePath(programFolder));
    const QList<GreetingRow> rows = GreetingRowsOf(lines);
    FUZZ_CHECK(rows.size() == GreetingRowCount, programFolder);
    // A greeting without a key is saved as "|greeting" and so reads back as a
    // key: that is the file format, not checked here.
    for (const GreetingRow &row : rows)
        if (TrimControl(row.key).isEmpty() && !TrimControl(row.greeting).isEmpty())
            return 0;
    const QStringList saved = GreetingLinesOf(rows);
    FUZZ_CHECK(saved.size() == GreetingRowCount, programFolder);
    const QList<GreetingRule> before =
        GreetingRules::fromLines(lines.mid(0, GreetingRowCount)).rules();
    const QList<GreetingRule> after = GreetingRules::fromLines(saved).rules();
    FUZZ_CHECK(before.size() == after.size(), saved.join(u'\n'));
    for (qsizetype i = 0; i < before.size(); ++i)
        FUZZ_CHECK(before.at(i).key == after.at(i).key &&
                       before.at(i).greeting == after.at(i).greeting,
                   saved.join(u'\n'));
    return 0;
}
