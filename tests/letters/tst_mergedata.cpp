/*
 * Tests WriteMergeDataFile, which turns the marked records of a table into a bar-separated,
 * CRLF-terminated data file. The file has a header of field names, then one line per marked
 * record, with Anrede values that have a rule in the program folder's Grussformel.txt replaced by
 * their greeting. Each test builds a MergeTable, calls the writer with a ScriptedUserInterface,
 * and then checks the exact bytes and the messages. It also checks that the table is left
 * unfiltered on its first record with controls enabled, whether the write succeeded or failed.
 * init rewrites the two-rule greeting file and removes the data file before every test, since one
 * test deletes the greeting file and several read the data file.
 */
#include "ProgramFolder.h"
#include "TestTable.h"
#include "letters/Greeting.h"
#include "letters/MergeDataFile.h"
#include "platform/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = ScriptedUserInterface::Kind;

namespace {

// The error text expected for an output path that cannot be written, whatever stands in the way.
const QString WordHoldsFile =
    QStringLiteral("Neue Serienbrief-Datenbank kann nicht erzeugt werden, da diese momentan "
                   "von Word verwendet wird. Bitte schließen Sie Word und starten den Vorgang "
                   "nochmal!");

// Returns the marker "<missing>" instead of empty bytes, so an absent file never equals an
// expected empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Unfiltered, on its first record, shown in the grid again.
void verifyTableBack(Table &t)
{
    QVERIFY(!t.isFiltered());
    // An empty table has no current record, so -1; otherwise the first record, 0.
    QCOMPARE(t.position(), t.isEmpty() ? -1 : 0);
    QVERIFY(!t.controlsDisabled());
}

} // namespace

class MergeDataTest : public QObject
{
    Q_OBJECT

    ProgramFolder m_program;
    // Holds the data file for every test in this object.
    QTemporaryDir m_out;
    // The MyLetters folder is not created before writesMarkedRecords, the first test, so the
    // writer makes it itself.
    QString dataFile() const { return m_out.filePath(QStringLiteral("MyLetters/Serienbrief.txt")); }

private slots:
    void init()
    {
        // Two rules, Herr and Frau; any other Anrede value passes through unchanged.
        m_program.writeLines(
            QStringLiteral("Grussformel.txt"),
            {QStringLiteral("Herr|Sehr geehrter Herr"), QStringLiteral("Frau|Sehr geehrte Frau")});
        QFile::remove(dataFile());
    }

    void writesMarkedRecords_data()
    {
        // Each row lists the mark ("1" or "0"), then Anrede, Name and Vorname.
        QTest::addColumn<QList<QStringList>>("records"); // marked ("1"/"0"), Anrede, Name, Vorname
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = "Anrede|Name|Vorname|\r\n";

        // "Herr" becomes "Sehr geehrter Herr", and the empty Vorname is written as a single blank.
        QTest::newRow("greeting, value, empty value")
            << QList<QStringList>{{"1", "Herr", "Muster", ""}}
            << header + "Sehr geehrter Herr|Muster| |\r\n";
        QTest::newRow("umlauts in Windows-1252")
            << QList<QStringList>{{"1", "Frau", QString::fromUtf8("Müßig"),
                                   QString::fromUtf8("Jürgen")}}
            << header + "Sehr geehrte Frau|M\xfc\xdfig|J\xfcrgen|\r\n";
        // Unmarked records are skipped. An empty Anrede becomes a blank, and "Dr." has no rule, so
        // it is kept.
        QTest::newRow("only marked records, in table order")
            << QList<QStringList>{{"0", "Herr", "Ohne", "Marke"},
                                  {"1", "", "Zett", ""},
                                  {"0", "Frau", "Auch", "Nicht"},
                                  {"1", "Dr.", "Alpha", "Anna"}}
            << header + " |Zett| |\r\nDr.|Alpha|Anna|\r\n";
        // " Herr" with its leading blank matches no rule and is kept, inner blanks are kept, and
        // an all-blank value becomes one blank.
        QTest::newRow("blanks kept, blank value empty")
            << QList<QStringList>{{"1", " Herr", "  Muster ", "   "}}
            << header + " Herr|  Muster | |\r\n";
        // "|" becomes "/" and each CRLF, LF or CR becomes one blank: "Anna\r\nMaria\nLuise\rX"
        // gives "Anna Maria Luise X", and "\r\n" alone gives " ".
        QTest::newRow("bar and line breaks keep the columns")
            << QList<QStringList>{{"1", "Herr", "Muster|Sohn", "Anna\r\nMaria\nLuise\rX"},
                                  {"1", "Frau", "|", "\r\n"}}
            << header + "Sehr geehrter Herr|Muster/Sohn|Anna Maria Luise X|\r\n"
                        "Sehr geehrte Frau|/| |\r\n";
        // Nothing marked still produces the header line.
        QTest::newRow("nothing marked: header alone")
            << QList<QStringList>{{"0", "Herr", "Muster", "Max"}} << header;
    }

