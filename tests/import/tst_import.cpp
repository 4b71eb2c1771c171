/*
 * Tests the import path from the pure line rules up to the import windows. The line splitting,
 * whole-number checks and mapping-file reading and writing are called directly.
 * ImportDelimitedFile and ImportTableRecords run against temporary tables. The chooser and import
 * windows are driven through a modal runner that plays queued steps, so each window test enqueues
 * the chooser step and its own step before the command starts. The last test starts this same
 * program as a child that imports and prints a count per record; the parent kills it and checks
 * that every reported record reached the table file, while main picks between the child job and
 * the test run.
 */
#include "AddressTable.h"
#include "ChildRun.h"
#include "ModalScript.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "import/ColumnMapping.h"
#include "import/DelimitedImport.h"
#include "import/ImportCommands.h"
#include "import/ImportForm.h"
#include "import/TableFileReader.h"
#include "import/WizardImportForm.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Field names read back from the table by most tests; the mappings put Name and Ort on the first
// and second target columns.
const QString kName = QStringLiteral("Name");
const QString kOrt = QStringLiteral("Ort");

// Writes bytes to a file in dir and returns its path. A failed open or a short write ends the
// whole run through qFatal, since every later check would read the wrong fixture.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// "Name=1,Ort=2" as import targets.
QList<ImportTarget> targetsOf(const QString &spec)
{
    QList<ImportTarget> out;
    // The text before the first '=' is the field, and the rest goes through toInt. So "Ort=x" and
    // a part without '=' both give column 0, and SkipEmptyParts drops the empty pieces of ",," or
    // a trailing comma.
    for (const QString &part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(
            {part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1).toInt()});
    return out;
}

// Values of column n = 1 .. of a line, prepared for import or preview.
QStringList columns(const QString &line, const QString &delimiter, bool preview, int count)
{
    // PrepareLine runs once for the whole line, then each column is cut from the prepared text
    // with 1-based numbers and trimmed. When count exceeds the line's columns, the extra entries
    // come back empty; extractColumns relies on this to check the column after the last.
    const QString prepared = PrepareLine(line, delimiter, preview);
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << ExtractColumnValue(n, prepared, delimiter).trimmed();
    return out;
}

// A table file source of fixed records; throws after failAfter records.
class FakeReader : public TableFileReader
{
public:
    // failAfter is compared with the index of the next record. For example, 2 lets records 0 and 1
    // through and throws on the third call, while the default -1 never matches an index, so the
    // reader just ends with false.
    explicit FakeReader(QList<QStringList> records, int failAfter = -1)
        : m_records(std::move(records)), m_failAfter(failAfter)
    {
    }
    // Three fixed field names, so mappings can address columns 1 to 3 and a column 4 lies beyond
    // the record.
    QStringList fieldNames() const override { return {"A", "B", "C"}; }
    // Counts every record, including those after failAfter, which is why the damaged case still
    // reports progress "von 3".
    qint64 recordCount() const override { return m_records.size(); }
    bool next(QStringList &values) override
    {
        // The throw is checked before the end test, so a failAfter equal to the record count
        // throws instead of returning false.
        if (m_next == m_failAfter)
            throw TableFileError(QStringLiteral("Die Datei ist beschädigt."));
        if (m_next >= m_records.size())
            return false;
        // m_next only advances when a record is handed out, so a thrown call leaves it on the
        // failing index.
        values = m_records.at(m_next++);
        return true;
    }

private:
    QList<QStringList> m_records;
    int m_failAfter;
    // Index of the record the next call returns; it is also the value compared with m_failAfter.
    int m_next = 0;
};

// Address fields with PLZ turned into an integer field, so importFailures can feed it a text value
// that the field refuses. Every other field keeps its definition.
QList<FieldDef> fieldsWithIntegerPlz()
{
    QList<FieldDef> fields = addressFields();
    for (FieldDef &f : fields)
        if (f.name == QLatin1String("PLZ"))
            f = FieldDef{QStringLiteral("PLZ"), FieldType::Integer, 0, false};
    return fields;
}

// The main window's import command over a fresh program folder with the
// stock database open on an empty table.
struct World
{
    // Declared first because ui below is a reference into it and members are initialised in
    // declaration order.
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    // Plays each modal dialog with the next step from modal.steps and lists the shown dialogs in
    // modal.shown.
    ModalScript modal;
    std::unique_ptr<ImportCommands> commands;
    // Folder for the fixture files the window tests choose; it is removed with the World.
    QTemporaryDir files;

    // Passing false leaves no database open, which noDatabaseShowsNothing needs. The runner lambda
    // captures this, so every dialog must be run while this World exists.
    explicit World(bool open = true)
    {
        if (open)
            ws.openWith({});
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        commands = std::make_unique<ImportCommands>(ws.workspace);
    }
    // The import window kept by ImportCommands. Tests also read it after the modal run has
    // returned, for example to see that it is hidden.
    TImportForm &form() { return *commands->ImportForm(); }
    Table &table() { return *ws.database.table(); }
    // Finds a field's column box by the object name "Edit_" plus the field. It returns null for a
    // field without a row, and after hiding has destroyed the rows.
    QLineEdit *box(const QString &field)
    {
        return form().findChild<QLineEdit *>(QStringLiteral("Edit_") + field);
    }
    // The mapping file that the import window writes beside the stock database; its name ends in
    // .imp.
    QString mappingFile() { return ws.folder.dataPath() + QStringLiteral("Database.imp"); }

