/*
 * Tests the marking helpers of the address view against a real table file in a temporary folder:
 * the SQL statement built from a filter, marking all records by SQL, marking an ID range, marking
 * by wording, and deleting marked records. Most tests rebuild the table with fresh() from the
 * default people() list, move or filter it, run one helper, and then check the marks, the
 * position, the filter and index settings, and the bound-control state it leaves behind.
 * ControlSignals spies on the table so a walk can be shown to emit no per-record signals. The kill
 * test runs this same executable again as a child, chosen by an environment variable in main(), so
 * a delete can be cut off mid-run.
 */
#include "ChildRun.h"
#include "TestTable.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "view/Marking.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <iostream>
#include <sqlite3.h>

using namespace TestTable;

// Counts what the table tells bound controls, to see that a walk keeps them quiet.
struct ControlSignals
{
    // The spies connect when this is constructed, so tests build it after their setup moves and
    // filters; only signals emitted by the helper under test are counted.
    explicit ControlSignals(Table &t)
        : changed(&t, &Table::recordChanged), removed(&t, &Table::recordRemoved),
          scrolled(&t, &Table::afterScroll)
    {
    }
    QSignalSpy changed, removed, scrolled;
    // Only recordChanged and recordRemoved are summed; afterScroll is still recorded in scrolled
    // but does not count toward this figure.
    int perRecord() const { return int(changed.size() + removed.size()); }
};

class MarkingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    // BooleanFieldStatement turns the table name "Adressen" into 'Adressen.DB', which matches this
    // file name; SetBooleanFieldBySql is given folder(), trailing slash included.
    QString path() const { return folder() + QStringLiteral("Adressen.DB"); }

    void fresh(Table &t, const QList<Person> &list = people())
    {
        // The old file is removed first, so each test starts from exactly list; in the default
        // people() data only Schulz and Lange are marked, as markedNames shows after fresh().
        QFile::remove(path());
        TestTable::create(t, path(), TestTable::records(list));
    }

    // IDs 1..20 without 13 and 14, none marked.
    void gappedIds(Table &t)
    {
        QList<Person> list;
        for (int i = 0; i < 20; ++i)
            list << Person{"Person", "Ort", "Falsch"};
        fresh(t, list);
        for (qint64 id : {13, 14}) {
            // The bookmark here is the ID; if an ID is missing, the test fails before anything is
            // deleted.
            QVERIFY(t.gotoBookmark(id));
            t.deleteRecord();
        }
        // The table is left on its first record with 18 records, all unmarked, for markIdRange.
        t.first();
    }

