/*
 * Tests duplicate detection on one text field. DuplicateValue normalises text, and
 * DuplicateResultList's grouping is checked against PairwiseDuplicateResultList. CollectDuplicates
 * reads values and record keys from a table. The caller fills the scan's result with
 * DuplicateResultList before passing the scan to DeleteDuplicates or MarkDuplicates. A child
 * process, selected in main by an environment variable, deletes duplicates and pauses midway to be
 * killed, which checks that the table is left unchanged.
 */
#include "ChildRun.h"
#include "TestTable.h"
#include "catalogue/Table.h"
#include "maintenance/Duplicates.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {

// Field all generated records set and the scans read.
const QString kName = QStringLiteral("Name");

// One record per name, in list order, so record IDs follow the list.
QList<TestTable::Record> namesOf(const QStringList &names)
{
    QList<TestTable::Record> out;
    for (const QString &n : names)
        out << TestTable::Record{{kName, n}};
    return out;
}

// Generated names: few distinct ones so that groups of every size occur,
// with case variants, blanks around them, empty values and quotes.
QStringList generatedNames(int count, int distinct, quint32 seed)
{
    // Seeded, so each generated row is the same on every run.
    QRandomGenerator random(seed);
    static const QStringList stems = {"Müller",  "Meier",  "O'Brien", "Schulz", "Weiß",
                                      "Groß",    "Zimmer", "Bauer",   "Lange",  "Jäger",
                                      "Schäfer", "Dvořák", "Begić",   "Koch",   "Wolf"};
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const int k = int(random.bounded(distinct));
        // Indexes past the stem list get their number appended, e.g. k = 16 gives "Meier16", so
        // distinct can exceed the stem count.
        QString v =
            stems.at(k % stems.size()) + (k >= stems.size() ? QString::number(k) : QString());
        // Eight outcomes: upper case, lower case, leading blank, two trailing blanks or empty; the
        // other three leave the value unchanged.
        switch (random.bounded(8)) {
        case 0:
            v = v.toUpper();
            break;
        case 1:
            v = v.toLower();
            break;
        case 2:
            v = QLatin1Char(' ') + v;
            break;
        case 3:
            v += QLatin1String("  ");
            break;
        case 4:
            v.clear();
            break;
        default:
            break;
        }
        out << v;
    }
    return out;
}

} // namespace