    // Chooser: "Eine Datenbank importieren", "Weiter"; then step on the import window.
    void runImport(const std::function<void(TImportForm &)> &step)
    {
        modal.steps.enqueue([](QDialog &d) {
            d.findChild<QRadioButton *>(QStringLiteral("OtherRadioButton"))->click();
            d.findChild<QPushButton *>(QStringLiteral("WeiterBitBtn"))->click();
        });
        // The second step casts the dialog to TImportForm, so the chooser's Weiter must have
        // opened the import window as the next modal dialog.
        modal.steps.enqueue([step](QDialog &d) { step(static_cast<TImportForm &>(d)); });
        // Both steps must be queued before the command starts, because it runs the dialogs
        // modally; this call returns only after they have been played.
        commands->ImportDelimiterDatei1Click();
    }
    // Chooses the file through "Datei öffnen".
    void choose(TImportForm &f, const QString &path)
    {
        // The scripted interface answers the next open-file request with path, so the answer must
        // be queued before the click that asks for it.
        ui.queueOpenFileName(path);
        f.OpenBitBtn->click();
    }
    // Sets the boxes from "Name=1,Ort=2"; every other box keeps its text.
    void map(const QString &spec)
    {
        for (const ImportTarget &t : targetsOf(spec))
            box(t.field)->setText(QString::number(t.column));
    }
    // Reads one preview row across all grid columns. A cell without an item counts as an empty
    // string, so rows the grid left blank compare equal to "".
    QStringList previewRow(int row)
    {
        QStringList out;
        for (int c = 0; c < form().StringGrid1->columnCount(); ++c) {
            const QTableWidgetItem *item = form().StringGrid1->item(row, c);
            out << (item ? item->text() : QString());
        }
        return out;
    }
    // Looks the column up by its header text, the field's shown name, rather than by position. An
    // unknown name returns a marker string, so the comparison fails with a readable value instead
    // of an index error.
    QString previewCell(int row, const QString &shownName)
    {
        for (int c = 0; c < form().StringGrid1->columnCount(); ++c)
            if (form().StringGrid1->horizontalHeaderItem(c)->text() == shownName)
                return previewRow(row).at(c);
        return QStringLiteral("<no column %1>").arg(shownName);
    }
};

} // namespace