    void writesMarkedRecords()
    {
        QFETCH(QList<QStringList>, records);
        QFETCH(QByteArray, expected);
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name"), QStringLiteral("Vorname")});
        for (const QStringList &r : records)
            t.add(r.first() == QLatin1String("1"), r.mid(1));
        // A filter of the user's is replaced and gone afterwards.
        t.table.setFilter(QStringLiteral("Name = 'Z*'"));
        t.table.setFiltered(true);

        ScriptedUserInterface ui;
        QVERIFY(WriteMergeDataFile(t.table, t.definitions, m_program.path(), dataFile(), ui));

        QCOMPARE(readAll(dataFile()), expected);
        QVERIFY2(ui.entries().isEmpty(), qPrintable(ui.texts().join('\n')));
        QCOMPARE(ui.waitDepth(), 0);
        verifyTableBack(t.table);
        // No record is added or removed by writing.
        QCOMPARE(t.table.recordCount(), records.size());
        // The writer's own filter text stays set afterwards, even though filtering is switched
        // off.
        QCOMPARE(t.table.filter(), QStringLiteral("Selected='True'"));
    }

    // Characters Windows-1252 lacks become "?" as before, and the user is
    // told once how many values lost some, with the first record's ID.
    void lostCharactersAreReported_data()
    {
        QTest::addColumn<QList<QStringList>>("records"); // marked, Name, Vorname
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("message");
        const QByteArray header = "Anrede|Name|Vorname|\r\n";
        // Every character here fits the single-byte code page, so nothing is replaced and no
        // message is shown.
        QTest::newRow("none lost, euro and umlauts fit")
            << QList<QStringList>{{"1", QString::fromUtf8("Bär €"), QString::fromUtf8("Š")}}
            << header + " |B\xe4r \x80|\x8a|\r\n"
            << QString();
        // Lost characters in the unmarked record are not counted. In the third record (ID 3), Name
        // and Vorname each lose characters, so 2 values are reported, and Name is named as the
        // first field. "Kowalczyk-Łódź" loses two characters but counts as one value.
        QTest::newRow("two values, first marked record named")
            << QList<QStringList>{{"0", QString::fromUtf8("Łukasz"), "Nicht"},
                                  {"1", "Meier", QString::fromUtf8("Zoë")},
                                  {"1", QString::fromUtf8("Kowalczyk-Łódź"),
                                   QString::fromUtf8("Ágnes Kővári")}}
            << header + " |Meier|Zo\xeb|\r\n |Kowalczyk-?\xf3"
                        "d?|\xc1gnes K?v\xe1ri|\r\n"
            << QString::fromUtf8("2 Werte enthalten Zeichen, die die Serienbriefdatei "
                                 "(Windows-Zeichensatz) nicht darstellen kann; sie wurden durch "
                                 "„?“ ersetzt.\rErster betroffener Datensatz: ID 3, Feld „Name“.");
        // The emoji is a surrogate pair but becomes a single "?", giving "A?B", and the singular
        // wording is used.
        QTest::newRow("one value, surrogate pair is one character")
            << QList<QStringList>{{"1", QString::fromUtf8("A\U0001F600B"), ""}}
            << header + " |A?B| |\r\n"
            << QString::fromUtf8("Ein Wert enthält Zeichen, die die Serienbriefdatei "
                                 "(Windows-Zeichensatz) nicht darstellen kann; sie wurden durch "
                                 "„?“ ersetzt.\rErster betroffener Datensatz: ID 1, Feld „Name“.");
    }

    void lostCharactersAreReported()
    {
        QFETCH(QList<QStringList>, records);
        QFETCH(QByteArray, expected);
        QFETCH(QString, message);
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name"), QStringLiteral("Vorname")});
        // Anrede is left empty, so every line starts with a blank column.
        for (const QStringList &r : records)
            t.add(r.first() == QLatin1String("1"), {QString(), r.at(1), r.at(2)});
        ScriptedUserInterface ui;
        QVERIFY(WriteMergeDataFile(t.table, t.definitions, m_program.path(), dataFile(), ui));
        QCOMPARE(readAll(dataFile()), expected);
        QCOMPARE(ui.texts(Kind::Information),
                 message.isEmpty() ? QStringList() : QStringList{message});
        verifyTableBack(t.table);
    }