class DuplicatesTest : public QObject
{
    Q_OBJECT

private slots:
    void valueOfARecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("a-z folded") << "Müller"
                                    << "müller";
        // Only a–z are folded: MÜLLER becomes mÜller, so it does not match Müller.
        QTest::newRow("umlauts stay") << "MÜLLER"
                                      << "mÜller";
        // Blanks and tabs at both ends are trimmed.
        QTest::newRow("blanks at both ends") << "  Meier \t"
                                             << "meier";
        // Each \r\n or \n becomes one blank before folding.
        QTest::newRow("line breaks of a memo") << "Haus\r\nam See\nNord"
                                               << "haus am see nord";
        QTest::newRow("empty") << ""
                               << "";
    }
    void valueOfARecord()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(DuplicateValue(text), value);
    }

    // The hash grouping gives what comparing every value with every other
    // gives, on generated lists and on the lists the cases name.
    void resultListEqualsThePairwiseRule_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("a, b, a, b") << QStringList{"a", "b", "a", "b"};
        QTest::newRow("three a") << QStringList{"a", "x", "a", "a"};
        QTest::newRow("empty values only") << QStringList{"", "", "x", ""};
        QTest::newRow("empty between repeats") << QStringList{"a", "", "a", "", "b", "b"};
        QTest::newRow("no duplicates") << QStringList{"a", "b", "c"};
        // Distinct counts well below and above the count give both large groups and mostly single
        // values.
        for (const auto &[count, distinct, seed] :
             {std::tuple{3000, 40, 1u}, {3000, 600, 2u}, {2500, 5, 3u}, {2000, 2500, 4u}}) {
            QStringList values;
            // Values are normalised first, as CollectDuplicates would return them.
            for (const QString &n : generatedNames(count, distinct, seed))
                values << DuplicateValue(n);
            // Row names read like "3000 generated, 40 distinct".
            QTest::addRow("%d generated, %d distinct", count, distinct) << values;
        }
    }
    void resultListEqualsThePairwiseRule()
    {
        QFETCH(QStringList, values);
        QCOMPARE(DuplicateResultList(values), PairwiseDuplicateResultList(values));
    }

    void collectsInTheTablesOrderWithTheFilterOff()
    {
        // IDs run from 1: Zimmer 1, Bauer 2, zimmer 3, Lange 4.
        TempTable t(namesOf({"Zimmer", "Bauer", "zimmer", "Lange"}));
        t.table.setIndexName(kName);
        // The filter would hide all but Lange; the scan must still read all four records.
        t.table.setFilter(QStringLiteral("Name = 'Lange'"));
        t.table.setFiltered(true);
        QStringList reports;
        // The field is looked up as "name", so the lookup ignores letter case.
        const DuplicateScan scan = CollectDuplicates(t.table, QStringLiteral("name"),
                                                     [&](const QString &r) { reports << r; });
        QVERIFY(scan.fieldFound);
        // Values and keys follow the Name index, Bauer(2), Lange(4), Zimmer(1), zimmer(3), not ID
        // order.
        QCOMPARE(scan.values, (QStringList{"bauer", "lange", "zimmer", "zimmer"}));
        QCOMPARE(scan.keys, (QList<qint64>{2, 4, 1, 3}));
        // Collecting switches the table's filter off.
        QVERIFY(!t.table.isFiltered());
        QCOMPARE(reports.last(), QStringLiteral("Get Data: 4 von 4"));

        // An unknown field gives an empty scan with fieldFound false.
        const DuplicateScan missing = CollectDuplicates(t.table, QStringLiteral("Nachname"));
        QVERIFY(!missing.fieldFound);
        QVERIFY(missing.values.isEmpty());
    }

    // Which records a delete run leaves, in ID order, with their marks; the
    // table may be sorted by name first.
    void deleteKeepsOneRecordOfEachGroup_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<bool>("sortedByName");
        QTest::addColumn<bool>("keepNewest");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("remainingMarks");
        QTest::addColumn<int>("deleted");

        // An empty marks list leaves Selected unset and skips the mark check.
        const QStringList none;
        // MÜLLER normalises to mÜller, so only müller is deleted.
        QTest::newRow("Müller/müller/MÜLLER, oldest")
            << QStringList{"Müller", "müller", "MÜLLER", "Meier"} << none << false << false
            << QStringList{"Müller", "MÜLLER", "Meier"} << none << 1;
        QTest::newRow("leading blank counts with its group")
            << QStringList{" Meier", "Meier", "Meier "} << none << false << false
            << QStringList{" Meier"} << none << 2;
        // Empty values never form a group, however often they occur.
        QTest::newRow("empty values are no duplicates")
            << QStringList{"", "", "Lange", ""} << none << false << false
            << QStringList{"", "", "Lange", ""} << none << 0;
        QTest::newRow("a, b, a, b, oldest") << QStringList{"a", "b", "A", "b"} << none << false
                                            << false << QStringList{"a", "b"} << none << 2;
        // Keeping the newest keeps the last record of each group and clears the mark of each kept
        // record.
        QTest::newRow("a, b, a, b, newest: kept records unmarked")
            << QStringList{"a", "b", "A", "b"} << QStringList{"Wahr", "Wahr", "Wahr", "Wahr"}
            << false << true << QStringList{"A", "b"} << QStringList{"Falsch", "Falsch"} << 2;
        QTest::newRow("oldest keeps its mark, others untouched")
            << QStringList{"x", "x", "y"} << QStringList{"Wahr", "Falsch", "Wahr"} << false << false
            << QStringList{"x", "y"} << QStringList{"Wahr", "Wahr"} << 1;
        // In index order Koch comes before koch, so Koch is kept and koch deleted.
        QTest::newRow("sorted by name keeps the first in that order")
            << QStringList{"koch", "Bauer", "Koch"} << none << true << false
            << QStringList{"Bauer", "Koch"} << none << 1;
        QTest::newRow("sorted by name, newest") << QStringList{"koch", "Koch", "KOCH"} << none
                                                << true << true << QStringList{"koch"} << none << 2;
        // O'Brien and o'brien match; the doubled quote makes O''Brien a different value.
        QTest::newRow("single quotes")
            << QStringList{"O'Brien", "o'brien", "O''Brien"} << none << false << false
            << QStringList{"O'Brien", "O''Brien"} << none << 1;
    }
    void deleteKeepsOneRecordOfEachGroup()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, marks);
        QFETCH(bool, sortedByName);
        QFETCH(bool, keepNewest);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, remainingMarks);
        QFETCH(int, deleted);

        QList<TestTable::Record> records = namesOf(names);
        // The marks go into the Selected field of the first records.
        for (int i = 0; i < marks.size(); ++i)
            records[i].insert(QStringLiteral("Selected"), marks.at(i));
        TempTable t(records);
        if (sortedByName)
            t.table.setIndexName(kName);
        DuplicateScan scan = CollectDuplicates(t.table, kName);
        // The caller computes the result list; CollectDuplicates leaves it empty.
        scan.result = DuplicateResultList(scan.values);
        QCOMPARE(
            DeleteDuplicates(t.table, scan, keepNewest ? KeepRecord::Newest : KeepRecord::Oldest),
            deleted);
        // Clearing the index makes the column read back in ID order.
        t.table.setIndexName(QString());
        QCOMPARE(t.column(kName), remaining);
        if (!remainingMarks.isEmpty())
            QCOMPARE(t.column(QStringLiteral("Selected")), remainingMarks);
        // What the table shows is what its file holds.
        Table reopened;
        reopened.setTableName(t.path());
        reopened.open();
        QCOMPARE(reopened.recordCount(), remaining.size());
    }

    void markClearsEveryMarkThenMarksTheGroups()
    {
        TempTable t(namesOf({"Koch", "Wolf", "koch", "Lange", "Wolf", "Bauer"}));
        // Zero-based positions 1, 3 and 5 are Wolf, Lange and Bauer.
        for (int i : {1, 3, 5}) { // Wolf, Lange, Bauer marked before
            t.table.moveTo(i);
            t.table.edit();
            t.table.fieldByName(QStringLiteral("Selected")).setAsBoolean(true);
            t.table.post();
        }
        DuplicateScan scan = CollectDuplicates(t.table, kName);
        scan.result = DuplicateResultList(scan.values);
        QStringList reports;
        // Four marks remain: Koch, koch and both Wolf. Lange and Bauer lose their earlier marks
        // because every mark is cleared first.
        QCOMPARE(MarkDuplicates(t.table, scan, [&](const QString &r) { reports << r; }), 4);
        QCOMPARE(TestTable::markedNames(t.table), (QStringList{"Koch", "Wolf", "koch", "Wolf"}));
        // Result list koch, wolf, koch, wolf: one report per entry.
        QCOMPARE(reports,
                 (QStringList{"Select doublettes: 1 von 4", "Select doublettes: 2 von 4",
                              "Select doublettes: 3 von 4", "Select doublettes: 4 von 4"}));
    }

    // A delete run killed half way leaves the table as it was and openable.
    void killedDeleteRunChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kill.DB"));
        {
            QStringList names;
            // 1000 names, each three times, give 1000 groups of three.
            for (int i = 0; i < 3000; ++i)
                names << QStringLiteral("Name %1").arg(i % 1000);
            Table t;
            TestTable::create(t, path, namesOf(names));
        }
        ChildRun child(QStringLiteral("LORVANE_DUPLICATES_CHILD"), path);
        QVERIFY(child.started());
        // Waits until the child reports its 500th group, where it pauses with the transaction
        // open.
        const bool midway = child.readUntil("Delete doublettes: 500 ");
        child.kill();
        QVERIFY(midway);
        Table t;
        t.setTableName(path);
        t.open();
        // None of the deletes up to the kill is in the file; the count and the last record are as
        // before.
        QCOMPARE(t.recordCount(), 3000);
        QCOMPARE(t.textAt(2999, t.fieldIndex(kName)), QStringLiteral("Name 999"));
    }
};

// The child of the killed run: deletes the duplicates, reporting each group
// and waiting after the 500th, with the transaction open, to be killed.
static int runDuplicatesChild(const QString &path)
{
    // The child reopens the table file from its own process.
    Table t;
    t.setTableName(path);
    t.open();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    DuplicateScan scan = CollectDuplicates(t, kName);
    scan.result = DuplicateResultList(scan.values);
    DeleteDuplicates(t, scan, KeepRecord::Oldest, [&](const QString &text) {
        out.write(text.toUtf8() + '\n');
        out.flush();
        // Sleeping inside the callback keeps the delete run paused midway until the parent kills
        // the child.
        if (text.startsWith(QLatin1String("Delete doublettes: 500 ")))
            QThread::sleep(60);
    });
    return 0;
}

int main(int argc, char **argv)
{
    // The test and the child both run without widgets, so one QCoreApplication serves either path.
    const QString job = qEnvironmentVariable("LORVANE_DUPLICATES_CHILD");
    QCoreApplication app(argc, argv);
    if (!job.isEmpty())
        return runDuplicatesChild(job);
    DuplicatesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_duplicates.moc"