// The data-driven slots follow the QtTest pattern: each foo_data adds named columns and rows, and
// foo fetches them with QFETCH by the same names and types.
class ImportTest : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ line rules

    void extractColumns_data()
    {
        // The delimiter as passed to PrepareLine and ExtractColumnValue, not the entry shown in
        // the window's box.
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QStringList>("expected"); // columns 1 .. n; n + 1 must be empty

        const QString semi = QStringLiteral(";");
        QTest::newRow("empty middle column")
            << semi << "Meier;;Bonn" << false << QStringList{"Meier", "", "Bonn"};
        QTest::newRow("empty first column")
            << semi << ";Meier" << false << QStringList{"", "Meier"};
        QTest::newRow("three delimiters in a row")
            << semi << "a;;;b" << false << QStringList{"a", "", "", "b"};
        QTest::newRow("trailing delimiter adds no column")
            << semi << "Meier;Bonn;" << false << QStringList{"Meier", "Bonn"};
        QTest::newRow("quotes touching the delimiters go")
            << ","
            << "\"Meier\",\"Bonn\"" << false << QStringList{"Meier", "Bonn"};
        QTest::newRow("blank before the quote keeps it")
            << ","
            << "x, \"Meier\"" << false << QStringList{"x", "\"Meier"};
        // Quotes are removed only where they touch a delimiter or the line end, and a delimiter
        // inside quotes still splits. So a quoted value holding a comma becomes two columns.
        QTest::newRow("delimiter inside quotes still separates")
            << ","
            << "\"Müller, Anna\",Bonn" << false << QStringList{"Müller", "Anna", "Bonn"};
        QTest::newRow("an empty quoted column is empty")
            << ","
            << "1,\"\",\"\"" << false << QStringList{"1", "", ""};
        QTest::newRow("import splits at asterisks")
            << "*"
            << "Meier*Bonn" << false << QStringList{"Meier", "Bonn"};
        // Preview strips asterisks before splitting, so with "*" as the delimiter the preview
        // shows one joined column where import gives two.
        QTest::newRow("preview removes asterisks first")
            << "*"
            << "Meier*Bonn" << true << QStringList{"MeierBonn"};
        QTest::newRow("blanks and controls trimmed")
            << semi << "  \x01Meier;Bonn \r" << false << QStringList{"Meier", "Bonn"};
        QTest::newRow("tab keeps an empty first column")
            << "\t"
            << "\tMeier\tBonn" << false << QStringList{"", "Meier", "Bonn"};
        QTest::newRow("tab with empty middle column")
            << "\t"
            << "Meier\t\tBonn" << false << QStringList{"Meier", "", "Bonn"};
        // With a space delimiter, a run of blanks separates only once, so double blanks give no
        // empty column, unlike ";;" or a double tab.
        QTest::newRow("space: runs of blanks are one separator")
            << " "
            << "Meier   Bonn  12345" << false << QStringList{"Meier", "Bonn", "12345"};
        QTest::newRow("two-character delimiter, every character separates")
            << ";|"
            << "a;|b;|;|c||d" << false << QStringList{"a", "b", "", "c", "d"};
        QTest::newRow("no delimiter: the whole line")
            << ""
            << "Meier;Bonn" << false << QStringList{"Meier;Bonn"};
    }

    void extractColumns()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, line);
        QFETCH(bool, preview);
        QFETCH(QStringList, expected);
        // Asks for one column past the expected ones, so the last value must be empty. Column 0 is
        // checked below as well, because numbering starts at 1.
        const QStringList got = columns(line, delimiter, preview, int(expected.size()) + 1);
        QCOMPARE(got.mid(0, expected.size()), expected);
        QCOMPARE(got.last(), QString()); // beyond the last column
        QCOMPARE(ExtractColumnValue(0, PrepareLine(line, delimiter, preview), delimiter),
                 QString());
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("column");
        QTest::newRow("digits") << "12" << true << 12;
        QTest::newRow("leading blanks") << "  3" << true << 3;
        QTest::newRow("sign") << "-2" << true << -2;
        QTest::newRow("plus") << "+4" << true << 4;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank") << " " << false << 0;
        QTest::newRow("trailing blank") << "3 " << false << 0;
        QTest::newRow("letters") << "x1" << false << 0;
        QTest::newRow("decimal") << "1.5" << false << 0;
        // A number beyond int range counts as not whole and gives column 0 rather than a wrapped
        // value.
        QTest::newRow("beyond int") << "99999999999" << false << 0;
    }

    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(int, column);
        // In every row IsWholeNumber refuses, ColumnNumber gives 0, the value that stands for "no
        // column" in the mappings.
        QCOMPARE(IsWholeNumber(text), whole);
        QCOMPARE(ColumnNumber(text), column);
    }

    void importableFields()
    {
        QStringList lines = TestTable::definitionLines();
        // The last definition line is replaced by one with blank display entries, to check that
        // the field name is shown when no display name exists.
        lines.last() = QStringLiteral("Kategorie|ftString|False|40| | | |False| ");
        const QList<ImportField> fields = ImportableFields(lines);
        QStringList names;
        for (const ImportField &f : fields)
            names << f.name;
        QCOMPARE(names.first(), QStringLiteral("Mail"));
        // Four address fields are not offered for import; the list starts with Mail.
        QCOMPARE(names.size(), addressFields().size() - 4);
        // No display name: the field name is shown.
        QCOMPARE(fields.last().shownName, QStringLiteral("Kategorie"));
    }

    // ------------------------------------------------------------ mapping file

    void readMapping_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QStringList>("expected");
        // Missing lines are filled with "0", values keep their leading blanks, and the file's last
        // line is taken as the delimiter rather than as a column.
        QTest::newRow("fewer lines than fields")
            << QStringList{"3", " 1", ";"} << 4 << QStringList{"3", " 1", "0", "0"};
        // Three lines for three fields: "5" is the last line and so becomes the delimiter, and the
        // third field gets "0".
        QTest::newRow("the last line is the delimiter")
            << QStringList{"3", "4", "5"} << 3 << QStringList{"3", "4", "0"};
        QTest::newRow("empty delimiter line") << QStringList{"2", ""} << 2 << QStringList{"2", "0"};
        // Surplus lines before the delimiter line are ignored once every field has a value.
        QTest::newRow("more lines than fields")
            << QStringList{"1", "2", "3", ";"} << 2 << QStringList{"1", "2"};
    }

    void readMapping()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, fields);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A.imp"));
        QVERIFY(WriteLineFile(path, lines));
        QStringList texts;
        QVERIFY(ReadColumnMapping(path, fields, &texts));
        QCOMPARE(texts, expected);
        // A missing file returns false but still fills texts with one "0" per field, replacing the
        // earlier result.
        QVERIFY(!ReadColumnMapping(dir.filePath(QStringLiteral("B.imp")), 2, &texts));
        QCOMPARE(texts, (QStringList{"0", "0"}));
    }

    void writeMapping_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QByteArray>("bytes");
        // Lines end in CR LF. Tab and space are written as an empty last line, since a line of
        // blanks would not survive as a delimiter.
        QTest::newRow("semicolon") << ";" << QByteArray("1\r\n 2\r\n;\r\n");
        QTest::newRow("tab: empty last line") << "\t" << QByteArray("1\r\n 2\r\n\r\n");
        QTest::newRow("space: empty last line") << " " << QByteArray("1\r\n 2\r\n\r\n");
    }

    void writeMapping()
    {
        QFETCH(QString, delimiter);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // ColumnMappingPath keeps the folder and swaps the .ini extension for .imp.
        const QString path = ColumnMappingPath(dir.path(), QStringLiteral("Kunden.ini"));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Kunden.imp"));
        QVERIFY(WriteColumnMapping(path, {"1", " 2"}, delimiter));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QStringList texts;
        // Reading three fields back: the last line is taken as the delimiter, so the third field
        // is padded with "0".
        ReadColumnMapping(path, 3, &texts);
        QCOMPARE(texts, (QStringList{"1", " 2", "0"}));
    }

    // ------------------------------------------------------------ text import

    void importText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<bool>("skipHeader");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("orte");
        QTest::addColumn<QStringList>("progress"); // first and last text

        QTest::newRow("CR LF, empty column keeps its place")
            << QByteArray("Meier;;Bonn\r\nSchulz;x;Köln\r\n") << ";" << false << "Name=1,Ort=3"
            << QStringList{"Meier", "Schulz"} << QStringList{"Bonn", "Köln"}
            << QStringList{"Import: 0 von 2", "Import: 1 von 2"};
        // With the header skipped, the counter starts at 1 and the total still counts the header
        // line, so two records report 1 and 2 of 3.
        QTest::newRow("header skipped, progress from 1")
            << QByteArray("Name;Ort\nMeier;Bonn\nSchulz;Köln") << ";" << true << "Name=1,Ort=2"
            << QStringList{"Meier", "Schulz"} << QStringList{"Bonn", "Köln"}
            << QStringList{"Import: 1 von 3", "Import: 2 von 3"};
        // A lone CR ends a line, and empty or blank-only lines give no record but still count. The
        // file has four lines, so the last record reports index 3 of 4.
        QTest::newRow("CR alone ends lines; empty lines give no record")
            << QByteArray("Meier;Bonn\r\r  \rSchulz;Köln\r") << ";" << false << "Name=1,Ort=2"
            << QStringList{"Meier", "Schulz"} << QStringList{"Bonn", "Köln"}
            << QStringList{"Import: 0 von 4", "Import: 3 von 4"};
        QTest::newRow("UTF-8 with byte order mark")
            << QByteArray("\xEF\xBB\xBFJäger;Göttingen\n") << ";" << false << "Name=1,Ort=2"
            << QStringList{"Jäger"} << QStringList{"Göttingen"}
            << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        QTest::newRow("Windows-1252 umlauts")
            << QByteArray("M\xFCller;K\xF6ln \x80\r\nWei\xDF;N\xFCrnberg\r\n") << ";" << false
            << "Name=1,Ort=2" << QStringList{"Müller", "Weiß"} << QStringList{"Köln €", "Nürnberg"}
            << QStringList{"Import: 0 von 2", "Import: 1 von 2"};
        // One invalid UTF-8 sequence anywhere makes the whole file decode as Windows-1252, so the
        // first line's valid UTF-8 umlauts come out as two characters each.
        QTest::newRow("invalid UTF-8 anywhere: the whole file is Windows-1252")
            << QByteArray("Jäger;Köln\nM\xFCller;Bonn\n") << ";" << false << "Name=1,Ort=2"
            << QStringList{"JÃ¤ger", "Müller"} << QStringList{"KÃ¶ln", "Bonn"}
            << QStringList{"Import: 0 von 2", "Import: 1 von 2"};
        // Column 0 and a column past the line's end both store an empty value; Land=7 is accepted
        // although the line has only two columns.
        QTest::newRow("column 0 and beyond the line stay empty")
            << QByteArray("Meier;Bonn\n") << ";" << false << "Name=1,Ort=0,Land=7"
            << QStringList{"Meier"} << QStringList{""}
            << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        QTest::newRow("tab") << QByteArray("\tMeier\tBonn\n") << "\t" << false << "Name=2,Ort=3"
                             << QStringList{"Meier"} << QStringList{"Bonn"}
                             << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        QTest::newRow("space") << QByteArray("Meier  Bonn\n") << " " << false << "Name=1,Ort=2"
                               << QStringList{"Meier"} << QStringList{"Bonn"}
                               << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        QTest::newRow("asterisks split on import")
            << QByteArray("Meier*Bonn\n") << "*" << false << "Name=1,Ort=2" << QStringList{"Meier"}
            << QStringList{"Bonn"} << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        // The first column is 1 MiB long, but the stored name is cut to 60 characters, the Name
        // field's size.
        QTest::newRow("a 1 MB line is cut to the field")
            << QByteArray(1 << 20, 'x') + ";Bonn\n"
            << ";" << false << "Name=1,Ort=2" << QStringList{QString(60, QLatin1Char('x'))}
            << QStringList{"Bonn"} << QStringList{"Import: 0 von 1", "Import: 0 von 1"};
        // With the header option, a one-line file has no data line, so nothing is imported and no
        // progress text is sent.
        QTest::newRow("header option on a one-line file imports nothing")
            << QByteArray("Meier;Bonn") << ";" << true << "Name=1,Ort=2" << QStringList{}
            << QStringList{} << QStringList{};
    }

    void importText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, delimiter);
        QFETCH(bool, skipHeader);
        QFETCH(QString, mapping);
        QFETCH(QStringList, names);
        QFETCH(QStringList, orte);
        QFETCH(QStringList, progress);
        QTemporaryDir dir;
        const QString path = write(dir, QStringLiteral("a.csv"), bytes);
        // An earlier record keeps its own values.
        TempTable t({{{kName, "Alt"}, {"Selected", "Falsch"}, {"LetztesMail", "01.01.2020"}}});
        // The table starts with one record whose Selected and LetztesMail must survive, while each
        // new record gets "Wahr" and an empty LetztesMail.
        QStringList texts;
        const ImportResult r =
            ImportDelimitedFile(t.table, path, delimiter, skipHeader, targetsOf(mapping),
                                [&](const QString &s) { texts << s; });
        QVERIFY2(!r.failed, qPrintable(r.message));
        QCOMPARE(r.imported, int(names.size()));
        QCOMPARE(t.column(kName), QStringList{"Alt"} + names);
        QCOMPARE(t.column(kOrt).mid(1), orte);
        QCOMPARE(t.column(QStringLiteral("Selected")),
                 QStringList{"Falsch"} + QStringList(names.size(), QStringLiteral("Wahr")));
        QCOMPARE(t.column(QStringLiteral("LetztesMail")),
                 QStringList{"01.01.2020"} + QStringList(names.size(), QString()));
        // One progress text per imported record; the header and blank lines send none.
        QCOMPARE(texts.size(), names.size());
        // Empty only for the row that imports nothing, where there is no first or last text to
        // compare.
        if (!progress.isEmpty()) {
            QCOMPARE(texts.first(), progress.first());
            QCOMPARE(texts.last(), progress.last());
        }
        // The import disables the table's controls while it runs and must enable them again before
        // returning.
        QVERIFY(!t.table.controlsDisabled());
    }

    void csvSpectrumFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names"); // column 1 of each record
        QTest::addColumn<QStringList>("orte");  // column 4
        QTest::addColumn<QStringList>("plz");   // column 5
        QTest::newRow("comma in quotes") << "comma_in_quotes.csv" << QStringList{"John"}
                                         << QStringList{"Anytown"} << QStringList{"WW"};
        QTest::newRow("empty quoted columns") << "empty_crlf.csv" << QStringList{"1", "2"}
                                              << QStringList{"", ""} << QStringList{"", ""};
        QTest::newRow("utf8") << "utf8.csv" << QStringList{"1", "4"} << QStringList{"", ""}
                              << QStringList{"", ""};
    }

    void csvSpectrumFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, orte);
        QFETCH(QStringList, plz);
        TempTable t;
        // The fixtures come from the IMPORT_DATA folder and are read with a comma delimiter and
        // the header line skipped.
        const ImportResult r = ImportDelimitedFile(
            t.table, QStringLiteral(IMPORT_DATA "/") + file, QStringLiteral(","), true,
            targetsOf(QStringLiteral("Name=1,Vorname=3,Ort=4,PLZ=5")));
        QVERIFY(!r.failed);
        QCOMPARE(t.column(kName), names);
        QCOMPARE(t.column(kOrt), orte);
        QCOMPARE(t.column(QStringLiteral("PLZ")), plz);
        if (file == QLatin1String("utf8.csv")) // "4,5,ʤ": the third column is not Windows-1252
            QCOMPARE(t.column(QStringLiteral("Vorname")).last(), QStringLiteral("ʤ"));
    }

    void importFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "-" for a file that is not there
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("messageParts");
        QTest::addColumn<QStringList>("names"); // records that stay

        QTest::newRow("empty file")
            << QByteArray() << false << QStringList{"a.csv", "leer", "keine Datensätze"}
            << QStringList{};
        QTest::newRow("byte order mark alone")
            << QByteArray("\xEF\xBB\xBF") << false
            << QStringList{"a.csv", "leer", "keine Datensätze"} << QStringList{};
        // The explicit length keeps the embedded zero bytes in the array; the content must be
        // refused as not being text.
        QTest::newRow("binary file named .csv")
            << QByteArray("PK\x03\x04\x00\x00\xFF\xFE;\n\x00\x01", 12) << true
            << QStringList{"a.csv", "keine Textdatei"} << QStringList{};
        // No file is written for this row, so opening fails and the message reports zero imported
        // records.
        QTest::newRow("file not there")
            << QByteArray("-") << true << QStringList{"a.csv", "0 Datensätze"} << QStringList{};
        // The third line's PLZ is not an integer. The import stops there, keeps the two records
        // posted before it, and names the line and the field.
        QTest::newRow("value the field cannot take")
            << QByteArray("Meier;53111\nSchulz;10115\nLange;Bonn\nZimmer;12345\n") << true
            << QStringList{"a.csv", "Zeile 3", "PLZ", "2 Datensätze wurden importiert"}
            << QStringList{"Meier", "Schulz"};
        QTest::newRow("first line refused")
            << QByteArray("Lange;Bonn\n") << true << QStringList{"Zeile 1", "0 Datensätze"}
            << QStringList{};
    }

    void importFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, failed);
        QFETCH(QStringList, messageParts);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        // "-" leaves the file unwritten, so the path names a file that does not exist.
        const QString path = bytes == "-" ? dir.filePath(QStringLiteral("a.csv"))
                                          : write(dir, QStringLiteral("a.csv"), bytes);
        // An empty table with an integer PLZ, so a text value in column 2 is refused by the field.
        TempTable t({}, fieldsWithIntegerPlz());
        const ImportResult r = ImportDelimitedFile(t.table, path, QStringLiteral(";"), false,
                                                   targetsOf(QStringLiteral("Name=1,PLZ=2")));
        QCOMPARE(r.failed, failed);
        for (const QString &part : messageParts)
            QVERIFY2(r.message.contains(part), qPrintable(r.message));
        QCOMPARE(r.imported, int(names.size()));
        // Nothing half-posted: the table is browsing, and a second cursor on
        // the file sees exactly the posted records.
        QCOMPARE(t.table.state(), Table::State::Browse);
        QVERIFY(!t.table.controlsDisabled());
        QCOMPARE(t.column(kName), names);
        // A second Table on the same file shows that the posted records reached the file, not just
        // the first cursor's buffer.
        Table reopened;
        reopened.setTableName(t.path());
        reopened.open();
        QCOMPARE(TestTable::column(reopened, kName), names);
    }

    void unknownTargetFieldImportsNothing()
    {
        QTemporaryDir dir;
        const QString path = write(dir, QStringLiteral("a.csv"), "Meier;Bonn\n");
        TempTable t;
        // A target field the table lacks makes the import throw TableError instead of returning a
        // failed result.
        QVERIFY_THROWS_EXCEPTION(TableError,
                                 ImportDelimitedFile(t.table, path, QStringLiteral(";"), false,
                                                     targetsOf(QStringLiteral("Stadt=2"))));
        // Nothing is posted before the throw, and the controls are enabled again even on that
        // path.
        QCOMPARE(t.table.recordCount(), 0);
        QVERIFY(!t.table.controlsDisabled());
    }

    void leadingLines()
    {
        QTemporaryDir dir;
        // Three line-end styles and a last line without an end: CR LF, lone CR, LF, then nothing.
        const QString path = write(dir, QStringLiteral("a.csv"), "a\r\nb\rc\nd");
        QStringList lines;
        qint64 total = 0;
        QString error;
        // Only the first two lines are returned, but total counts all four lines of the file.
        QVERIFY(ReadLeadingLines(path, 2, &lines, &total, &error));
        QCOMPARE(lines, (QStringList{"a", "b"}));
        QCOMPARE(total, 4);
    }

    // ------------------------------------------------------------ table file import

    void importTableRecords_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("orte");
        QTest::addColumn<QString>("lastProgress");
        QTest::addColumn<QString>("message");
        QTest::newRow("three records in order")
            << "Name=1,Ort=3" << -1 << QStringList{"Meier", "Schulz", "Lange"}
            << QStringList{"Bonn", "Köln", "Ulm"} << "Import: 2 von 3"
            << "";
        QTest::newRow("0 and beyond the fields stay empty")
            << "Name=2,Ort=0,Land=4" << -1 << QStringList{"x", "y", "z"} << QStringList{"", "", ""}
            << "Import: 2 von 3"
            << "";
        // The reader throws on the third record. The two before it stay posted, the last progress
        // text is 1 of 3, and the message names record 3.
        QTest::newRow("damaged after two records")
            << "Name=1,Ort=3" << 2 << QStringList{"Meier", "Schulz"} << QStringList{"Bonn", "Köln"}
            << "Import: 1 von 3"
            << "Datensatz 3";
    }

    void importTableRecords()
    {
        QFETCH(QString, mapping);
        QFETCH(int, failAfter);
        QFETCH(QStringList, names);
        QFETCH(QStringList, orte);
        QFETCH(QString, lastProgress);
        QFETCH(QString, message);
        // The first name has blanks around it, and the expected columns show that they are trimmed
        // on import.
        FakeReader reader(
            {{" Meier ", "x", "Bonn"}, {"Schulz", "y", "Köln"}, {"Lange", "z", "Ulm"}}, failAfter);
        TempTable t;
        QStringList texts;
        const ImportResult r =
            ImportTableRecords(t.table, reader, QStringLiteral("/tmp/q.dbf"), targetsOf(mapping),
                               [&](const QString &s) { texts << s; });
        // An empty expected message means success; contains("") then holds for any message text.
        QCOMPARE(r.failed, !message.isEmpty());
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(t.column(kName), names);
        QCOMPARE(t.column(kOrt), orte);
        QCOMPARE(t.column(QStringLiteral("Selected")),
                 QStringList(names.size(), QStringLiteral("Wahr")));
        // One progress text per record that was read; the damaged case stops after index 1.
        QCOMPARE(texts.last(), lastProgress);
    }

    // ------------------------------------------------------------ the windows

    void chooserOffersTheWindowsThatExist()
    {
        // The chooser is built by ImportCommands and can be inspected before any modal run.
        World w;
        TWizardImportForm &chooser = *w.commands->WizardImportForm();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Import"));
        QCOMPARE(chooser.HeadingLabel->text(), QStringLiteral("Was wollen Sie tun?"));
        QVERIFY(chooser.OtherRadioButton->isEnabled());
        QVERIFY(chooser.WindowsMailRadioButton->isEnabled());
        QVERIFY(chooser.OutlookRadioButton->isEnabled());
        // Without an Outlook session the Outlook choice is never offered.
        QVERIFY(!chooser.OutlookButton->isEnabled());

        // "Weiter" without a choice keeps the chooser up; Hilfe opens help.html.
        w.modal.steps.enqueue([&](QDialog &d) {
            auto &c = static_cast<TWizardImportForm &>(d);
            c.WeiterBitBtn->click();
            QVERIFY(c.isVisible());
            c.HilfeBitBtn->click();
        });
        // Weiter without a choice leaves the chooser up, so the step's Hilfe click follows. The
        // single entry in shown proves the import window never opened.
        w.commands->ImportDelimiterDatei1Click();
        // The refused Weiter shows exactly one information message.
        QCOMPARE(w.ui.texts(ScriptedUserInterface::Kind::Information),
                 QStringList{"Bitte zuerst eine Auswahl treffen!"});
        QCOMPARE(w.modal.shown, QStringList{"TWizardImportForm"});
        QCOMPARE(w.ws.scripted.shell().calls().last().target,
                 w.ws.workspace.folders().helpFolder + QStringLiteral("help.html"));
    }

    void noDatabaseShowsNothing()
    {
        // No database is opened, so the command shows only the message and no dialog at all.
        World w(false);
        w.commands->ImportDelimiterDatei1Click();
        QCOMPARE(w.ui.texts(), QStringList{"Zuerst Datenbank öffnen!"});
        QVERIFY(w.modal.shown.isEmpty());
    }

    void importThroughTheWindows()
    {
        World w;
        // The file has a header line, an empty middle column, an empty line and a non-UTF-8 byte
        // in its last line.
        const QString path = write(w.files, QStringLiteral("kunden.csv"),
                                   "Name;Ort\r\nMeier;;Bonn\r\n\r\nSchulz;x;K\xF6ln\r\n");
        bool importEnabledBefore = true;
        QStringList rowNames;
        w.runImport([&](TImportForm &f) {
            QCOMPARE(f.FilenameEdit->text(), QStringLiteral("Noch keine Datei gewählt"));
            // Without a mapping file every box starts at "0". The label uses the field's display
            // name, and LetztesMail gets no row at all.
            QCOMPARE(w.box("Mail")->text(), QStringLiteral("0"));
            QCOMPARE(f.findChild<QLabel *>(QStringLiteral("Label_Mail"))->text(),
                     QStringLiteral("\"E-Mail\" ist in Spalte"));
            QVERIFY(!f.findChild<QLineEdit *>(QStringLiteral("Edit_LetztesMail")));
            w.choose(f, path);
            QCOMPARE(f.FilenameEdit->text(), QStringLiteral("kunden.csv"));
            // Import stays disabled right after choosing a file, until the polling handler has
            // run.
            importEnabledBefore = f.ImportBitBtn->isEnabled();
            // The handler is called directly instead of waiting for the 250 ms timer.
            f.Timer1Timer();
            QVERIFY(f.ImportBitBtn->isEnabled());
            // The click checks the header option, so the first line is skipped.
            f.SkipCheckBox->click();
            w.map(QStringLiteral("Name=1,Ort=3"));
            f.ImportBitBtn->click();
        });
        QVERIFY(!importEnabledBefore);
        QCOMPARE(w.modal.shown, (QStringList{"TWizardImportForm", "TImportForm"}));
        // A successful import hides the window, which ends the modal run.
        QVERIFY(!w.form().isVisible());
        QCOMPARE(TestTable::column(w.table(), kName), (QStringList{"Meier", "Schulz"}));
        QCOMPARE(TestTable::column(w.table(), kOrt), (QStringList{"Bonn", "Köln"}));
        QCOMPARE(w.ws.statusText->text(), QString());
        QCOMPARE(w.ws.statusPanel->text(), QStringLiteral("2 Datensätze"));
        QCOMPARE(w.ui.waitDepth(), 0);
        // The open-file request is the only user message; a successful import shows none.
        QCOMPARE(w.ui.texts(), QStringList{"Datei öffnen"}); // the file chooser only
        // The boxes are remembered; hiding destroyed the rows.
        const QStringList mapping = ReadLineFile(w.mappingFile());
        // One line per importable field, plus the delimiter line.
        QCOMPARE(mapping.size(), ImportableFields(w.ws.database.fieldDefinitionLines()).size() + 1);
        QCOMPARE(mapping.at(3), QStringLiteral("1")); // Name is the 4th importable field
        QCOMPARE(mapping.last(), QStringLiteral(";"));
        QVERIFY(!w.box(kName));

        // Shown again: no file chosen, the boxes from the mapping file, the
        // header option and delimiter as left.
        w.runImport([&](TImportForm &f) {
            QCOMPARE(f.FilenameEdit->text(), QStringLiteral("Noch keine Datei gewählt"));
            QVERIFY(!f.ImportBitBtn->isEnabled());
            QCOMPARE(w.box(kName)->text(), QStringLiteral("1"));
            QCOMPARE(w.box(kOrt)->text(), QStringLiteral("3"));
            QVERIFY(f.SkipCheckBox->isChecked());
            // Escape closes the window without importing, so the table still holds the two records
            // below.
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        QCOMPARE(w.table().recordCount(), 2);
    }

    void preview_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("delimiter"); // the box's entry
        QTest::addColumn<bool>("header");
        // Index into PreviewComboBox. Index 1 gives five grid rows here even for a two-line file,
        // with the surplus rows left empty.
        QTest::addColumn<int>("countIndex");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QStringList>("names"); // Name column, one entry per preview row
        QTest::addColumn<QStringList>("orte");

        QTest::newRow("asterisks removed, one column")
            << QByteArray("Meier*Bonn\n") << "*" << false << 0 << "Name=1,Ort=2"
            << QStringList{"MeierBonn"} << QStringList{""};
        QTest::newRow("five rows from a two-line file")
            << QByteArray("Meier;Bonn\nSchulz;Köln\n") << ";" << false << 1 << "Name=1,Ort=2"
            << QStringList{"Meier", "Schulz", "", "", ""}
            << QStringList{"Bonn", "Köln", "", "", ""};
        QTest::newRow("header option skips the first line")
            << QByteArray("Name;Ort\nMeier;Bonn\n") << ";" << true << 0 << "Name=1,Ort=2"
            << QStringList{"Meier"} << QStringList{"Bonn"};
        // Unlike import, the preview shows the only line of a one-line file even with the header
        // option set.
        QTest::newRow("one-line file shows its line despite the header option")
            << QByteArray("Meier;Bonn") << ";" << true << 0 << "Name=1,Ort=2"
            << QStringList{"Meier"} << QStringList{"Bonn"};
        // The box entry "Tab" stands for the tab character; Name and Ort map to swapped columns.
        QTest::newRow("tab") << QByteArray("Meier\tBonn\n") << "Tab" << false << 0 << "Name=2,Ort=1"
                             << QStringList{"Bonn"} << QStringList{"Meier"};
        QTest::newRow("column 0 shows nothing")
            << QByteArray("Meier;Bonn\n") << ";" << false << 0 << "Name=0,Ort=1" << QStringList{""}
            << QStringList{"Meier"};
    }

    void preview()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, delimiter);
        QFETCH(bool, header);
        QFETCH(int, countIndex);
        QFETCH(QString, mapping);
        QFETCH(QStringList, names);
        QFETCH(QStringList, orte);
        World w;
        const QString path = write(w.files, QStringLiteral("p.txt"), bytes);
        QStringList gotNames, gotOrte;
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            // BitBtn1 toggles the preview: the first click opens it and shows the row-count box,
            // and the second closes it.
            f.BitBtn1->click();
            QVERIFY(f.previewOpen());
            QVERIFY(f.PreviewComboBox->isVisible());
            // Delimiter, header option, row count and boxes are all set before one direct handler
            // call, which rebuilds the grid from them.
            f.DelimiterComboBox->setCurrentText(delimiter);
            f.SkipCheckBox->setChecked(header);
            f.PreviewComboBox->setCurrentIndex(countIndex);
            w.map(mapping);
            f.Timer1Timer();
            QCOMPARE(f.StringGrid1->rowCount(), int(names.size()));
            for (int r = 0; r < f.StringGrid1->rowCount(); ++r) {
                gotNames << w.previewCell(r, QStringLiteral("Name"));
                gotOrte << w.previewCell(r, QStringLiteral("Ort"));
            }
            f.BitBtn1->click();
            QVERIFY(!f.PreviewComboBox->isVisible());
        });
        QCOMPARE(gotNames, names);
        QCOMPARE(gotOrte, orte);
        QCOMPARE(w.table().recordCount(), 0); // Escape imports nothing
    }

    void previewWaitsForWholeNumbers()
    {
        World w;
        const QString path = write(w.files, QStringLiteral("p.txt"), "Meier;Bonn\n");
        QString shown;
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            w.map(QStringLiteral("Name=1"));
            // A box that is not a whole number holds back the whole preview, so even the valid
            // Name column shows empty.
            w.box(kOrt)->setText(QStringLiteral("x"));
            f.Timer1Timer();
            shown = w.previewCell(0, QStringLiteral("Name"));
            // Import with a box that is no number: asked to fix it, nothing imported.
            f.ImportBitBtn->click();
            QVERIFY(f.isVisible());
        });
        QCOMPARE(shown, QString());
        QCOMPARE(w.ui.texts(ScriptedUserInterface::Kind::Information).size(), 1);
        // The single information message names the offending field by its shown name in German
        // quotes.
        QVERIFY(w.ui.texts(ScriptedUserInterface::Kind::Information)
                    .first()
                    .contains(QStringLiteral("„Ort“")));
        QCOMPARE(w.table().recordCount(), 0);
    }

    void mappingFileAfterImport_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("last");
        // Tab and Space are written as an empty last line, and any other delimiter as itself.
        QTest::newRow("Tab") << "Tab"
                             << "";
        QTest::newRow("Space") << "Space"
                               << "";
        QTest::newRow("pipe") << "|"
                              << "|";
    }

    void mappingFileAfterImport()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, last);
        World w;
        const QString path = write(w.files, QStringLiteral("m.txt"), "Meier\tBonn\n");
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            f.DelimiterComboBox->setCurrentText(delimiter);
            // The box text is saved exactly as typed, leading blank included, not as the parsed
            // number.
            w.box(kName)->setText(QStringLiteral(" 1"));
            f.Timer1Timer();
            f.ImportBitBtn->click();
        });
        QFile f(w.mappingFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The delimiter line is last and ends with CR LF like every other line.
        QVERIFY(written.endsWith(("\r\n" + last + "\r\n").toLatin1()));
        QCOMPARE(ReadLineFile(w.mappingFile()).at(3), QStringLiteral(" 1")); // as typed
    }

    void importFailureThroughTheWindow()
    {
        World w;
        const QString path = write(w.files, QStringLiteral("weg.csv"), "Meier;Bonn\n");
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            f.Timer1Timer();
            w.map(QStringLiteral("Name=1"));
            // The file is removed after the preview but before Import, so the import itself fails
            // to open it.
            QFile::remove(path); // gone before the import starts
            f.ImportBitBtn->click();
        });
        const QStringList errors = w.ui.texts(ScriptedUserInterface::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("weg.csv")), qPrintable(errors.first()));
        // The error message is shown only after the wait cursor has been taken down.
        QCOMPARE(w.ui.entries().first().waitDepth, 0); // not under the wait cursor
        QCOMPARE(w.table().recordCount(), 0);
        // The mapping is saved even when the import fails.
        QVERIFY(QFile::exists(w.mappingFile()));
    }

    void tableFilesByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asTable");
        // The extensions .dbf and .db, in any case, go to the table file reader; every other
        // extension is read as delimited text.
        QTest::newRow(".dbf lower case") << "adressen.dbf" << true;
        QTest::newRow(".DB") << "ADRESSEN.DB" << true;
        QTest::newRow(".Dbf") << "adressen.Dbf" << true;
        QTest::newRow(".csv") << "adressen.csv" << false;
        QTest::newRow(".dbx") << "adressen.dbx" << false;
    }

    void tableFilesByExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, asTable);
        World w;
        // The file holds text, so the two paths give different results: the fake reader's records
        // or the text's own columns.
        const QString path = write(w.files, file, "Text;aus;Datei\n");
        QStringList opened;
        // Replaces the real table file reader and records every path it is asked to open; the
        // preview also goes through it.
        w.form().setTableFileOpener([&](const QString &p) -> std::unique_ptr<TableFileReader> {
            opened << p;
            return std::make_unique<FakeReader>(
                QList<QStringList>{{"Meier", "x", "Bonn"}, {"Schulz", "y", "Köln"}});
        });
        QString previewed;
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            w.map(QStringLiteral("Name=1,Ort=3"));
            f.Timer1Timer();
            previewed = w.previewCell(0, QStringLiteral("Ort"));
            f.ImportBitBtn->click();
        });
        QCOMPARE(TestTable::column(w.table(), kName),
                 (asTable ? QStringList{"Meier", "Schulz"} : QStringList{"Text"}));
        // The preview's Ort cell comes from the same source as the import: column 3 of the reader
        // or of the text line.
        QCOMPARE(previewed, asTable ? QStringLiteral("Bonn") : QStringLiteral("Datei"));
        QCOMPARE(opened.isEmpty(), !asTable);
    }

    void textFileNamedDbIsRefused()
    {
        World w;
        // The .db extension sends this text file to the real table reader, which refuses it.
        const QString path = write(w.files, QStringLiteral("adressen.db"), "Meier;Bonn\n");
        w.runImport([&](TImportForm &f) {
            w.choose(f, path);
            w.map(QStringLiteral("Name=1"));
            f.Timer1Timer();
            f.ImportBitBtn->click();
        });
        // The only error shown is the format message.
        QCOMPARE(w.ui.texts(ScriptedUserInterface::Kind::Error),
                 QStringList{"Ungültiges Datenbankformat!"});
        QCOMPARE(w.table().recordCount(), 0);
        QVERIFY(QFile::exists(w.mappingFile())); // written as after any import
    }

    void helpLinks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("Excel") << "Label13"
                               << "excel.html";
        QTest::newRow("Access") << "Label16"
                                << "access.html";
        QTest::newRow("dBase") << "Label17"
                               << "datenbanken.html";
        QTest::newRow("Text") << "Label18"
                              << "textimport.html";
        QTest::newRow("Hilfe") << "HilfeBitBtn"
                               << "help.html";
    }

    void helpLinks()
    {
        QFETCH(QString, control);
        QFETCH(QString, page);
        World w;
        // The shell reports failure, so the browser message below is shown once.
        w.ws.scripted.shell().setDefaultResult(false);
        w.runImport([&](TImportForm &f) {
            QWidget *c = f.findChild<QWidget *>(control);
            QVERIFY(c);
            // The click lands on the control's centre, where a label reacts as a link.
            QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        });
        QCOMPARE(w.ws.scripted.shell().calls().first().target,
                 w.ws.workspace.folders().helpFolder + page);
        // The page must also exist in the help folder, not just be asked for.
        QVERIFY(QFile::exists(w.ws.workspace.folders().helpFolder + page));
        QCOMPARE(w.ui.texts(ScriptedUserInterface::Kind::Plain),
                 QStringList{"Unable to start internet browser! Make sure you have it properly "
                             "set-up on your system!"});
    }

    void repaintTimerStopsAfterTenTicks()
    {
        World w;
        int ticks = 0;
        bool stillRunning = true;
        w.runImport([&](TImportForm &f) {
            // The repaint timer is already running when the window is shown.
            QVERIFY(f.RefreshTimer->isActive());
            QCOMPARE(f.RefreshTimer->interval(), 100);
            QCOMPARE(f.Timer1->interval(), 250);
            // The handler is called by hand, with a cap of 20 so that a timer which never stops
            // cannot loop forever. It must stop itself after its tenth tick.
            while (f.RefreshTimer->isActive() && ticks < 20) {
                f.RefreshTimerTimer();
                ++ticks;
            }
            stillRunning = f.RefreshTimer->isActive();
        });
        QCOMPARE(ticks, 10);
        QVERIFY(!stillRunning);
        QVERIFY(!w.form().Timer1->isActive()); // hidden: polling stopped
    }

    // ------------------------------------------------------------ a killed import

    void postsSurviveAKilledImport()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        // 100000 lines, so the child is still importing when the parent kills it after 500
        // reports.
        for (int i = 1; i <= 100000; ++i)
            bytes += "Person " + QByteArray::number(i) + ";Ort " + QByteArray::number(i) + "\r\n";
        const QString csv = write(dir, QStringLiteral("gross.csv"), bytes);
        const QString table = dir.filePath(QStringLiteral("Kill.DB"));
        // The table is created empty here before the child opens it.
        Table::create(table, addressFields(), addressIndexes());
        // The child is this same program, started with the environment variable set to the table
        // path, '|' and the CSV path; main then runs runImportChild.
        ChildRun child(QStringLiteral("LORVANE_IMPORT_CHILD"), table + QLatin1Char('|') + csv);
        QVERIFY(child.started());
        // Reads the child's printed counts until one reaches 500; each count was printed only
        // after that record's post had returned.
        const int acknowledged = child.readCountUntil(500);
        child.kill();
        QVERIFY(acknowledged >= 500);
        Table t;
        t.setTableName(table);
        t.open();
        const int count = t.recordCount();
        // Every reported record must be in the file, and the kill must have cut the import short
        // of the full 100000.
        QVERIFY(count >= acknowledged);
        QVERIFY(count < 100000);
        // Every record whole and in file order.
        for (int i : {0, count / 2, count - 1}) {
            // The first, middle and last records must each hold name and place from the same
            // source line, i + 1, so no record is torn or out of order.
            QCOMPARE(t.textAt(i, t.fieldIndex(kName)), QStringLiteral("Person %1").arg(i + 1));
            QCOMPARE(t.textAt(i, t.fieldIndex(kOrt)), QStringLiteral("Ort %1").arg(i + 1));
        }
    }
};