    // A file of many chunks holds every line once, in order.
    void largeFileIsWrittenWhole()
    {
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name"), QStringLiteral("Vorname")});
        QByteArray expected = "Anrede|Name|Vorname|\r\n";
        // The records are added inside one batch, which is committed before the write.
        t.table.beginBatch();
        for (int i = 0; i < 8000; ++i) {
            // Every fourth record, i = 0, 4, 8 and so on, is unmarked, so 6000 of the 8000 records
            // are written.
            const bool marked = i % 4 != 0;
            t.add(marked, {QStringLiteral("Frau"), QString::fromUtf8("Müller-%1|x").arg(i),
                           QString::fromUtf8("Jürgen\r\nMaria")});
            if (marked)
                expected += "Sehr geehrte Frau|M\xfcller-" + QByteArray::number(i) +
                            "/x|J\xfcrgen Maria|\r\n";
        }
        t.table.commitBatch();
        ScriptedUserInterface ui;
        QVERIFY(WriteMergeDataFile(t.table, t.definitions, m_program.path(), dataFile(), ui));
        // Guards the test's premise that the data exceeds three 64 KiB blocks.
        QVERIFY(expected.size() > 3 * 64 * 1024);
        QCOMPARE(readAll(dataFile()), expected);
        verifyTableBack(t.table);
    }

    void fiveFieldsOrFewer()
    {
        // No merge fields: two of the three records are marked, so the file holds the header and
        // two line ends.
        MergeTable t({});
        t.add(true, QStringLiteral("a@example.de"));
        t.add(false, QStringLiteral("b@example.de"));
        t.add(true, QStringLiteral("c@example.de"));
        ScriptedUserInterface ui;
        QVERIFY(WriteMergeDataFile(t.table, t.definitions, m_program.path(), dataFile(), ui));
        // An empty header and one empty line per marked record.
        QCOMPARE(readAll(dataFile()), QByteArray("\r\n\r\n\r\n"));
        verifyTableBack(t.table);
    }

    void missingGreetingFileWritesNothing()
    {
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name")});
        t.add(true, {QStringLiteral("Herr"), QStringLiteral("Muster")});
        t.add(false, {QStringLiteral("Frau"), QStringLiteral("Beispiel")});
        // The cursor starts on the last record, so the check shows the writer returns to the first
        // even when it fails.
        t.table.last();
        QDir().mkpath(QFileInfo(dataFile()).path());
        // An older data file that a failed write must leave untouched.
        QFile old(dataFile());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt\r\n");
        old.close();
        const QString rules = m_program.filePath(QStringLiteral("Grussformel.txt"));
        // Without the greeting file the writer shows an error naming that path and returns false
        // before touching the data file.
        QVERIFY(QFile::remove(rules));

        ScriptedUserInterface ui;
        QVERIFY(!WriteMergeDataFile(t.table, t.definitions, m_program.path(), dataFile(), ui));

        QCOMPARE(ui.texts(Kind::Error), QStringList{GreetingFileUnreadableMessage(rules)});
        QVERIFY(ui.texts(Kind::Error).first().contains(QStringLiteral("Grussformel.txt")));
        QCOMPARE(readAll(dataFile()), QByteArray("alt\r\n"));
        verifyTableBack(t.table);
        QCOMPARE(t.table.recordCount(), 2);
        QCOMPARE(ui.waitDepth(), 0);
    }

    void unwritableDataFile_data()
    {
        QTest::addColumn<QString>("blocker"); // what stands in the way, relative to the output
        // A folder occupies the data file's own name.
        QTest::newRow("file name taken by a folder")
            << QStringLiteral("MyLetters/Serienbrief.txt/");
        // A file occupies the name of the folder the data file needs.
        QTest::newRow("folder name taken by a file") << QStringLiteral("MyLetters");
    }

    void unwritableDataFile()
    {
        QFETCH(QString, blocker);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("MyLetters/Serienbrief.txt"));
        // The trailing "/" tells the two blocker kinds apart.
        if (blocker.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(out.filePath(blocker)));
        } else {
            QFile f(out.filePath(blocker));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        MergeTable t({QStringLiteral("Anrede"), QStringLiteral("Name")});
        t.add(false, {QStringLiteral("Frau"), QStringLiteral("Erste")});
        t.add(true, {QStringLiteral("Herr"), QStringLiteral("Zweiter")});
        t.table.last();

        ScriptedUserInterface ui;
        // Both blockers give the same error text, a false result and no data file.
        QVERIFY(!WriteMergeDataFile(t.table, t.definitions, m_program.path(), target, ui));

        QCOMPARE(ui.texts(), QStringList{WordHoldsFile});
        QCOMPARE(ui.entries().first().kind, Kind::Error);
        QVERIFY(!QFileInfo(target).isFile());
        verifyTableBack(t.table);
        QCOMPARE(t.table.recordCount(), 2);
        // Back on the first record, "Erste", even though that record is unmarked.
        QCOMPARE(t.table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Erste"));
    }
};

// No dialogs are opened here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(MergeDataTest)
#include "tst_mergedata.moc"
