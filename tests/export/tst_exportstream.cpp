/*
 * Checks that the chunked exports, delimited text and the HTML report, write exactly the bytes a
 * column-by-column reference builds in memory from the same append functions. The table is big
 * enough that each file spans more than one ChunkedFile chunk. The reference helpers filter the
 * table themselves and unfilter it afterwards, so each test builds its expected bytes before it
 * starts the export. The failure test breaks the walk after the first chunk, either by throwing
 * from the progress callback or by holding a FileSizeLimit. It then checks that the folder listing
 * and any old target are unchanged, and that the table's filter, controls and current record are
 * restored.
 */
#include "FileSizeLimit.h"
#include "TestTable.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "export/DelimitedExport.h"
#include "export/ExportError.h"
#include "export/ExportSupport.h"
#include "export/PrintReport.h"
#include "view/Marking.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

// The exports written to their file in chunks as the walk goes: the bytes
// of files spanning many chunks against the column and cell functions the
// in-memory build used, and failures half way through the walk.

namespace {

const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");

QList<FieldDef> fields()
{
    // Four columns in table order; widths() below is indexed by the same positions, so its entries
    // line up with ID, Selected, Name and Ort.
    return {{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
            {QStringLiteral("Selected"), FieldType::Boolean, 0, false},
            {kName, FieldType::String, 20, false},
            {kOrt, FieldType::String, 30, false}};
}

// Values that take every branch of the conversions: Windows-1252 letters,
// characters beyond it (one '?' or one reference each), the quoting
// characters, the delimiters of the cases, markup, the words a report shows
// as marks.
const QStringList &values()
{
    // Thirteen entries, so record i gets entry i % 13 as Name and entry (i + 1) % 13 as Ort;
    // record 12, for example, has the long name as Name and Müller-Lüdenscheid as Ort.
    static const QStringList list{
        QStringLiteral("Müller-Lüdenscheid"),
        QStringLiteral("Dvořák"),
        QStringLiteral("Grüße 😀 und €"),
        QStringLiteral("Sagt \"Hallo\""),
        QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3\rEnde"),
        QStringLiteral("a;b"),
        QStringLiteral("a||b"),
        QStringLiteral("x§y"),
        QString(),
        QStringLiteral("  Leerzeichen  "),
        QStringLiteral("Wahr"),
        QStringLiteral("<b>A & B</b> 'c'"),
        QStringLiteral("Ein Name, der länger ist als die Spalte breit"),
    };
    return list;
}

// A multiple of three, so the marked records i = 0, 3, …, 2397 number exactly kRecords / 3 = 800,
// which the tests compare against.
constexpr int kRecords = 2400;

// kRecords records cycling through the values (Ort shifted by one), every
// third one marked; record 8 holds bytes that are not UTF-8, written past
// the store, so the walk also meets a value it cannot convert directly.
void fill(TempTable &t)
{
    const QStringList &v = values();
    for (int i = 0; i < kRecords; ++i)
        addRecord(t.table, {{kName, v.at(i % v.size())},
                            {kOrt, v.at((i + 1) % v.size())},
                            {QStringLiteral("Selected"),
                             i % 3 == 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch")}});
    // The table is closed so the separate SqliteConnection can write the same file; the inner
    // scope ends that connection before the table is reopened.
    t.table.close();
    {
        SqliteConnection db;
        db.open(t.path(), false);
        // The blob is cast to TEXT so the stored Name of ID 8 is not valid UTF-8, a value the
        // conversions cannot take over directly.
        db.exec(QStringLiteral("UPDATE data SET Name = CAST(X'4DC328FF' AS TEXT) WHERE ID = 8"));
    }
    t.table.open();
    // Leaves the table on its first record, the state each test starts from before it moves
    // elsewhere.
    t.table.first();
}

QList<int> widths()
{
    // Padding width per column index, used by the reference build and by WriteDelimitedExport
    // alike.
    return {10, 10, 30, 40};
}

// The file as the in-memory build made it, column by column.
QByteArray referenceDelimited(Table &table, const DelimitedExportSettings &s, int *lossy)
{
    QByteArray out;
    QList<int> columns;
    // Columns are collected in table order, not in the order of s.fields, so {"Name", "Ort"} gives
    // the indexes {2, 3}.
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (s.fields.contains(table.fieldDefs().at(i).name))
            columns << i;
    }
    // The header pads names to the column width even when trim is set; only the data cells switch
    // to width 0.
    if (s.header) {
        for (const int c : columns)
            AppendDelimitedColumn(out, table.fieldDefs().at(c).name, widths().at(c), s.delimiter);
        out += "\r\n";
    }
    // The filter is set before the loop because recordCount() then counts only the marked records.
    if (s.onlyMarked) {
        table.setFilter(MarkFilter);
        table.setFiltered(true);
    }
    *lossy = 0;
    for (int r = 0; r < table.recordCount(); ++r) {
        for (const int c : columns) {
            // AppendDelimitedColumn reports a value it could not convert exactly; each such cell
            // counts once toward the lossy total that result.lossyValues must match.
            if (AppendDelimitedColumn(out, table.textAt(r, c), s.trim ? 0 : widths().at(c),
                                      s.delimiter))
                ++*lossy;
        }
        out += "\r\n";
    }
    // The table is left unfiltered so the export under test starts from the same state the
    // reference started from.
    table.setFiltered(false);
    return out;
}

// The report as the in-memory build made it, cell by cell.
QByteArray referenceReport(Table &table, const ReportOptions &options)
{
    // Head, a grey header row with bold field names, one row per record with every field, then the
    // tail; all fields are used, so no column selection applies here.
    QByteArray out = ReportHead(options.title);
    out += "<tr background-color=\"#cccccc\">";
    for (const FieldDef &f : table.fieldDefs()) {
        out += "<td><b>";
        AppendHtmlText(out, f.name);
        out += "</b></td>";
    }
    out += "</tr>\r\n";
    if (options.onlyMarked) {
        table.setFilter(MarkFilter);
        table.setFiltered(true);
    }
    for (int r = 0; r < table.recordCount(); ++r) {
        out += "<tr>";
        for (int i = 0; i < table.fieldCount(); ++i)
            AppendReportCell(out, table.textAt(r, i));
        out += "</tr>\r\n";
    }
    table.setFiltered(false);
    return out + ReportTail(options.title, options.printedAt);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file yields empty bytes, which then fails the size comparison
    // instead of aborting the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ExportStreamTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows cover padding and trimming, marked-only, a header or none, an empty, a two-character
    // and non-ASCII delimiters, and a subset of the columns.
    void delimitedAcrossChunks_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("onlyMarked");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QStringList>("checked");

        const QStringList all{"ID", "Selected", "Name", "Ort"};
        QTest::newRow("; padded, header") << ";" << true << false << false << all;
        QTest::newRow("; trimmed") << ";" << false << false << true << all;
        QTest::newRow("; marked only") << ";" << true << true << false << all;
        QTest::newRow("no delimiter") << "" << true << false << false << QStringList{"Name", "Ort"};
        QTest::newRow("two-character delimiter") << "||" << true << false << true << all;
        QTest::newRow("delimiter beyond ASCII") << "§" << true << false << false << all;
        QTest::newRow("delimiter beyond Windows-1252") << "→" << false << false << false << all;
    }

    void delimitedAcrossChunks()
    {
        QFETCH(QString, delimiter);
        QFETCH(bool, header);
        QFETCH(bool, onlyMarked);
        QFETCH(bool, trim);
        QFETCH(QStringList, checked);
        TempTable t({}, fields(), TestTable::idIndex());
        fill(t);
        // The aggregate order is delimiter, fields, header, onlyMarked, trim, matching the data
        // columns.
        const DelimitedExportSettings settings{delimiter, checked, header, onlyMarked, trim};
        int lossy = 0;
        const QByteArray expected = referenceDelimited(t.table, settings, &lossy);
        // Guards the premise: unless the reference exceeds one chunk, the test would not exercise
        // writing across chunks.
        QVERIFY(expected.size() > ChunkedFile::ChunkSize);
        // The current record is moved away from the first so that restoring it after the export is
        // actually checked.
        t.table.moveTo(41);
        const QString current = t.currentId();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Export.csv"));
        const DelimitedExportResult result =
            WriteDelimitedExport(t.table, widths(), settings, path);

        const QByteArray written = readAll(path);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected); // QCOMPARE would print megabytes
        QCOMPARE(result.bytes, qint64(expected.size()));
        // The result counts records written: 800 with onlyMarked, 2400 without.
        QCOMPARE(result.records, onlyMarked ? kRecords / 3 : kRecords);
        QCOMPARE(result.lossyValues, lossy);
        QCOMPARE(t.table.isFiltered(), false);
        QCOMPARE(t.table.controlsDisabled(), false);
        QCOMPARE(t.currentId(), current);
    }

    void reportAcrossChunks_data()
    {
        QTest::addColumn<bool>("onlyMarked");
        QTest::newRow("all records") << false;
        QTest::newRow("marked only") << true;
    }

    void reportAcrossChunks()
    {
        QFETCH(bool, onlyMarked);
        TempTable t({}, fields(), TestTable::idIndex());
        fill(t);
        // The title carries markup characters and an umlaut, and the printing time is fixed so the
        // report tail is predictable.
        const ReportOptions options{QStringLiteral("Geöffnete <Datenbank>"), onlyMarked,
                                    QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))};
        const QByteArray expected = referenceReport(t.table, options);
        QVERIFY(expected.size() > ChunkedFile::ChunkSize);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.html"));
        const int rows = GenerateReport(t.table, path, options);

        QCOMPARE(rows, onlyMarked ? kRecords / 3 : kRecords);
        const QByteArray written = readAll(path);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // A walk that fails after the file was begun aside (an error of the
    // store or of the progress display, a full disk) leaves the target as it
    // was, or absent, and nothing else in its folder.
    void failureHalfWay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<bool>("oldFile");
        // Two kinds, two causes and two target states give eight rows.
        for (const char *kind : {"delimited", "report"}) {
            for (const bool diskFull : {false, true}) {
                for (const bool oldFile : {true, false})
                    QTest::addRow("%s, %s, %s", kind, diskFull ? "disk full" : "walk fails",
                                  oldFile ? "old file" : "no file")
                        << QString::fromLatin1(kind) << diskFull << oldFile;
            }
        }
    }