private slots:
    void statementFromFilter_data()
    {
        QTest::addColumn<QString>("filter"); // empty: not filtered
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("statement");
        // An empty filter means filtering stays off, so the statement has no WHERE; a blank filter
        // that is switched on behaves the same.
        QTest::newRow("all") << "" << true << "UPDATE 'Adressen.DB' SET Selected='true'";
        QTest::newRow("unmark all") << "" << false << "UPDATE 'Adressen.DB' SET Selected='false'";
        QTest::newRow("blank filter, no condition")
            << "  " << true << "UPDATE 'Adressen.DB' SET Selected='true'";
        // An "=" with blanks around it is translated: 'BERLIN*' becomes LIKE 'BERLIN%', "= NULL"
        // becomes IS NULL and "<> NULL" becomes IS NOT NULL. Other operators, and an "=" without
        // blanks, pass through unchanged.
        QTest::newRow("prefix")
            << "Ort = 'BERLIN*'" << true
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Ort LIKE 'BERLIN%'";
        QTest::newRow("empty and not empty")
            << "Name = NULL OR Mail <> NULL" << true
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Name IS NULL OR Mail IS NOT NULL";
        QTest::newRow("other operators pass")
            << "Ort <> 'Berlin' AND PLZ > '5'" << false
            << "UPDATE 'Adressen.DB' SET Selected='false' WHERE Ort <> 'Berlin' AND PLZ > '5'";
        QTest::newRow("only with blanks around =")
            << "Ort='Berlin'" << true
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Ort='Berlin'";
    }

    void statementFromFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, value);
        Table t;
        fresh(t);
        if (!filter.isEmpty()) {
            t.setFilter(filter);
            t.setFiltered(true);
        }
        // QTEST compares the statement against the row's "statement" column, built for the filter
        // while filtering is on.
        QTEST(
            BooleanFieldStatement(QStringLiteral("Adressen"), QStringLiteral("Selected"), value, t),
            "statement");
        // A filter text that is switched off does not narrow the statement.
        t.setFiltered(false);
        QCOMPARE(
            BooleanFieldStatement(QStringLiteral("Adressen"), QStringLiteral("Selected"), value, t),
            QStringLiteral("UPDATE 'Adressen.DB' SET Selected='%1'")
                .arg(value ? QStringLiteral("true") : QStringLiteral("false")));
    }

    void markAllFollowsFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QStringList>("marked");
        // All eight names of people() end up marked, and unmarking all leaves none marked.
        QTest::newRow("mark all") << "" << true
                                  << QStringList{"Meier",  "Müller", "MüLLER", "MÜLLER",
                                                 "Schulz", "Bauer",  "Zimmer", "Lange"};
        QTest::newRow("unmark all") << "" << false << QStringList{};
        // The preset "Alle" switches filtering on with a blank text.
        QTest::newRow("mark all, blank filter")
            << " " << true << QStringList{"Meier",  "Müller", "MüLLER", "MÜLLER",
                                          "Schulz", "Bauer",  "Zimmer", "Lange"};
        QTest::newRow("unmark all, blank filter") << " " << false << QStringList{};
        // Outside Berlin the marks stay as they were: Lange keeps his, the others stay unmarked.
        QTest::newRow("mark Berlin")
            << "Ort = 'BERLIN*'" << true << QStringList{"Meier", "Schulz", "Zimmer", "Lange"};
        // Schulz, the only marked record in Berlin, loses his mark even though the filter text is
        // in lower case; Lange, outside Berlin, keeps his.
        QTest::newRow("unmark Berlin") << "Ort = 'berlin'" << false << QStringList{"Lange"};
    }

    void markAllFollowsFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, value);
        Table t;
        fresh(t);
        if (!filter.isEmpty()) {
            t.setFilter(filter);
            t.setFiltered(true);
        }
        // Moving to the last record first shows that the helper re-reads the table and returns to
        // position 0.
        t.last();
        SetBooleanFieldBySql(t, folder(), QStringLiteral("Adressen"), QStringLiteral("Selected"),
                             value);
        // The table is re-read and stands on its first record.
        QCOMPARE(t.position(), 0);
        // Position 0 is the first record inside the filter, so its Selected value equals the value
        // written; afterwards the filtered flag is what the test set.
        QCOMPARE(t.fieldByName(QStringLiteral("Selected")).asBoolean(), value);
        QCOMPARE(t.isFiltered(), !filter.isEmpty());
        t.setFiltered(false);
        QTEST(markedNames(t), "marked");
    }

    void failingStatementReachesTheCaller()
    {
        Table t;
        fresh(t);
        t.last();
        // No table file named "Fehlt" exists, so the statement fails and a TableError reaches the
        // caller.
        QVERIFY_THROWS_EXCEPTION(TableError,
                                 SetBooleanFieldBySql(t, folder(), QStringLiteral("Fehlt"),
                                                      QStringLiteral("Selected"), true));
        // The marks are unchanged, but the table still ends on its first record.
        QCOMPARE(markedNames(t), (QStringList{"Schulz", "Lange"}));
        QCOMPARE(t.position(), 0);
    }

    void markIdRange_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QStringList>("markedIds");
        QTest::addColumn<QStringList>("status");
        // The countdown starts at end minus start and drops by one per marked record. For the
        // range 10 to 20 it runs from 10 down to 2 over nine records, because IDs 13 and 14 are
        // missing. For the single record 5 to 5 it shows only 0. The total shown is the 18 records
        // that gappedIds leaves.
        const auto countdown = [](std::initializer_list<int> left) {
            QStringList out;
            for (int n : left)
                out << QStringLiteral("Noch zu markieren: %1 aus 18 Datensätzen").arg(n);
            return out;
        };
        // The countdown assumes consecutive IDs, so the gap leaves it above 0.
        QTest::newRow("over the gap")
            << qint64(10) << qint64(20)
            << QStringList{"10", "11", "12", "15", "16", "17", "18", "19", "20"}
            << countdown({10, 9, 8, 7, 6, 5, 4, 3, 2});
        QTest::newRow("one record") << qint64(5) << qint64(5) << QStringList{"5"} << countdown({0});
        QTest::newRow("inside the gap")
            << qint64(13) << qint64(14) << QStringList{} << QStringList{};
        QTest::newRow("reversed") << qint64(12) << qint64(3) << QStringList{} << QStringList{};
        QTest::newRow("below all IDs") << qint64(0) << qint64(0) << QStringList{} << QStringList{};
        // An end of 2147483647 gives 2147483647 − 19 = 2147483628 for ID 19, then 2147483627 for
        // ID 20, the last ID present.
        QTest::newRow("beyond the end")
            << qint64(19) << qint64(2147483647) << QStringList{"19", "20"}
            << QStringList{"Noch zu markieren: 2147483628 aus 18 Datensätzen",
                           "Noch zu markieren: 2147483627 aus 18 Datensätzen"};
    }

    void markIdRange()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        Table t;
        // The table holds 18 records with IDs 1 to 20 but no 13 or 14, none of them marked.
        gappedIds(t);
        // Sorted, filtered and away from the start: the walk undoes all three.
        t.setIndexName(QStringLiteral("Name"));
        t.setFilter(QStringLiteral("Ort = 'Ort'"));
        t.setFiltered(true);
        t.last();
        ControlSignals quiet(t);
        QStringList status;
        // The lambda collects each status line the walk reports, in order.
        const int marked = MarkIdRange(t, start, end, [&](const QString &s) { status << s; });
        QCOMPARE(quiet.perRecord(), 0);
        QTEST(status, "status");
        // Unlike a delete, the ID walk leaves the index name and the filter text cleared and
        // filtering switched off, with the controls enabled again.
        QCOMPARE(t.indexName(), QString());
        QCOMPARE(t.filter(), QString());
        QVERIFY(!t.isFiltered());
        QVERIFY(!t.controlsDisabled());
        QVERIFY(t.isOpen());
        QCOMPARE(t.position(), 0);
        QStringList ids;
        const int id = t.fieldIndex(QStringLiteral("ID"));
        const int mark = t.fieldIndex(QStringLiteral("Selected"));
        // The filter is now off, so every record is read; a mark is stored as the text "Wahr".
        for (int i = 0; i < t.recordCount(); ++i)
            if (t.textAt(i, mark) == QLatin1String("Wahr"))
                ids << t.textAt(i, id);
        QTEST(ids, "markedIds");
        // The returned count equals the number of IDs found marked.
        QCOMPARE(marked, ids.size());
    }

    void markByWording_data()
    {
        QTest::addColumn<QString>("wording");
        QTest::addColumn<QStringList>("marked");
        // Case is ignored for a to z only.
        QTest::newRow("umlaut lower case")
            << "müller" << QStringList{"Müller", "MüLLER", "Schulz", "Lange"};
        // Only a to z ignore case: "MÜLLER" does not match the lower-case ü in Müller or MüLLER,
        // and "müller" does not match MÜLLER.
        QTest::newRow("umlaut upper case") << "MÜLLER" << QStringList{"MÜLLER", "Schulz", "Lange"};
        QTest::newRow("town") << "berl" << QStringList{"Meier", "Schulz", "Zimmer", "Lange"};
        // The mark field reads "Falsch": every unmarked record holds "sch",
        // but an empty mark reads as nothing.
        QTest::newRow("through Falsch")
            << "sch"
            << QStringList{"Meier", "Müller", "MüLLER", "MÜLLER", "Schulz", "Zimmer", "Lange"};
        QTest::newRow("through Wahr") << "wahr" << QStringList{"Schulz", "Lange"};
        // MüLLER has ID 3, so the wording is also compared against the ID field.
        QTest::newRow("the ID field") << "3" << QStringList{"MüLLER", "Schulz", "Lange"};
        // Neither an empty wording nor one that appears nowhere marks anything; Schulz and Lange
        // are only the marks that were already there.
        QTest::newRow("empty wording") << "" << QStringList{"Schulz", "Lange"};
        QTest::newRow("nowhere") << "xyz" << QStringList{"Schulz", "Lange"};
    }

    void markByWording()
    {
        QFETCH(QString, wording);
        Table t;
        fresh(t);
        ControlSignals quiet(t);
        // The search starts at the current record, here the first after fresh(), and runs to the
        // end.
        MarkMatchingRecords(t, wording);
        QCOMPARE(quiet.perRecord(), 0);
        QVERIFY(!t.controlsDisabled());
        QTEST(markedNames(t), "marked");
    }

    void markByWordingStartsAtCurrentRecord()
    {
        Table t;
        fresh(t);
        // Starting at MüLLER, a later record such as MÜLLER can still be reached; the walk ends at
        // eof.
        QVERIFY(t.gotoBookmark(3)); // MüLLER
        MarkMatchingRecords(t, QStringLiteral("MÜLLER"));
        QCOMPARE(markedNames(t), (QStringList{"MÜLLER", "Schulz", "Lange"}));
        QVERIFY(t.eof());
        // A second run from the end examines only the last record.
        t.last();
        const int lastName = t.fieldIndex(QStringLiteral("Name"));
        QCOMPARE(t.textAt(t.position(), lastName), QStringLiteral("Lange"));
        // From the last record only Lange is examined, and he is already marked, so the earlier
        // Berlin records stay unmarked.
        MarkMatchingRecords(t, QStringLiteral("berlin"));
        QCOMPARE(markedNames(t), (QStringList{"MÜLLER", "Schulz", "Lange"}));
    }

    void markByWordingUnderMarkFilter()
    {
        // Each mark takes the record out of the filter; no neighbour is skipped.
        Table t;
        fresh(t);
        // Under a filter on unmarked records, each mark removes the current record from view; the
        // walk must not skip the neighbour that moves up into its place.
        t.setFilter(QStringLiteral("Selected = 'False'"));
        t.setFiltered(true);
        const int before = t.recordCount();
        // Three neighbours in a row hold the wording.
        MarkMatchingRecords(t, QStringLiteral("ller"));
        // Müller, MüLLER and MÜLLER drop out of the filter, so three fewer records are visible.
        QCOMPARE(t.recordCount(), before - 3);
        t.setFiltered(false);
        QCOMPARE(markedNames(t), (QStringList{"Müller", "MüLLER", "MÜLLER", "Schulz", "Lange"}));
    }

    void deleteMarkedOutsideFilter()
    {
        Table t;
        fresh(t);
        t.setIndexName(QStringLiteral("Name"));
        t.setFilter(QStringLiteral("Ort = 'Hamburg'"));
        t.setFiltered(true);
        // Only Müller lives in Hamburg; Schulz and Lange are already marked but fall outside the
        // filter.
        QCOMPARE(t.recordCount(), 1);
        // Müller in the filter; Schulz and Lange outside it, Lange the last in order.
        t.edit();
        t.fieldByName(QStringLiteral("Selected")).setAsBoolean(true);
        t.post();
        ControlSignals quiet(t);
        QStringList status;
        // The delete covers the whole table, not just the filtered view: it removes 3 records and
        // reports a running count for each.
        const int deleted = DeleteMarkedRecords(t, [&](const QString &s) { status << s; });
        QCOMPARE(quiet.perRecord(), 0);
        QCOMPARE(deleted, 3);
        QCOMPARE(status, (QStringList{"Delete: 1", "Delete: 2", "Delete: 3"}));
        QVERIFY(!t.isFiltered());
        // Filtering is switched off but the filter text is kept, and the Name index comes back.
        QCOMPARE(t.filter(), QStringLiteral("Ort = 'Hamburg'"));
        QVERIFY(!t.controlsDisabled());
        QCOMPARE(t.position(), 0);
        QCOMPARE(t.indexName(), QStringLiteral("Name"));
        QStringList left = column(t, QStringLiteral("Name"));
        left.sort();
        // The list is sorted because the table's order after the delete is not what is being
        // tested.
        QCOMPARE(left, (QStringList{"Bauer", "Meier", "MÜLLER", "MüLLER", "Zimmer"}));
    }

    void deleteMarkedReadsFlagsStoredOtherwise()
    {
        // Flags written by other programs: a fraction and a word are read as
        // the record's own field reads them, not as "not 0".
        QList<Person> list;
        for (const char *name : {"Eins", "Zwei", "Drei", "Vier", "Fuenf"})
            list << Person{name, "Ort", "Falsch"};
        Table t;
        fresh(t, list);
        // The table is closed before its file is changed directly and opened again afterwards, so
        // it reads the new values.
        t.close();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        // Each record's Selected field is given a value of a different kind: an integer, two
        // fractions, a word or NULL. The records sit in the table "data" inside the file.
        const char *sql = "UPDATE data SET Selected = CASE Name WHEN 'Eins' THEN 1 "
                          "WHEN 'Zwei' THEN 2.5 WHEN 'Drei' THEN 0.4 WHEN 'Vier' THEN 'Wahr' "
                          "ELSE NULL END";
        QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        t.open();
        const Field selected = t.fieldByName(QStringLiteral("Selected"));
        const int name = t.fieldByName(QStringLiteral("Name")).index();
        QStringList expected;
        for (int i = 0; i < t.recordCount(); ++i) {
            // booleanOf reads each value the way the field itself reads it; the list collects the
            // unmarked records.
            if (!Table::booleanOf(selected.def(), t.valueAt(i, selected.index())))
                expected << t.textAt(i, name);
        }
        // 1 and 2.5 read as marked, while 0.4, the word and NULL read as unmarked; the delete must
        // use the same reading.
        QCOMPARE(expected, (QStringList{"Drei", "Vier", "Fuenf"}));
        // No status callback is given; two records, Eins and Zwei, are deleted.
        QCOMPARE(DeleteMarkedRecords(t, {}), 2);
        QCOMPARE(column(t, QStringLiteral("Name")), expected);
    }

    void deleteMarkedIsWholeOrNotAtAllAfterAKill()
    {
        // 6,000 records, every third unmarked; written as one batch.
        const QString p = folder() + QStringLiteral("Kill.DB");
        // Every i divisible by 3 is unmarked, so 4,000 of the 6,000 records are marked and 2,000
        // are not.
        constexpr int total = 6000;
        int marked = 0;
        {
            Table t;
            TestTable::create(t, p);
            // The records are added between beginBatch and commitBatch.
            t.beginBatch();
            for (int i = 1; i <= total; ++i) {
                const bool mark = i % 3 != 0;
                marked += mark ? 1 : 0;
                addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Person %1").arg(i)},
                              {QStringLiteral("Selected"),
                               mark ? QStringLiteral("Wahr") : QStringLiteral("Falsch")}});
            }
            t.commitBatch();
        }
        // The child is this executable with the variable set to p; main() sees the variable and
        // calls runDeleteChild.
        ChildRun child(QStringLiteral("LORVANE_DELETE_CHILD"), p);
        QVERIFY(child.started());
        // Killed at its first report, in the middle of the command.
        child.readUntil("\n");
        child.kill();
        QVERIFY(child.output().startsWith("Delete: "));
        Table t;
        t.setTableName(p);
        t.open();
        const int left = t.recordCount();
        // "returned" means the delete finished before the kill, so only the 2,000 unmarked records
        // are left. Otherwise the file must hold either all 6,000 or exactly those 2,000.
        if (child.output().contains("returned"))
            QCOMPARE(left, total - marked);
        else
            QVERIFY2(left == total || left == total - marked, qPrintable(QString::number(left)));
        // The records left are whole: the unmarked ones always among them.
        QCOMPARE(column(t, QStringLiteral("Selected")).count(QStringLiteral("Falsch")),
                 total - marked);
    }

    // A mark is no edit of the address: a record that lacks a required value
    // is marked with the rest, in the one statement, and nothing is refused.
    void markByWordingIgnoresRequiredValues()
    {
        {
            // The inner scope destroys this Table, closing the file before makeRequired changes
            // it.
            Table t;
            fresh(t, {{"Erster", "Berlin", "Falsch"}, {"", "Berlin", "Falsch"}});
        }
        // The second record has an empty Name, which now becomes a required field.
        makeRequired(path(), QStringLiteral("Name"));
        Table t;
        t.setTableName(path());
        t.open();
        // Both Berlin records are marked and counted, including the one without a name; the table
        // ends in Browse state.
        QCOMPARE(MarkMatchingRecords(t, QStringLiteral("berlin")), 2);
        QVERIFY(!t.controlsDisabled());
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(markedNames(t), (QStringList{"Erster", ""}));
    }

    void walksResumeControlsAfterAnError_data()
    {
        QTest::addColumn<QString>("walk");
        // For now the test has a single row, for the ID-range walk.
        QTest::newRow("ID range") << "range";
    }

    void walksResumeControlsAfterAnError()
    {
        QFETCH(QString, walk);
        {
            Table t;
            fresh(t, {{"Erster", "Berlin", "Falsch"}, {"", "Berlin", "Falsch"}});
        }
        makeRequired(path(), QStringLiteral("Name"));
        Table t;
        t.setTableName(path());
        t.open();
        try {
            if (walk == QLatin1String("range"))
                MarkIdRange(t, 1, 2);
            QFAIL("the post of the record without a name went through");
        } catch (const TableError &e) {
            // The error names the required field.
            QVERIFY(e.message().contains(QStringLiteral("Name")));
        }
        QVERIFY(!t.controlsDisabled());
        QCOMPARE(t.state(), Table::State::Browse);
        // Erster, ID 1, keeps the mark it received before the failure; the record without a name
        // stays unmarked.
        QCOMPARE(markedNames(t), QStringList{"Erster"});
    }
};

// The child of the kill test: deletes the marked records, reporting each.
static int runDeleteChild(const QString &path)
{
    Table t;
    t.setTableName(path);
    t.open();
    // Each status line is flushed with endl so the parent can read it before the kill.
    DeleteMarkedRecords(t, [](const QString &s) { std::cout << s.toStdString() << std::endl; });
    // This line is printed only once DeleteMarkedRecords has returned; the parent uses it to tell
    // a finished delete from one that was interrupted.
    std::cout << "returned" << std::endl;
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-empty variable means this process is the kill test's child; its value is the path of
    // the table file.
    const QString job = qEnvironmentVariable("LORVANE_DELETE_CHILD");
    if (!job.isEmpty())
        return runDeleteChild(job);
    MarkingTest test;
    // QTEST_SET_MAIN_SOURCE_PATH sets the source path before qExec runs every private slot of
    // MarkingTest.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_marking.moc"
