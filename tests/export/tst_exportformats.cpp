/*
 * Tests the export layer from input to written bytes: column widths read from a pipe-separated
 * definition file, delimited text in Windows-1252, BIFF8 and xlsx spreadsheets read back through
 * readSheet, and an HTML print report. Most cases build a small table with TempTable, or a SQLite
 * file filled by one statement, then run an export function. They compare the bytes or parsed
 * cells, and check that the table's filter, current record and enabled controls are as expected
 * afterwards. Helpers in the anonymous namespace build field lists, records, expected CRLF lines
 * and a split of a BIFF8 stream into records. A scoped FileSizeLimit forces write failures so the
 * tests can prove the old target file survives them.
 */
#include "AddressTable.h"
#include "FileSizeLimit.h"
#include "SheetReader.h"
#include "TestTable.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "export/Biff8Workbook.h"
#include "export/DelimitedExport.h"
#include "export/ExportError.h"
#include "export/PrintReport.h"
#include "export/SpreadsheetExport.h"
#include "util/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

// Field names used both as record keys and as the checked columns of the delimited cases.
const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");

// A String field of the given size, with the fourth member false as in every field built in these
// tests.
FieldDef text(const char *name, int size)
{
    return {QString::fromLatin1(name), FieldType::String, size, false};
}

// ID, Selected, Name (20), Ort (30): the small table of the delimited cases.
QList<FieldDef> smallFields()
{
    return {{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
            {QStringLiteral("Selected"), FieldType::Boolean, 0, false},
            text("Name", 20),
            text("Ort", 30)};
}

// The small table without its Selected field, for the cases where "only marked" has no mark to act
// on.
QList<FieldDef> fieldsWithoutMark()
{
    return {
        {QStringLiteral("ID"), FieldType::AutoInc, 0, false}, text("Name", 20), text("Ort", 30)};
}

using Records = QList<TestTable::Record>;

TestTable::Record person(const QString &name, const QString &ort, const QString &selected = {})
{
    // Records are keyed by field name; a field left out of the map stays unset in the table.
    TestTable::Record r{{kName, name}, {kOrt, ort}};
    // Selected is set only when a value is given, so person("a", "b") leaves it unset rather than
    // empty.
    if (!selected.isEmpty())
        r.insert(QStringLiteral("Selected"), selected);
    return r;
}

Records threePeople()
{
    // In ID order; only Müller is marked "Wahr", and two of the three live in Berlin, which the
    // filter and only-marked cases rely on.
    return {person(QStringLiteral("Muster"), QStringLiteral("Berlin"), QStringLiteral("Falsch")),
            person(QStringLiteral("Müller"), QStringLiteral("Köln"), QStringLiteral("Wahr")),
            person(QStringLiteral("Weiß"), QStringLiteral("Berlin"), QStringLiteral("Falsch"))};
}

// text followed by blanks up to width characters.
QString p(const QString &text, int width)
{
    // qMax leaves text longer than width as it is instead of asking for a negative count;
    // p("Name", 30) gives "Name" plus 26 blanks.
    return text + QString(qMax(0, width - int(text.size())), QLatin1Char(' '));
}

QByteArray crlfLines(const QStringList &lines)
{
    // The expected file bytes: every line, the last one too, is converted by ToCp1252 and ended by
    // CRLF; an empty list gives an empty array.
    QByteArray out;
    for (const QString &l : lines)
        out += ToCp1252(l) + "\r\n";
    return out;
}

// The records with only the values of fields the table has.
Records onlyFields(Records records, const QList<FieldDef> &fields)
{
    // Lets one record list serve tables with and without Selected, since TempTable gets only keys
    // of fields it has.
    for (TestTable::Record &r : records) {
        // keys() returns a separate list, so removing from r inside this loop does not disturb the
        // iteration.
        for (const QString &key : r.keys()) {
            if (std::none_of(fields.begin(), fields.end(),
                             [&](const FieldDef &f) { return f.name == key; }))
                r.remove(key);
        }
    }
    return records;
}

QString currentName(Table &t)
{
    // Used to prove that an export moves the table back to the record that was current before it.
    return t.fieldByName(kName).asString();
}

// Makes a table of n records (Name "R1" ...) with one statement, for the
// limits of the formats: posting them one by one would take seconds.
void fillRecords(const QString &path, int n)
{
    // Writes straight through SQLite; the data table must already exist, made by Table::create.
    SqliteConnection db;
    db.open(path, false);
    // The recursive CTE counts x from 1 to n and inserts one row per x with only Name set, so n =
    // 3 gives R1, R2, R3 and the other columns take their defaults.
    db.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < %1) INSERT INTO data(Name) SELECT 'R' || x FROM c")
                .arg(n));
}

// One record of a BIFF8 stream.
struct BiffRecord
{
    // Read little-endian from the first two bytes of the record header.
    quint16 id;
    qsizetype offset; // of its header in the stream
    // The payload only, without the 4-byte header.
    QByteArray data;
};

QList<BiffRecord> biffRecords(const QByteArray &stream)
{
    // Each record is a 2-byte id, a 2-byte payload length and that many payload bytes.
    QList<BiffRecord> out;
    qsizetype at = 0;
    // Stops once fewer than 4 bytes remain, so a trailing fragment is never read as a header.
    while (at + 4 <= stream.size()) {
        const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (id == 0 && size == 0)
            break; // the padding after the last EOF
        // mid clips at the end of the stream, so a length running past it yields a short payload
        // instead of a read out of bounds.
        out.append({id, at, stream.mid(at + 4, size)});
        // The next header follows the payload directly; offset then records where each header
        // starts, which the EXTSST test matches against.
        at += 4 + size;
    }
    return out;
}

} // namespace