    void failureHalfWay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, diskFull);
        QFETCH(bool, oldFile);
        TempTable t({}, fields(), TestTable::idIndex());
        fill(t);
        t.table.moveTo(7);
        const QString current = t.currentId();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ziel.txt"));
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alter Inhalt");
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

        // The walk fails past the first chunk: the file aside was begun.
        constexpr int failAt = 2000;
        {
            // Counts the line ends in the first chunk of the delimited reference and requires
            // fewer than failAt, so record 2000 lies past the first chunk and the failure comes
            // after that chunk was written; the report case relies on the same count.
            int lossy = 0;
            const QByteArray whole = referenceDelimited(
                t.table, {";", {"ID", "Selected", "Name", "Ort"}, true, false, false}, &lossy);
            qsizetype lines = 0;
            for (qsizetype i = 0; i < ChunkedFile::ChunkSize; ++i)
                lines += whole.at(i) == '\n';
            QVERIFY(lines < failAt);
        }
        // In the walk-fails rows the callback throws once 2000 records are done; in the disk-full
        // rows it never throws, and the size limit ends the walk instead.
        const ExportProgress progress = [&](int done, int) {
            if (!diskFull && done >= failAt)
                throw ExportError(QStringLiteral("Abbruch"));
        };
        QString message;
        {
            // The limit allows one chunk plus 4096 bytes and lives only in this block, so it no
            // longer applies when the folder is listed and the files are read below.
            std::optional<FileSizeLimit> limit;
            if (diskFull)
                limit.emplace(ChunkedFile::ChunkSize + 4096);
            try {
                if (kind == "delimited")
                    WriteDelimitedExport(
                        t.table, widths(),
                        {";", {"ID", "Selected", "Name", "Ort"}, true, false, false}, path,
                        progress);
                else
                    GenerateReport(t.table, path, {QStringLiteral("Titel"), false, {}}, progress);
            } catch (const ExportError &e) {
                message = e.message();
            }
        }
        // A disk-full message must name the target in native separators; a thrown progress message
        // must arrive unchanged.
        if (diskFull)
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        else
            QCOMPARE(message, QStringLiteral("Abbruch"));

        // Hidden files are listed too, so a file written aside and left behind would change the
        // listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        if (oldFile)
            QCOMPARE(readAll(path), QByteArray("alter Inhalt"));
        QCOMPARE(t.table.isFiltered(), false);
        QCOMPARE(t.table.controlsDisabled(), false);
        QCOMPARE(t.currentId(), current);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ExportStreamTest)
#include "tst_exportstream.moc"
