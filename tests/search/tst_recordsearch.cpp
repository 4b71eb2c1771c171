/*
 * Tests RecordSearch, which walks a table's records with exact or fuzzy matching, and the helpers
 * it uses: LevenshteinPercent, FuzzyMatcher and SplitBySeparator. Most cases fill a TempTable with
 * the eight people records, whose IDs 1 to 8 follow their listed order. Each then sets the search
 * text and case flag, calls Reset, repeats SearchExact or SearchFuzzy and reads every Result
 * through describe. A hit moves the table onto the found record. The interface checks expect the
 * wait cursor and the table's controls to be restored afterwards, even after the store throws.
 */
#include "TestTable.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "platform/ScriptedUserInterface.h"
#include "search/RecordSearch.h"
#include "util/TextCase.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using Record = TempTable::Record;
using SearchTable = TempTable;

const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");
const QString kVorname = QStringLiteral("Vorname");

// The four Müller spellings differ only in case and in ü versus Ü, which separates ASCII-only case
// folding from full folding. Berlin appears twice, at IDs 1 and 7, and record 1 has a Vorname
// containing a blank.
QList<Record> people()
{
    return {
        {{kName, QStringLiteral("Meyer")},
         {kVorname, QStringLiteral("Hans Peter")},
         {kOrt, QStringLiteral("Berlin")}},
        {{kName, QStringLiteral("Müller")}, {kOrt, QStringLiteral("Hamburg")}},
        {{kName, QStringLiteral("MüLLER")}, {kOrt, QStringLiteral("Köln")}},
        {{kName, QStringLiteral("MÜLLER")}, {kOrt, QStringLiteral("Bremen")}},
        {{kName, QStringLiteral("müller")}, {kOrt, QStringLiteral("Bonn")}},
        {{kName, QStringLiteral("Mayr")}, {kOrt, QStringLiteral("München")}},
        {{kName, QStringLiteral("Schmidt")}, {kOrt, QStringLiteral("Berlin")}},
        {{kName, QStringLiteral("Schulz")}, {kOrt, QStringLiteral("Potsdam")}},
    };
}

// "ID" of a hit, "weiter" for no further hit, "keins" for none at all.
QString describe(const RecordSearch::Result &r)
{
    switch (r.outcome) {
    case RecordSearch::Outcome::Hit:
        return r.id;
    case RecordSearch::Outcome::NoFurtherHit:
        return QStringLiteral("weiter");
    case RecordSearch::Outcome::NoHit:
        return QStringLiteral("keins");
    }
    return {};
}

QString currentId(Table &t)
{
    return t.fieldByName(QStringLiteral("ID")).asString();
}

} // namespace

class RecordSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // The percentage is the edit distance times 100 divided by the word's length, truncated:
    // kitten against sitting is 3 edits over 7, and 300/7 gives 42. An empty word gives 100 unless
    // the search is empty too. A swap of neighbours costs 2, and the comparison is case-sensitive,
    // with an umlaut counted as one character unequal to its plain vowel.
    void levenshteinPercent_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("percent");
        QTest::newRow("both empty") << ""
                                    << "" << 0;
        QTest::newRow("word empty") << "A"
                                    << "" << 100;
        QTest::newRow("search empty") << ""
                                      << "ABC" << 100;
        QTest::newRow("equal") << "MEYER"
                               << "MEYER" << 0;
        QTest::newRow("Meier/Meyer: 1 of 5") << "MEIER"
                                             << "MEYER" << 20;
        QTest::newRow("Mair/Mayr: 1 of 4") << "MAIR"
                                           << "MAYR" << 25;
        // The word, not the search text, is the divisor, so results can exceed 100: 6 edits over 4
        // letters gives 150.
        QTest::newRow("Hans Peter/Hans: 6 of 4") << "HANS PETER"
                                                 << "HANS" << 150;
        QTest::newRow("Hans Peter/Peter: 5 of 5") << "HANS PETER"
                                                  << "PETER" << 100;
        QTest::newRow("kitten/sitting: 3 of 7") << "KITTEN"
                                                << "SITTING" << 42;
        QTest::newRow("insertion only: 6 of 8") << "AB"
                                                << "ABCDEFGH" << 75;
        QTest::newRow("deletion only: 2 of 3") << "ABCDE"
                                               << "ACE" << 66;
        QTest::newRow("transposition costs 2") << "ABCD"
                                               << "ABDC" << 50;
        QTest::newRow("umlaut is one character") << "MÜLLER"
                                                 << "MULLER" << 16;
        QTest::newRow("umlauts against vowels") << "ÄÖÜ"
                                                << "AOU" << 100;
        QTest::newRow("case counts") << "a"
                                     << "A" << 100;
        QTest::newRow("long word: 3 of 13") << "DONAUDAMPFXYZ"
                                            << "DONAUDAMPFSCH" << 23;
    }
    void levenshteinPercent()
    {
        QFETCH(QString, search);
        QFETCH(QString, word);
        QFETCH(int, percent);
        QCOMPARE(LevenshteinPercent(search, word), percent);
    }

    // The distance a word of each length tolerates: 4 x D < length.
    void fuzzyRuleByWordLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("largestDistance");
        for (int length = 1; length <= 16; ++length)
            QTest::addRow("length %d", length) << length << (length - 1) / 4;
    }
    // The first distance characters are replaced by x, so the search lies exactly that many edits
    // from the word. Length 8 allows 1: one x gives 12 percent, two give 25, which is not below
    // the strict 25 limit. The matcher and LevenshteinPercent must both draw the line there, one
    // step past the allowed distance included.
    void fuzzyRuleByWordLength()
    {
        QFETCH(int, length);
        QFETCH(int, largestDistance);
        // Umlauts in the word: each counts as one character.
        const QString word = QString(length, u'ä');
        FuzzyMatcher matcher;
        for (int distance = 0; distance <= largestDistance + 1; ++distance) {
            QString search = word;
            for (int i = 0; i < distance; ++i)
                search[i] = u'x';
            matcher.setSearchText(search);
            QCOMPARE(matcher.matches(word), distance <= largestDistance);
            QCOMPARE(LevenshteinPercent(search, word) < 25, distance <= largestDistance);
        }
    }

    // Only a to z are upper-cased, so schmidt equals SCHMIDT while ü and Ü stay one substitution
    // apart. mül against MÜL is 1 of 3, or 33 percent, a miss; müller against MÜLLER is 1 of 6, or
    // 16, a hit. Mair against Mayr lands on exactly 25 and misses.
    void fuzzyMatcherUpperCasesOnlyAsciiLetters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Meier finds Meyer") << "MEIER"
                                           << "Meyer" << true;
        QTest::newRow("Mair misses Mayr") << "Mair"
                                          << "Mayr" << false;
        QTest::newRow("lower search, upper word") << "schmidt"
                                                  << "SCHMIDT" << true;
        QTest::newRow("ü and Ü differ") << "mül"
                                        << "MÜL" << false;
        QTest::newRow("ü and Ü cost one of six") << "müller"
                                                 << "MÜLLER" << true;
        QTest::newRow("Mueller/Müller: 2 of 6") << "Mueller"
                                                << "Müller" << false;
        QTest::newRow("Müler/Müller: 1 of 6") << "Müler"
                                              << "müller" << true;
        QTest::newRow("search much shorter") << "Be"
                                             << "Berlin" << false;
        QTest::newRow("empty against empty") << ""
                                             << "" << true;
        QTest::newRow("empty against word") << ""
                                            << "a" << false;
        QTest::newRow("search against empty") << "a"
                                              << "" << false;
    }
    void fuzzyMatcherUpperCasesOnlyAsciiLetters()
    {
        QFETCH(QString, search);
        QFETCH(QString, word);
        QFETCH(bool, matches);
        FuzzyMatcher matcher(search);
        QCOMPARE(matcher.matches(word), matches);
    }

    // The walk's matcher takes short cuts; it must agree with the plain rule.
    void fuzzyMatcherAgreesWithLevenshteinPercent()
    {
        // The fixed seed gives the same 20000 pairs on every run. The alphabet mixes both cases of
        // an ASCII letter and an umlaut plus a blank, and lengths run from 0 to 13, so empty texts
        // occur. The single matcher is reused through setSearchText, so state left from an earlier
        // text would also show up as a mismatch.
        const QString alphabet = QStringLiteral("abAäÄ ");
        QRandomGenerator random(4711);
        const auto randomText = [&] {
            QString s;
            const int n = random.bounded(0, 14);
            for (int i = 0; i < n; ++i)
                s += alphabet.at(random.bounded(int(alphabet.size())));
            return s;
        };
        FuzzyMatcher matcher;
        for (int i = 0; i < 20000; ++i) {
            const QString search = randomText();
            const QString word = randomText();
            matcher.setSearchText(search);
            // The reference folds both texts with AsciiUpper, the matcher's own case rule, then
            // applies the strict 25 percent limit.
            const bool expected = LevenshteinPercent(AsciiUpper(search), AsciiUpper(word)) < 25;
            if (matcher.matches(word) != expected)
                QFAIL(qPrintable(QStringLiteral("'%1' against '%2'").arg(search, word)));
        }
    }

    // Empty pieces are kept between adjacent separators and at either end, so in these rows n
    // separators give n + 1 pieces. An empty text is one empty piece, and an empty separator
    // leaves the text whole.
    void splitBySeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("Hans Peter") << "Hans Peter"
                                    << " " << QStringList{"Hans", "Peter"};
        QTest::newRow("no blank") << "Meyer"
                                  << " " << QStringList{"Meyer"};
        QTest::newRow("two blanks") << "Hans  Peter"
                                    << " " << QStringList{"Hans", "", "Peter"};
        QTest::newRow("blanks at both ends") << " a "
                                             << " " << QStringList{"", "a", ""};
        QTest::newRow("empty text") << ""
                                    << " " << QStringList{""};
        QTest::newRow("only the separator") << " "
                                            << " " << QStringList{"", ""};
        QTest::newRow("longer separator") << "a||b|c"
                                          << "||" << QStringList{"a", "b|c"};
        QTest::newRow("empty separator") << "a b"
                                         << "" << QStringList{"a b"};
    }
    void splitBySeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitBySeparator(text, separator), pieces);
    }

    // Repeated searches from a reset: hits in table order, then the message
    // at the end, again on every further search.
    void searchSequence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QStringList>("outcomes");
        const auto row = [](const char *name, const QString &text, bool fuzzy, bool caseSensitive,
                            bool backwards, const QStringList &outcomes) {
            QTest::newRow(name) << text << fuzzy << caseSensitive << backwards << outcomes;
        };
        // Exact search ignores case only for ASCII letters, so Müller finds IDs 2, 3 and 5 but not
        // MÜLLER. Past the last match, weiter repeats, and a text with no match keeps giving
        // keins. Fuzzy search splits fields at blanks and compares each word with the whole text.
        // So Hans Peter scores 150 against Hans and 100 against Peter and misses both, while müler
        // hits 2, 3 and 5 at 1 of 6 but not MÜLLER at 2 of 6.
        row("Müller finds MüLLER and müller, not MÜLLER", "Müller", false, false, false,
            {"2", "3", "5", "weiter", "weiter"});
        row("backwards", "Müller", false, false, true, {"5", "3", "2", "weiter", "weiter"});
        row("case box: exact letters", "Müller", false, true, false, {"2", "weiter"});
        row("MÜLLER finds only MÜLLER", "MÜLLER", false, false, false, {"4", "weiter"});
        // Surrounding blanks are dropped, so berlin matches both Berlin records.
        row("search text trimmed", "  berlin ", false, false, false, {"1", "7", "weiter"});
        row("hit on the last record, continued", "Potsdam", false, false, false,
            {"8", "weiter", "weiter"});
        row("hit on the first record, continued backwards", "Meyer", false, false, true,
            {"1", "weiter", "weiter"});
        row("nothing from the start", "Xaver", false, false, false, {"keins", "keins"});
        row("empty search text finds nothing", "", false, false, false, {"keins"});
        row("exact finds a field with a blank", "Hans Peter", false, false, false, {"1", "weiter"});
        row("fuzzy: Meier finds Meyer", "MEIER", true, false, false, {"1", "weiter"});
        row("fuzzy: Mair does not find Mayr", "Mair", true, false, false, {"keins"});
        row("fuzzy compares words only", "Hans Peter", true, false, false, {"keins"});
        row("fuzzy: one typo, umlaut kept", "müler", true, false, false, {"2", "3", "5", "weiter"});
        row("fuzzy backwards at the first record", "Meier", true, false, true,
            {"1", "weiter", "weiter"});
        row("fuzzy continued at the last record", "Schulze", true, false, false,
            {"8", "weiter", "weiter"});
    }
    // Reset gets the same direction as the searches. The loop makes one search per expected
    // outcome, so the rows also fix how many calls follow the end.
    void searchSequence()
    {
        QFETCH(QString, text);
        QFETCH(bool, fuzzy);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, backwards);
        QFETCH(QStringList, outcomes);
        SearchTable st(people());
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        search.setSearchText(text);
        search.setCaseSensitive(caseSensitive);
        search.Reset(st.table, backwards);
        QStringList seen;
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            const RecordSearch::Result r = fuzzy ? search.SearchFuzzy(st.table, backwards)
                                                 : search.SearchExact(st.table, backwards);
            seen << describe(r);
            // A hit leaves the table on the record found.
            if (r.outcome == RecordSearch::Outcome::Hit)
                QCOMPARE(currentId(st.table), r.id);
        }
        QCOMPARE(seen, outcomes);
        // However many searches ran, hit or not, the wait depth is back to zero, controls are
        // enabled and the scripted interface holds no entries.
        QCOMPARE(ui.waitDepth(), 0);
        QVERIFY(!st.table.controlsDisabled());
        QVERIFY(ui.entries().isEmpty());
    }

    // peter is found inside record 1's Vorname regardless of case. The result carries the record's
    // Name, the whole field text rather than the matched part and the field's index, and the
    // search is marked as continuing.
    void hitReportsIdNameAndTheWholeField()
    {
        SearchTable st(people());
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        search.setSearchText(QStringLiteral("peter"));
        search.Reset(st.table, false);
        const RecordSearch::Result r = search.SearchExact(st.table, false);
        QCOMPARE(r.outcome, RecordSearch::Outcome::Hit);
        QCOMPARE(r.id, QStringLiteral("1"));
        QCOMPARE(r.name, QStringLiteral("Meyer"));
        QCOMPARE(r.fieldText, QStringLiteral("Hans Peter"));
        QCOMPARE(r.field, st.table.fieldIndex(kVorname));
        QVERIFY(search.searchContinues());
    }

    // "a" occurs in "Falsch" and "Wahr": a set mark matches through its text.
    void markTextIsSearchedToo()
    {
        // None of the names contain an a, and neither does True, so the second hit on record 3 can
        // only come from its shown text Wahr.
        SearchTable st({{{kName, QStringLiteral("Zorn")}},
                        {{kName, QStringLiteral("Bott")}, {QStringLiteral("Selected"), "False"}},
                        {{kName, QStringLiteral("Holt")}, {QStringLiteral("Selected"), "True"}}});
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        search.setSearchText(QStringLiteral("a"));
        search.Reset(st.table, false);
        const RecordSearch::Result first = search.SearchExact(st.table, false);
        QCOMPARE(first.id, QStringLiteral("2"));
        QCOMPARE(first.fieldText, QStringLiteral("Falsch"));
        QCOMPARE(search.SearchExact(st.table, false).fieldText, QStringLiteral("Wahr"));
    }

    // An empty fuzzy search text matches an empty piece: an empty field,
    // two blanks in a row or a blank at either end.
    void fuzzyEmptyTextFindsEmptyPieces()
    {
        // An empty search text is 0 percent from an empty word. Record 2 has two blanks in a row,
        // record 3 a trailing blank in Ort and record 5 no Ort at all. Records 1 and 4 have no
        // empty piece and are passed over.
        const QList<FieldDef> fields{{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                                     {kName, FieldType::String, 40, false},
                                     {kOrt, FieldType::String, 40, false}};
        const QList<IndexDef> indexes{{QStringLiteral("ID"), {QStringLiteral("ID")}, true}};
        SearchTable st({{{kName, "Anna Berg"}, {kOrt, "Ulm"}},
                        {{kName, "Carl  Dorn"}, {kOrt, "Ulm"}},
                        {{kName, "Emil"}, {kOrt, "Bad "}},
                        {{kName, "Fritz"}, {kOrt, "Jena"}},
                        {{kName, "Gerd"}}},
                       fields, indexes);
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        search.setSearchText(QString());
        search.Reset(st.table, false);
        QStringList seen;
        for (int i = 0; i < 4; ++i)
            seen << describe(search.SearchFuzzy(st.table, false));
        QCOMPARE(seen, (QStringList{"2", "3", "5", "weiter"}));
    }

    // Moving to the other end after a hit keeps the position: the next
    // backward search starts at the second-to-last record.
    void reverseStartKeepsContinuing()
    {
        SearchTable st(people());
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        search.setSearchText(QStringLiteral("Berlin"));
        search.Reset(st.table, false);
        QCOMPARE(describe(search.SearchExact(st.table, false)), QStringLiteral("1"));
        // MoveToStart with true puts the table on the last record, ID 8, without clearing
        // searchContinues; the backward search then starts at 7 and finds Berlin there.
        RecordSearch::MoveToStart(st.table, true);
        QVERIFY(search.searchContinues());
        QCOMPARE(currentId(st.table), QStringLiteral("8"));
        QCOMPARE(describe(search.SearchExact(st.table, true)), QStringLiteral("7"));

        // Record 8 itself is skipped when it is the hit.
        search.setSearchText(QStringLiteral("Potsdam"));
        search.Reset(st.table, false);
        QCOMPARE(describe(search.SearchExact(st.table, false)), QStringLiteral("8"));
        RecordSearch::MoveToStart(st.table, true);
        // Potsdam occurs only at 8, so the backward walk from 7 finds nothing and stops on the
        // first record, where the table is left.
        QCOMPARE(describe(search.SearchExact(st.table, true)), QStringLiteral("weiter"));
        QCOMPARE(currentId(st.table), QStringLiteral("1"));
    }

    // A fresh fuzzy search runs on from the current record; the record it
    // stands on counts even when the store's end flag is still set from
    // moving there.
    void freshFuzzySearchStartsAtTheCurrentRecord()
    {
        SearchTable st(people());
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        // No Reset is called, so the search starts wherever the table stands: here the last
        // record, Schulz.
        search.setSearchText(QStringLiteral("Schulz"));
        st.table.last();
        QVERIFY(st.table.eof());
        QCOMPARE(describe(search.SearchFuzzy(st.table, false)), QStringLiteral("8"));

        search.setSearchText(QStringLiteral("Müller"));
        search.setSearchContinues(false);
        st.table.moveTo(3); // ID 4, "MÜLLER": one letter off
        // MÜLLER is 1 of 6 from the folded MüLLER, so the fuzzy search hits the record it starts
        // on; starting from the first record it would have returned ID 2.
        QCOMPARE(describe(search.SearchFuzzy(st.table, false)), QStringLiteral("4"));
        // The exact search always starts from the first record.
        search.setSearchContinues(false);
        st.table.moveTo(3);
        // Starting at ID 4 the first exact hit would be 5, since MÜLLER does not match Müller
        // exactly; 2 shows the walk began at the first record.
        QCOMPARE(describe(search.SearchExact(st.table, false)), QStringLiteral("2"));
    }

    void emptyTableFindsNothing_data()
    {
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("exact") << false << false;
        QTest::newRow("exact backwards") << false << true;
        QTest::newRow("fuzzy") << true << false;
        QTest::newRow("fuzzy backwards") << true << true;
    }
    void emptyTableFindsNothing()
    {
        QFETCH(bool, fuzzy);
        QFETCH(bool, backwards);
        SearchTable st;
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        // An empty fuzzy text matches any empty piece, so a hit could only come from a record. The
        // exact case needs a non-empty text, because an empty one finds nothing on any table.
        search.setSearchText(fuzzy ? QString() : QStringLiteral("x"));
        search.Reset(st.table, backwards);
        const auto r = fuzzy ? search.SearchFuzzy(st.table, backwards)
                             : search.SearchExact(st.table, backwards);
        QCOMPARE(r.outcome, RecordSearch::Outcome::NoHit);
    }

    // A table without Name cannot show a hit: the store's error comes out,
    // and neither the wait cursor nor the suspended grid stays behind.
    void storeErrorRestoresCursorAndControls()
    {
        const QList<FieldDef> fields{{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                                     {kOrt, FieldType::String, 40, false}};
        const QList<IndexDef> indexes{{QStringLiteral("ID"), {QStringLiteral("ID")}, true}};
        SearchTable st({{{kOrt, "Ulm"}}}, fields, indexes);
        ScriptedUserInterface ui;
        RecordSearch search(ui);
        // ulm matches the only record's Ort, so the search gets as far as reporting a hit, which
        // needs the missing Name.
        search.setSearchText(QStringLiteral("ulm"));
        search.Reset(st.table, false);
        QVERIFY_THROWS_EXCEPTION(TableError, search.SearchExact(st.table, false));
        QCOMPARE(ui.waitDepth(), 0);
        QVERIFY(!st.table.controlsDisabled());
    }
};

QTEST_GUILESS_MAIN(RecordSearchTest)
#include "tst_recordsearch.moc"