// QtTest runs each private slot; a slot with a _data twin runs once per row added there, fetching
// the columns by name.
class ExportFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------- column widths

    void columnWidths_data()
    {
        // Each row: the definition file's lines, how many fields to read, the widths expected, and
        // an error fragment.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("fieldCount");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QString>("error"); // part of the message; "" for none

        // The first line is a header; field lines follow in field order with the size in the
        // fourth column.
        const QString head = QStringLiteral("FELDNAME|FELDTYP|PFLICHT|GROESSE|INDEXNAME");
        // A width is the size plus 10: ID with size 0 gives 10, Name with size 60 gives 70.
        QTest::newRow("size plus ten, zero for other types")
            << QStringList{head, "ID|ftAutoInc|False|0| ", "Name|ftString|False|60|Name"} << 2
            << QList<int>{10, 70} << QString();
        // Blanks around the size are trimmed, so "  25  " reads as 25 and gives 35.
        QTest::newRow("size trimmed") << QStringList{head, "Name|ftString|False|  25  |x"} << 1
                                      << QList<int>{35} << QString();
        // Only fieldCount field lines are read: A gives 15 and the line of B is never looked at.
        QTest::newRow("lines beyond the fields are ignored")
            << QStringList{head, "A|ftString|False|5|x", "B|ftString|False|7|x"} << 1
            << QList<int>{15} << QString();
        QTest::newRow("size no integer")
            << QStringList{head, "ID|ftAutoInc|False|0| ", "Name|ftString|False|sechzig|x"} << 2
            << QList<int>() << QStringLiteral("Feldgröße „sechzig“ in Zeile 3");
        QTest::newRow("a field without its line")
            << QStringList{head, "ID|ftAutoInc|False|0| "} << 2 << QList<int>()
            << QStringLiteral("fehlt die Zeile 3");
    }

    void columnWidths()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, fieldCount);
        QFETCH(QList<int>, widths);
        QFETCH(QString, error);
        // The directory and the file in it are removed when the test function returns.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Adressen.pro"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written with CRLF and Windows-1252, as the reader gets definition files.
        f.write(crlfLines(lines));
        f.close();
        // Both outcomes are checked: a result must come only when no error is expected, and an
        // error only when one is.
        try {
            const QList<int> got = ReadColumnWidths(file, fieldCount);
            QVERIFY2(error.isEmpty(), "no error raised");
            QCOMPARE(got, widths);
        } catch (const ExportError &e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            // The message must carry the path in native separators, so the user can find the file.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
        }
    }

    void columnWidthsMissingFile()
    {
        QTemporaryDir dir;
        // Nothing is written to the empty directory, so the definition file for "Adressen" does
        // not exist there.
        const QString file = DefinitionFilePath(dir.path(), QStringLiteral("Adressen"));
        try {
            ReadColumnWidths(file, 3);
            QFAIL("no error raised");
        } catch (const ExportError &e) {
            // Only the file name is required in the message, not the whole path.
            QVERIFY2(e.message().contains(QStringLiteral("Adressen.pro")), qPrintable(e.message()));
        }
    }

    // ----------------------------------------------------- delimited export

    void delimited_data()
    {
        // Each row: the table's fields and records, the export options in the order of the options
        // aggregate, and the expected lines.
        QTest::addColumn<QList<FieldDef>>("fields");
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("onlyMarked");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("userFilter");
        QTest::addColumn<QStringList>("expected"); // lines

        // Reused as the checked columns by most rows.
        const QStringList nameOrt{kName, kOrt};
        const QString semi = QStringLiteral(";");
        // Widths: Name 20 + 10, Ort 30 + 10.
        QTest::newRow("trimmed values, padded names")
            << smallFields() << threePeople() << semi << nameOrt << true << false << true
            << QString()
            << QStringList{p(kName, 30) + ";" + p(kOrt, 40) + ";", "Muster;Berlin;", "Müller;Köln;",
                           "Weiß;Berlin;"};
        // Without trim each value is padded to its column width, and the delimiter follows every
        // column, the last one included.
        QTest::newRow("padded values") << smallFields() << threePeople() << semi << nameOrt << false
                                       << false << false << QString()
                                       << QStringList{p("Muster", 30) + ";" + p("Berlin", 40) + ";",
                                                      p("Müller", 30) + ";" + p("Köln", 40) + ";",
                                                      p("Weiß", 30) + ";" + p("Berlin", 40) + ";"};
        // Checked in the order Name, Selected, ID but written in field order; the counter gives 1
        // to 3 and booleans come out as stored.
        QTest::newRow("booleans and counter in field order")
            << smallFields() << threePeople() << QStringLiteral(",")
            << QStringList{kName, QStringLiteral("Selected"), QStringLiteral("ID")} << false
            << false << true << QString()
            << QStringList{"1,Falsch,Muster,", "2,Wahr,Müller,", "3,Falsch,Weiß,"};
        // With no delimiter, the padded columns stand side by side, giving fixed-width lines.
        QTest::newRow("empty delimiter: fixed width")
            << smallFields() << threePeople() << QString() << nameOrt << true << false << false
            << QString()
            << QStringList{p(kName, 30) + p(kOrt, 40), p("Muster", 30) + p("Berlin", 40),
                           p("Müller", 30) + p("Köln", 40), p("Weiß", 30) + p("Berlin", 40)};
        // Trim with no delimiter leaves nothing between the values.
        QTest::newRow("empty delimiter and trim: values run together")
            << smallFields() << threePeople() << QString() << nameOrt << false << false << true
            << QString() << QStringList{"MusterBerlin", "MüllerKöln", "WeißBerlin"};
        // The header is written even when no record is marked.
        QTest::newRow("only marked, none marked: header alone")
            << smallFields()
            << Records{person("Muster", "Berlin", "Falsch"), person("Weiß", "Bonn", "Falsch")}
            << semi << nameOrt << true << true << true << QString()
            << QStringList{p(kName, 30) + ";" + p(kOrt, 40) + ";"};
        // No header and no record give zero bytes, not a single empty line.
        QTest::newRow("only marked, none marked, no header: empty file")
            << smallFields() << Records{person("Muster", "Berlin", "Falsch")} << semi << nameOrt
            << false << true << true << QString() << QStringList();
        // Only Müller is marked "Wahr".
        QTest::newRow("only marked") << smallFields() << threePeople() << semi << nameOrt << false
                                     << true << true << QString() << QStringList{"Müller;Köln;"};
        // Without a Selected field, "only marked" is ignored and all three records come out.
        QTest::newRow("only marked without a SELECTED field: all records")
            << fieldsWithoutMark() << threePeople() << semi << nameOrt << false << true << true
            << QString() << QStringList{"Muster;Berlin;", "Müller;Köln;", "Weiß;Berlin;"};
        // No checked field still gives one line per record plus the header, each empty but ended
        // by CRLF: four CRLFs in all.
        QTest::newRow("no field checked: one empty line per record and header")
            << smallFields() << threePeople() << semi << QStringList() << true << false << false
            << QString() << QStringList{"", "", "", ""};
        // The user's filter picks Muster and Weiß; the export still has to leave the table
        // unfiltered afterwards.
        QTest::newRow("the user's filter decides the records")
            << smallFields() << threePeople() << semi << nameOrt << false << false << true
            << QStringLiteral("Ort = 'Berlin'") << QStringList{"Muster;Berlin;", "Weiß;Berlin;"};
        // Only the value holding the delimiter is quoted, and its padding lies inside the quotes.
        QTest::newRow("delimiter inside a value: that value quoted")
            << smallFields() << Records{person("Muster", "Berlin;Mitte"), person("Müller", "Köln")}
            << semi << nameOrt << false << false << false << QString()
            << QStringList{p("Muster", 30) + ";\"" + p("Berlin;Mitte", 40) + "\";",
                           p("Müller", 30) + ";" + p("Köln", 40) + ";"};
        // Trim is on; each quote in the value is doubled and the whole value enclosed in quotes.
        QTest::newRow("quote inside a value: doubled, in quotes")
            << smallFields() << Records{person("Firma \"Sonne\"", "Bonn")} << semi << nameOrt
            << false << false << true << QString() << QStringList{"\"Firma \"\"Sonne\"\"\";Bonn;"};
        // The CRLF inside the value does not end the line: the expected list has one entry, and
        // crlfLines adds only the final CRLF.
        QTest::newRow("line break inside a value: in quotes, padded inside")
            << smallFields() << Records{person("Zeile1\r\nZeile2", "Bonn")} << semi << nameOrt
            << false << false << false << QString()
            << QStringList{"\"" + p("Zeile1\r\nZeile2", 30) + "\";" + p("Bonn", 40) + ";"};
        // "a|b" holds no "||" and stays bare, while "c||d" holds the whole delimiter and is
        // quoted.
        QTest::newRow("longer delimiter: only the whole delimiter counts")
            << smallFields() << Records{person("a|b", "c||d")} << QStringLiteral("||") << nameOrt
            << false << false << true << QString() << QStringList{"a|b||\"c||d\"||"};
        // The padding blanks after "Muster" do not force quotes; the blank inside "Bad Tölz" does.
        QTest::newRow("blank delimiter: padding is no reason to quote")
            << smallFields() << Records{person("Muster", "Bad Tölz")} << QStringLiteral(" ")
            << nameOrt << false << false << false << QString()
            << QStringList{p("Muster", 30) + " \"" + p("Bad Tölz", 40) + "\" "};
    }

    void delimited()
    {
        QFETCH(QList<FieldDef>, fields);
        QFETCH(Records, records);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, checked);
        QFETCH(bool, header);
        QFETCH(bool, onlyMarked);
        QFETCH(bool, trim);
        QFETCH(QString, userFilter);
        QFETCH(QStringList, expected);

        // Records are cut to the fields of the row, so Selected values vanish for
        // fieldsWithoutMark.
        TempTable t(onlyFields(records, fields), fields, TestTable::idIndex());
        // Set only when the row gives a filter, as a user would before exporting.
        if (!userFilter.isEmpty()) {
            t.table.setFilter(userFilter);
            t.table.setFiltered(true);
        }
        t.table.last(); // the record that is current before
        // Remembered to check that the export returns to this record.
        const QString current = currentName(t.table);

        // The same rule as ReadColumnWidths: String size plus 10, every other type 10.
        QList<int> widths;
        for (const FieldDef &f : fields)
            widths << (f.type == FieldType::String ? f.size : 0) + 10;
        const DelimitedExportFile file =
            BuildDelimitedExport(t.table, widths, {delimiter, checked, header, onlyMarked, trim});

        // After the bytes, the export must leave the table unfiltered, with controls enabled and
        // the same current record.
        QCOMPARE(file.bytes, crlfLines(expected));
        QCOMPARE(t.table.isFiltered(), false);
        QCOMPARE(t.table.controlsDisabled(), false);
        QCOMPARE(currentName(t.table), current);
    }

    void delimitedLongValueShiftsItsLine()
    {
        // A definition file may give a smaller size than the store keeps.
        TempTable t({person(QStringLiteral("Lüdenscheid-Nord"), QStringLiteral("Bonn")),
                     person(QStringLiteral("Kurz"), QStringLiteral("Bonn"))},
                    smallFields(), TestTable::idIndex());
        // Widths for ID, Selected, Name and Ort; Name gets 10, fewer than the 16 characters of
        // "Lüdenscheid-Nord", which is written whole, so its delimiter comes 6 characters later
        // than in the next line.
        const DelimitedExportFile file =
            BuildDelimitedExport(t.table, {10, 10, 10, 12}, {";", {kName, kOrt}, false});
        QCOMPARE(file.bytes,
                 crlfLines({QStringLiteral("Lüdenscheid-Nord;Bonn        ;"),
                            p(QStringLiteral("Kurz"), 10) + ";" + p("Bonn", 12) + ";"}));
    }

    void delimitedWindows1252()
    {
        // The first record holds characters Windows-1252 has no byte for; the second converts
        // without loss.
        TempTable t({person(QStringLiteral("Dvořák € ß"), QStringLiteral("Ærø 😀")),
                     person(QStringLiteral("Groß"), QStringLiteral("Köln"))},
                    smallFields(), TestTable::idIndex());
        // Tab delimiter, no header, not only marked, trim on.
        const DelimitedExportFile file = BuildDelimitedExport(
            t.table, {10, 10, 30, 40}, {"\t", {kName, kOrt}, false, false, true});
        // € is 0x80, ß 0xDF, Æ 0xC6, ø 0xF8, ö 0xF6; ř and the emoji are one "?" each.
        QCOMPARE(file.bytes,
                 QByteArray("Dvo?\xE1k \x80 \xDF\t\xC6r\xF8 ?\t\r\nGro\xDF\tK\xF6ln\t\r\n"));
        // 2 here: the Name and the Ort of the first record each hold one character that became
        // "?".
        QCOMPARE(file.lossyValues, 2);
    }

    // -------------------------------------------------------- spreadsheets

    void spreadsheetContent_data()
    {
        // Each spreadsheet test below runs once per format.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral(".xls");
        QTest::newRow("xlsx") << QStringLiteral(".xlsx");
    }

    void spreadsheetContent()
    {
        QFETCH(QString, suffix);
        // Six fields, one of them a Memo and one a hidden ID column.
        const QList<FieldDef> fields{{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                                     {QStringLiteral("Selected"), FieldType::Boolean, 0, false},
                                     text("Name", 60),
                                     text("Ort", 50),
                                     text("PLZ", 10),
                                     {QStringLiteral("Notiz"), FieldType::Memo, 0, false}};
        // A 5000-character memo value in Latin-1.
        const QString longLatin(5000, QLatin1Char('x'));
        QString longEuro;
        for (int i = 0; i < 5000; ++i)
            longEuro += (i % 7 == 0) ? QChar(0x20AC) : QChar(u'a' + i % 26);
        // The first record leaves Selected unset and the third leaves PLZ unset: both cells must
        // come out empty.
        Records records{
            {{"Name", "Müller"}, {"Ort", "Köln"}, {"PLZ", "01067"}, {"Notiz", longLatin}},
            {{"Name", "Weiß & Söhne"},
             {"Ort", ""},
             {"PLZ", "0815"},
             {"Notiz", longEuro},
             {"Selected", "Wahr"}},
            {{"Name", "Dvořák"}, {"Ort", "Straße € 5"}, {"Notiz", ""}, {"Selected", "Falsch"}},
        };
        // Rows in column order, headed by the column titles rather than the field names.
        QList<QStringList> expected{{"Wohnort", "Name", "Markiert", "Notiz", "PLZ"},
                                    {"Köln", "Müller", "", longLatin, "01067"},
                                    {"", "Weiß & Söhne", "Wahr", longEuro, "0815"},
                                    {"Straße € 5", "Dvořák", "Falsch", "", ""}};
        // Adds 2997 records, 3000 in all; Ort repeats every 17 records, so many cells carry the
        // same text.
        for (int i = 4; i <= 3000; ++i) {
            const QString name = QStringLiteral("Name %1 äöü").arg(i);
            const QString ort = QStringLiteral("Ort %1").arg(i % 17);
            records << TestTable::Record{{"Name", name}, {"Ort", ort}};
            expected << QStringList{ort, name, "", "", ""};
        }
        TempTable t(records, fields, TestTable::idIndex());
        t.table.moveTo(1);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Adressen") + suffix);
        // Reordered and retitled; ID is a hidden column.
        const QList<SheetColumn> columns{{"Ort", "Wohnort"},
                                         {"Name", "Name"},
                                         {"Selected", "Markiert"},
                                         {"Notiz", "Notiz"},
                                         {"PLZ", "PLZ"}};
        const SpreadsheetFormat format = SpreadsheetFormatFor(path);
        // The limit check must find nothing to object to before the export runs.
        QCOMPARE(SpreadsheetLimitMessage(t.table, columns, format), QString());
        ExportGridToSpreadsheet(t.table, columns, path, SpreadsheetSheetName, format);

        // The export returns to the record that was current before it.
        QCOMPARE(t.table.fieldByName(kName).asString(), QStringLiteral("Weiß & Söhne"));
        QCOMPARE(t.table.controlsDisabled(), false);

        const Sheet sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        // The sheet carries the name passed as SpreadsheetSheetName.
        QCOMPARE(sheet.sheetNames, QStringList{QStringLiteral("Brevimo_Export")});
        QCOMPARE(sheet.rows.size(), expected.size());
        const QList<QVariantList> want = sheetRows(expected);
        for (int r = 0; r < want.size(); ++r)
            QVERIFY2(sheet.rows.at(r) == want.at(r), qPrintable(QStringLiteral("row %1").arg(r)));
        // Every filled cell is text in the text format, so "01067" stays.
        QCOMPARE(sheet.kinds, QStringList{suffix == ".xls" ? "text" : "s"});
        // One distinct number format in all, the text format "@".
        QCOMPARE(sheet.formats, QStringList{"@"});
    }

    void sharedStringsAcrossRecords_data()
    {
        // The first string's length in characters, chosen so that a given number of bytes remains
        // in the first record.
        QTest::addColumn<int>("firstLength");
        QTest::addColumn<bool>("wide"); // characters beyond Latin-1: two bytes each
        // The first record holds 8 bytes of counts and the first string's 3
        // header bytes; these lengths leave 0 to 12 bytes for the second string.
        for (int rest = 0; rest <= 12; ++rest) {
            // 8224 bytes minus 11 minus rest: with rest 0 the Latin-1 string takes 8213 bytes; for
            // UTF-16, (8224 - 11 - 0) / 2 = 4106 characters take 8212 bytes, leaving one byte more
            // than rest when the difference is odd.
            QTest::addRow("latin-1, %d bytes left", rest) << 8224 - 11 - rest << false;
            QTest::addRow("utf-16, %d bytes left", rest) << (8224 - 11 - rest) / 2 << true;
        }
    }

    void sharedStringsAcrossRecords()
    {
        QFETCH(int, firstLength);
        QFETCH(bool, wide);
        // ä fits in Latin-1 and takes one byte; € takes two.
        const QChar fill = wide ? QChar(0x20AC) : QChar(u'ä');
        // The second string must begin in the few bytes left or in the next record; the third runs
        // 20000 characters over several records; the fourth mixes both widths.
        const QStringList texts{QString(firstLength, fill), QStringLiteral("zweiter Wert"),
                                QString(20000, wide ? QChar(0x0159) : QChar(u'b')),
                                QStringLiteral("€ und ß")};
        // One column; each setCell follows an addRow and fills the newest row.
        Biff8Workbook book(QStringLiteral("Blatt"), 1);
        for (const QString &s : texts) {
            book.addRow();
            book.setCell(0, s);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xls"));
        book.save(path);
        const Sheet sheet = readSheet(path);
        // readSheet must parse the whole workbook, with every string found at its record border.
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows.size(), texts.size());
        for (int r = 0; r < texts.size(); ++r)
            QVERIFY2(sheet.rows.at(r).value(0).toString() == texts.at(r),
                     qPrintable(QStringLiteral("row %1").arg(r)));
    }

    void wholeCharactersOnly_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wantSheetName");
        QTest::addColumn<QString>("wantText");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString blatt = QStringLiteral("Blatt");
        // 4106 characters fit in the first record after the counts and the
        // header: the 4106th is the first half of a pair.
        const QString border = QString(4105, QChar(0x20AC)) + emoji.repeated(10);
        QTest::newRow("pair at a record border") << blatt << border << blatt << border;
        // MaxCellCharacters counts UTF-16 units; the emoji's pair would end past the limit, so all
        // of it is dropped, not just its second half.
        QTest::newRow("cell limit inside a pair")
            << blatt << QString(Biff8Workbook::MaxCellCharacters - 1, u'a') + emoji << blatt
            << QString(Biff8Workbook::MaxCellCharacters - 1, u'a');
        // Each lone surrogate becomes U+FFFD, so the text stays decodable.
        QTest::newRow("lone surrogates")
            << blatt << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)
            << blatt << QStringLiteral("a\uFFFDb\uFFFD");
        // Sheet names follow the same rule: the pair crossing MaxSheetNameCharacters is dropped
        // whole.
        QTest::newRow("sheet name limit inside a pair")
            << QString(Biff8Workbook::MaxSheetNameCharacters - 1, u'x') + emoji << emoji
            << QString(Biff8Workbook::MaxSheetNameCharacters - 1, u'x') << emoji;
    }

    void wholeCharactersOnly()
    {
        // Readers decode each record's UTF-16 strictly: half a pair is unreadable.
        QFETCH(QString, sheetName);
        QFETCH(QString, text);
        QFETCH(QString, wantSheetName);
        QFETCH(QString, wantText);
        // One column and one row holding text.
        Biff8Workbook book(sheetName, 1);
        book.addRow();
        book.setCell(0, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xls"));
        book.save(path);
        const Sheet sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.sheetNames, QStringList{wantSheetName});
        QCOMPARE(sheet.rows.size(), 1);
        QVERIFY(sheet.rows.at(0).value(0).toString() == wantText);
    }

    void extSstPointsAtItsStrings()
    {
        // Spreadsheet programs find a string by its bucket through EXTSST.
        Biff8Workbook book(QStringLiteral("Blatt"), 2);
        QStringList strings;
        for (int i = 0; i < 3000; ++i) {
            // Numbered strings with 0 to 49 extra characters, € when i is divisible by 3 and ü
            // otherwise, so their byte lengths vary and buckets start at varied places.
            const QString s = QStringLiteral("Wert %1 ").arg(i) +
                              QString(i % 50, i % 3 ? QChar(u'ü') : QChar(0x20AC));
            strings << s;
            book.addRow();
            book.setCell(0, s);
            book.setCell(1, s); // shared, not stored twice
        }
        // The stream is taken from memory; nothing is written to disk.
        const QByteArray stream = book.workbookStream();
        const QList<BiffRecord> records = biffRecords(stream);
        int sst = -1;
        // Keeps the index of the last 0x00FC record, the shared-string table (SST).
        for (int i = 0; i < records.size(); ++i) {
            if (records.at(i).id == 0x00FC)
                sst = i;
        }
        QVERIFY(sst >= 0);
        const QByteArray &head = records.at(sst).data;
        // 6000 is 3000 rows times two cells, while only 3000 distinct strings are stored.
        QCOMPARE(qFromLittleEndian<quint32>(head.constData()), quint32(6000));     // cells
        QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 4), quint32(3000)); // strings
        int ext = sst + 1;
        // Steps over the CONTINUE records that carry the rest of the strings.
        while (ext < records.size() && records.at(ext).id == 0x003C)
            ++ext;
        QVERIFY(ext > sst + 1); // the strings needed CONTINUE records
        // EXTSST must follow the SST and its CONTINUE records directly.
        QCOMPARE(records.at(ext).id, quint16(0x00FF));
        const QByteArray &e = records.at(ext).data;
        // The first two bytes give how many strings each bucket covers.
        const int perBucket = qFromLittleEndian<quint16>(e.constData());
        QVERIFY(perBucket >= 8);
        // Each bucket takes 8 bytes: a 4-byte stream offset of its first string, then a 2-byte
        // offset of that string within its record, then two bytes this test does not read.
        const int buckets = int((e.size() - 2) / 8);
        // Rounded-up division: with 8 strings per bucket, 3000 strings need 375 buckets.
        QCOMPARE(buckets, (3000 + perBucket - 1) / perBucket);
        for (int b = 0; b < buckets; ++b) {
            const quint32 at = qFromLittleEndian<quint32>(e.constData() + 2 + 8 * b);
            const quint16 inRecord = qFromLittleEndian<quint16>(e.constData() + 6 + 8 * b);
            // The offset within the record counts from the record header, so subtracting it must
            // land on the header of an SST or CONTINUE record.
            const qsizetype recordStart = qsizetype(at) - inRecord;
            const auto it = std::find_if(records.begin(), records.end(), [&](const BiffRecord &r) {
                return r.offset == recordStart;
            });
            QVERIFY2(it != records.end() && (it->id == 0x00FC || it->id == 0x003C),
                     qPrintable(QStringLiteral("bucket %1").arg(b)));
            // Each string starts with its 2-byte character count, which must match the first
            // string of bucket b.
            const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at);
            QCOMPARE(int(length), int(strings.at(b * perBucket).size()));
        }
    }

    void spreadsheetLimits_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("noteLength");  // a memo value of the first record
        QTest::addColumn<QString>("message"); // part of it; "" when the table fits

        // 65,535 records plus the title row make 65,536 rows, which an xls sheet still holds.
        QTest::newRow("xls: 65,535 records and a title row fit")
            << ".xls" << 65535 << 10 << QString();
        // One record more does not fit, and the message offers the xlsx choice.
        QTest::newRow("xls: one record more suggests xlsx")
            << ".xls" << 65536 << 10 << QStringLiteral("„Excel-Arbeitsmappe (*.xlsx)“");
        QTest::newRow("xlsx holds more rows") << ".xlsx" << 65536 << 10 << QString();
        QTest::newRow("xls: a cell of 32,767 characters fits") << ".xls" << 3 << 32767 << QString();
        // The message names the field, the record number and the count with a German thousands
        // point.
        QTest::newRow("xls: one character more does not")
            << ".xls" << 3 << 32768 << QStringLiteral("„Notiz“ im 1. Datensatz hat 32.768 Zeichen");
        // xlsx refuses a 40,000-character cell as well, naming the 32,767 limit.
        QTest::newRow("xlsx: the same limit for a cell")
            << ".xlsx" << 3 << 40000 << QStringLiteral("höchstens 32.767 Zeichen");
    }

    void spreadsheetLimits()
    {
        QFETCH(QString, suffix);
        QFETCH(int, records);
        QFETCH(int, noteLength);
        QFETCH(QString, message);
        const QList<FieldDef> fields{{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                                     text("Name", 20),
                                     {QStringLiteral("Notiz"), FieldType::Memo, 0, false}};
        QTemporaryDir dir;
        const QString tablePath = dir.filePath(QStringLiteral("Adressen.DB"));
        // An empty table on disk; fillRecords then adds the records in one statement.
        Table::create(tablePath, fields, TestTable::idIndex());
        fillRecords(tablePath, records);
        {
            SqliteConnection db;
            db.open(tablePath, false);
            // The value is only 'n' characters, so it needs no quote escaping inside the SQL
            // literal.
            db.exec(QStringLiteral("UPDATE data SET Notiz = '%1' WHERE ID = 1")
                        .arg(QString(noteLength, QLatin1Char('n'))));
        }
        Table t;
        t.setTableName(tablePath);
        t.open();
        t.first();
        // Confirms that fillRecords made exactly the number asked for.
        QCOMPARE(t.recordCount(), records);

        const QList<SheetColumn> columns{{"Name", "Name"}, {"Notiz", "Notiz"}};
        const QString path = dir.filePath(QStringLiteral("Export") + suffix);
        // Only the check runs; nothing is exported in this test.
        const QString got = SpreadsheetLimitMessage(t, columns, SpreadsheetFormatFor(path));
        if (message.isEmpty())
            QCOMPARE(got, QString());
        else
            QVERIFY2(got.contains(message) && got.contains(QStringLiteral("nichts geschrieben")),
                     qPrintable(got));
    }

    void spreadsheetColumnLimit()
    {
        QList<FieldDef> fields{{QStringLiteral("ID"), FieldType::AutoInc, 0, false}};
        QList<SheetColumn> columns;
        // 257 columns: one more than an xls sheet allows.
        for (int i = 1; i <= 257; ++i) {
            fields << FieldDef{QStringLiteral("Spalte%1").arg(i), FieldType::String, 5, false};
            columns << SheetColumn{fields.last().name, fields.last().name};
        }
        TempTable t({}, fields, TestTable::idIndex());
        QVERIFY(SpreadsheetLimitMessage(t.table, columns, SpreadsheetFormat::Xls)
                    .contains(QStringLiteral("höchstens 256 Spalten")));
        // xlsx accepts the same 257 columns.
        QCOMPARE(SpreadsheetLimitMessage(t.table, columns, SpreadsheetFormat::Xlsx), QString());
        // With 256 left, xls fits as well.
        columns.removeLast();
        QCOMPARE(SpreadsheetLimitMessage(t.table, columns, SpreadsheetFormat::Xls), QString());
    }

    void formatBySuffix()
    {
        // The suffix compares without case, and only the last suffix counts: "b.xlsx.bak" is
        // treated as xls.
        QCOMPARE(SpreadsheetFormatFor(QStringLiteral("/a/b.XLSX")), SpreadsheetFormat::Xlsx);
        QCOMPARE(SpreadsheetFormatFor(QStringLiteral("/a/b.xls")), SpreadsheetFormat::Xls);
        QCOMPARE(SpreadsheetFormatFor(QStringLiteral("/a/b.xlsx.bak")), SpreadsheetFormat::Xls);
    }

    // ------------------------------------------------- never half-written

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        // One row per writer: delimited text, both spreadsheet formats and the report.
        for (const char *k : {"delimited", "xls", "xlsx", "report"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        Records records;
        // 3000 records, so every writer produces more than the 4096-byte limit.
        for (int i = 0; i < 3000; ++i)
            records << person(QStringLiteral("Name %1 mit etwas Text").arg(i),
                              QStringLiteral("Ort %1").arg(i));
        TempTable t(records, smallFields(), TestTable::idIndex());
        QTemporaryDir dir;
        // The delimited and report writers both get a .txt target.
        const QString suffix = kind == "xlsx" ? ".xlsx" : kind == "xls" ? ".xls" : ".txt";
        const QString path = dir.filePath(QStringLiteral("Ziel") + suffix);
        {
            // The old content that a failed write must leave in place.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alter Inhalt");
        }
        const QList<SheetColumn> columns{{"Name", "Name"}, {"Ort", "Ort"}};
        // The same write runs twice: under the limit, then without it.
        const std::function<void()> write = [&] {
            if (kind == "delimited")
                SaveDelimitedExport(path, QByteArray(200000, 'x'));
            else if (kind == "report")
                GenerateReport(t.table, path, {QStringLiteral("Titel"), false, {}});
            else
                ExportGridToSpreadsheet(t.table, columns, path, SpreadsheetSheetName,
                                        SpreadsheetFormatFor(path));
        };
        QString message;
        {
            // The limit holds only inside this block and ends with it.
            const FileSizeLimit limit(4096);
            try {
                write();
            } catch (const ExportError &e) {
                message = e.message();
            }
        }
        // The error has to name the target in native separators.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alter Inhalt"));
        // No temporary or hidden file may be left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
        QCOMPARE(t.table.controlsDisabled(), false);

        // Without the limit the same write replaces the file.
        write();
        QVERIFY(QFileInfo(path).size() > 4096);
    }

    // --------------------------------------------------------------- report

    void reportCell_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("cell");

        // Only exactly "Wahr" and "Falsch" become symbols.
        QTest::newRow("Wahr: check mark")
            << "Wahr" << QByteArray("<td><span style=\"font-size: larger;\">&#x2713;</span></td>");
        QTest::newRow("Falsch: cross")
            << "Falsch"
            << QByteArray("<td><span style=\"font-size: larger;\">&#x2717;</span></td>");
        // Matching is case-sensitive, so "wahr" stays text.
        QTest::newRow("other case is text") << "wahr" << QByteArray("<td>wahr</td>");
        QTest::newRow("empty") << "" << QByteArray("<td></td>");
        // The apostrophe becomes &#39; and the angle brackets entities, so no markup survives.
        QTest::newRow("script escaped")
            << "<script>alert('x')</script>"
            << QByteArray("<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>");
        QTest::newRow("markup and entities escaped")
            << "<b>A & B</b> \"C\""
            << QByteArray("<td>&lt;b&gt;A &amp; B&lt;/b&gt; &quot;C&quot;</td>");
        // Windows-1252 characters come out as their bytes, not as references; the literal is split
        // so that \xDF is not read together with the "e" after it.
        QTest::newRow("Windows-1252 bytes") << "Müller Straße €"
                                            << QByteArray("<td>M\xFCller Stra\xDF"
                                                          "e \x80</td>");
        // A character without a Windows-1252 byte becomes one hex reference, the emoji's surrogate
        // pair included.
        QTest::newRow("beyond Windows-1252: references")
            << "Dvořák 😀" << QByteArray("<td>Dvo&#x159;\xE1k &#x1F600;</td>");
        // Each of CRLF, LF and CR becomes one <br />.
        QTest::newRow("line breaks")
            << "a\r\nb\nc\rd" << QByteArray("<td>a<br />b<br />c<br />d</td>");
    }

    void reportCell()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, cell);
        QByteArray out;
        // Appends to out, so it starts empty here.
        AppendReportCell(out, value);
        QCOMPARE(out, cell);
    }

    void report_data()
    {
        QTest::addColumn<QList<FieldDef>>("fields");
        QTest::addColumn<bool>("onlyMarked");
        QTest::addColumn<QStringList>("names"); // of the rows, in order

        // The user's filter "Ort = 'Berlin'" is in force before.
        QTest::newRow("the records of the user's filter")
            << smallFields() << false << QStringList{"Muster", "Weiß"};
        // Only marked replaces the user's filter: Müller is from Köln yet is the only row.
        QTest::newRow("only marked replaces it") << smallFields() << true << QStringList{"Müller"};
        // Without a Selected field, only-marked is ignored and the Berlin filter still picks the
        // rows.
        QTest::newRow("only marked without a SELECTED field: the filter's records")
            << fieldsWithoutMark() << true << QStringList{"Muster", "Weiß"};
    }

    void report()
    {
        QFETCH(QList<FieldDef>, fields);
        QFETCH(bool, onlyMarked);
        QFETCH(QStringList, names);
        // Records are cut to the fields of the row before the table is built.
        TempTable t(onlyFields(threePeople(), fields), fields, TestTable::idIndex());
        t.table.setFilter(QStringLiteral("Ort = 'Berlin'"));
        t.table.setFiltered(true);
        // With the Berlin filter, the last record is Weiß, which must still be current after the
        // report.
        t.table.last();
        QTemporaryDir dir;
        const QString path = ReportPath(dir.path());
        // The test creates the folder that ReportPath points into.
        QVERIFY(QDir().mkpath(ReportFolder(dir.path())));
        // A fixed moment, so the timestamp in the report is known.
        const QDateTime at(QDate(2024, 3, 9), QTime(14, 5, 7));
        // The title holds markup characters that must be escaped in the output.
        const int rows = GenerateReport(t.table, path,
                                        {QStringLiteral("Geöffnete <Datenbank>"), onlyMarked, at});
        // GenerateReport returns the number of data rows written.
        QCOMPARE(rows, names.size());
        QCOMPARE(t.table.isFiltered(), false);
        QCOMPARE(currentName(t.table), QStringLiteral("Weiß"));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("</div></body></html>\r\n"));
        // Every LF belongs to a CRLF.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        // The final CRLF is cut off, and splitting at LF leaves each line ending in '\r'.
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        // Adds the '\r' each split line still carries before looking it up.
        const auto lineIndex = [&](const QByteArray &l) { return lines.indexOf(l + '\r'); };
        // The charset declaration must be the fourth line.
        QVERIFY(lineIndex("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=iso-8859-1\" />") == 3);
        // The title line carries the report title in Windows-1252 with its angle brackets escaped.
        QCOMPARE(lines.at(4), QByteArray("<title>Lorvane Print - Ge\xF6"
                                         "ffnete &lt;Datenbank&gt;</title>\r"));
        const int table = lineIndex("<table>");
        QVERIFY(table > 0);
        // The header row names the fields in field order, bold.
        QByteArray header = "<tr background-color=\"#cccccc\">";
        for (const FieldDef &fd : fields)
            header += "<td><b>" + fd.name.toLatin1() + "</b></td>";
        QCOMPARE(lines.at(table + 1), header + "</tr>\r");
        // Data rows follow the header in the order of names.
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray &row = lines.at(table + 2 + i);
            QVERIFY2(row.startsWith("<tr><td>") && row.endsWith("</td></tr>\r"), row.constData());
            QVERIFY2(row.contains("<td>" + ToCp1252(names.at(i)) + "</td>"), row.constData());
        }
        QCOMPARE(lines.at(table + 2 + names.size()), QByteArray("</table>\r"));
        // Two lines after the table closes comes the textarea with the generator text.
        QVERIFY(lines.at(table + 4 + names.size())
                    .startsWith("\t\t  <textarea>Dieser Ausdruck wurde mit Lorvane generiert - "));
        // That line also holds the timestamp as ReportTimestamp formats it.
        QVERIFY(lines.at(table + 4 + names.size()).contains(ToCp1252(ReportTimestamp(at))));
    }

    void reportTimestampHasSeconds()
    {
        // 14:05:07 on the ninth of March, so the seconds "07" and minutes "05" must appear.
        const QString stamp = ReportTimestamp(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7)));
        QVERIFY2(stamp.contains(QStringLiteral("07")) && stamp.contains(QStringLiteral("05")),
                 qPrintable(stamp));
        // Some form of the year must appear as well.
        QVERIFY2(stamp.contains(QStringLiteral("24")), qPrintable(stamp));
    }
};

// A main that runs the tests without a GUI; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(ExportFormatsTest)
#include "tst_exportformats.moc"