// The child of the killed-import test: imports and prints the number of
// records whose post returned.
static int runImportChild(const QString &job)
{
    // The job holds the table path before '|' and the CSV path after it.
    Table t;
    t.setTableName(job.section(QLatin1Char('|'), 0, 0));
    t.open();
    QFile out;
    // stdout is wrapped in a QFile so that each count can be flushed at once; exit code 2 if it
    // cannot be opened.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    int posted = 0;
    // The callback runs once per record with the progress text. It writes the running count and
    // flushes, so the parent has every count that was reached before the kill.
    ImportDelimitedFile(t, job.section(QLatin1Char('|'), 1), QStringLiteral(";"), false,
                        targetsOf(QStringLiteral("Name=1,Ort=2")), [&](const QString &) {
                            out.write(QByteArray::number(++posted) + '\n');
                            out.flush();
                        });
    return 0;
}

int main(int argc, char **argv)
{
    // A non-empty value means this process is the child of postsSurviveAKilledImport.
    const QString job = qEnvironmentVariable("LORVANE_IMPORT_CHILD");
    if (!job.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runImportChild(job);
    }
    // The test run needs a QApplication for the windows, while the child makes do with
    // QCoreApplication and runs no slots.
    QApplication app(argc, argv);
    ImportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import.moc"
