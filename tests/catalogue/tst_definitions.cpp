/*
 * Qt Test cases for the catalogue's definition handling: parsing one pipe-separated field
 * definition line, building a table definition and its log from a list of such lines, creating a
 * table file from a definition file, reading preset and combo list lines, and writing and reading
 * grid layout files. Each slot builds its input in memory or in a fresh ProgramFolder, calls one
 * catalogue function and compares the outcome. A definition list starts with a header row;
 * definitionAndLog shows four data lines giving exactly four log entries, so the header yields no
 * field.
 */
#include "ProgramFolder.h"
#include "catalogue/Companion.h"
#include "catalogue/FieldDefinitions.h"
#include "catalogue/Table.h"
#include "platform/ScriptedPlatform.h"
#include "platform/ScriptedUserInterface.h"
#include "util/LineFile.h"

#include <QFile>
#include <QtTest>

class DefinitionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs one raw line with what its columns should yield: the field name, the required
    // flag, the index name, the primary and sortable flags and the shown name, with the columns in
    // the header order used in definitionAndLog.
    void columnsOfADefinitionLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("sortable");
        QTest::addColumn<QString>("shown");
        // Blanks around a value are ignored, and a column 7 of blanks still counts, so TRUE stays
        // in column 8: sortable, not primary. In the next row the empty column 7 is dropped
        // instead. TRUE lands in column 7 and reads as primary, Anzeige lands in column 8 and is
        // not TRUE, and with no ninth column the shown name falls back to the field name Spalte2.
        QTest::newRow("full line")
            << "Spalte1| ftString   | False      |60     | Spalte1 | Spalte1    |                  "
               "   | TRUE        | Gewinnspielfrage"
            << "Spalte1" << false << "Spalte1" << false << true << "Gewinnspielfrage";
        // Column 7 left out entirely: sortable and display name move left.
        QTest::newRow("missing column shifts")
            << "Spalte2|ftString|False|60|Spalte2|Spalte2||TRUE|Anzeige"
            << "Spalte2" << false << "Spalte2" << true << false << "Spalte2";
        // Required is TRUE in any letter case, with surrounding blanks ignored; any other word,
        // Yes included, means not required. A blank index column gives an empty index name, and a
        // blank shown name falls back to the field name A.
        QTest::newRow("required lower case") << "A|ftString|true|5| | | |false| "
                                             << "A" << true << "" << false << false << "A";
        QTest::newRow("required with blanks") << "A|ftString| TRUE |5| | | | | "
                                              << "A" << true << "" << false << false << "A";
        QTest::newRow("required mixed case") << "A|ftString|True|5| | | | | "
                                             << "A" << true << "" << false << false << "A";
        QTest::newRow("Yes is not required") << "A|ftString|Yes|5| | | | | "
                                             << "A" << false << "" << false << false << "A";
        // ixPrimary in column 7 makes the field primary, and a non-blank column 9 supplies the
        // shown name Nummer.
        QTest::newRow("primary") << "ID|ftAutoInc|False|0|ID|ID|ixPrimary|FALSE|Nummer"
                                 << "ID" << false << "ID" << true << false << "Nummer";
    }

    // QTEST compares each accessor of the parsed line with the value in the same-named column of
    // the current row.
    void columnsOfADefinitionLine()
    {
        QFETCH(QString, line);
        const FieldDefinitionLine d = FieldDefinitionLine::parse(line);
        QTEST(d.name, "name");
        QTEST(d.required(), "required");
        QTEST(d.indexName, "index");
        QTEST(d.primary(), "primary");
        QTEST(d.sortable(), "sortable");
        QTEST(d.shownName(), "shown");
    }

    // Four lines after the header: a primary index on ID, a picture field, a field of the unknown
    // type ftFoo, and an indexed, sortable, required string field.
    void definitionAndLog()
    {
        const QStringList lines = {
            QStringLiteral("FELDNAME|TYP|PFLICHT|GROESSE|INDEX|FELDER|PRIMAER|SORT|ANZEIGENAME"),
            QStringLiteral("ID|ftAutoInc|False|0|ID|ID|ixPrimary|FALSE| "),
            QStringLiteral("Bild|ftPicture|false|200| | | | | "),
            QStringLiteral("Gehalt|ftFoo|TRUE|8| | | | | "),
            QStringLiteral("Spalte1|ftString|true|60|Spalte1|Spalte1| |TRUE|Frage"),
        };
        TableDefinition def;
        QString error;
        // The unknown type ftFoo does not make the build fail; it only drops that field, while the
        // log below still records it.
        QVERIFY(BuildTableDefinition(lines, &def, &error));
        QCOMPARE(def.fields.size(), 3); // the unknown type makes no field
        QCOMPARE(def.fields.at(1).type, FieldType::String);
        QCOMPARE(def.fields.at(1).size, 2);
        QVERIFY(def.fields.at(2).required);
        // Of the four lines, only the two with a non-blank index column, ID and Spalte1, give
        // indexes.
        QCOMPARE(def.indexes.size(), 2);
        // The log keeps the type text as written and upper-cases the required flag. It lists every
        // field before any index; the primary index is logged with the set [ixPrimary,ixUnique],
        // the other with an empty set.
        QCOMPARE(def.log, QStringList({
                              QStringLiteral("FieldDefs.Add(ID,ftAutoInc,0,FALSE);"),
                              QStringLiteral("FieldDefs.Add(Bild,ftPicture,200,FALSE);"),
                              QStringLiteral("FieldDefs.Add(Gehalt,ftFoo,8,TRUE);"),
                              QStringLiteral("FieldDefs.Add(Spalte1,ftString,60,TRUE);"),
                              QStringLiteral("IndexDefs.Add(ID,ID,[ixPrimary,ixUnique]);"),
                              QStringLiteral("IndexDefs.Add(Spalte1,Spalte1,[]);"),
                          }));

        // A size column that is no number fails the whole build, and the error text names the
        // offending value.
        QVERIFY(!BuildTableDefinition(
            {lines.first(), QStringLiteral("A|ftString|False|sechzig| | | | | ")}, &def, &error));
        QVERIFY(error.contains(QStringLiteral("sechzig")));
    }

    // CreateTableFromDefinition reads <name>.pro from the data folder, writes the log to
    // <name>.log and creates <name>.DB, reporting problems through the scripted user interface.
    void creationFromTheDefinitionFile()
    {
        ProgramFolder folder(false);
        ScriptedPlatform platform;
        auto &ui = platform.ui();
        const QString header =
            QStringLiteral("FELDNAME|TYP|PFLICHT|GROESSE|INDEX|FELDER|PRIMAER|SORT|ANZEIGENAME");

        // Created with its indexes.
        folder.writeLines(QStringLiteral("Data/Kunden.pro"),
                          {header, QStringLiteral("ID|ftAutoInc|False|0|ID|ID|ixPrimary|FALSE| "),
                           QStringLiteral("Name|ftString|False|40|Name|Name| |TRUE| ")});
        // Success shows the user no message at all.
        QVERIFY(CreateTableFromDefinition(folder.dataPath(), QStringLiteral("Kunden"), ui));
        Table t;
        t.setTableName(folder.dataPath() + QStringLiteral("Kunden.DB"));
        t.open();
        // Selecting the Name index relies on the secondary index having been created along with
        // the table.
        t.setIndexName(QStringLiteral("Name"));
        QCOMPARE(t.fieldCount(), 2);
        QVERIFY(ui.entries().isEmpty());

        // Refused: a secondary index without a primary one. The log is still written.
        folder.writeLines(QStringLiteral("Data/Kaputt.pro"),
                          {header, QStringLiteral("Name|ftString|False|40|Name|Name| |TRUE| ")});
        // The log is written before the refusal, so Kaputt.log holds both entries even though no
        // Kaputt.DB appears.
        QVERIFY(!CreateTableFromDefinition(folder.dataPath(), QStringLiteral("Kaputt"), ui));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Database not created!")});
        QVERIFY(!QFile::exists(folder.dataPath() + QStringLiteral("Kaputt.DB")));
        QCOMPARE(ReadLineFile(folder.dataPath() + QStringLiteral("Kaputt.log")),
                 QStringList({QStringLiteral("FieldDefs.Add(Name,ftString,40,FALSE);"),
                              QStringLiteral("IndexDefs.Add(Name,Name,[]);")}));

        // Missing definition file and a size that is no number: the file is named.
        ui.clear();
        // The interface was cleared first, so texts() holds only the two messages that follow: one
        // for the missing Fehlt.pro, one for the bad size in Groesse.pro.
        QVERIFY(!CreateTableFromDefinition(folder.dataPath(), QStringLiteral("Fehlt"), ui));
        folder.writeLines(QStringLiteral("Data/Groesse.pro"),
                          {header, QStringLiteral("Name|ftString|False|viel| | | | | ")});
        QVERIFY(!CreateTableFromDefinition(folder.dataPath(), QStringLiteral("Groesse"), ui));
        const QStringList texts = ui.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).contains(QStringLiteral("Fehlt.pro")));
        QVERIFY(texts.at(1).contains(QStringLiteral("Groesse.pro")));
        QVERIFY(!QFile::exists(folder.dataPath() + QStringLiteral("Groesse.DB")));
    }

    // PresetCaptions returns column 1 of every line after the header; PresetExpression(lines, i)
    // returns the filter of data line i, that is, lines[i + 1].
    void presetsAndComboLists()
    {
        const QStringList presets = {QStringLiteral("CAPTION|FILTER"), QStringLiteral("Alle| "),
                                     QStringLiteral("Nur Berlin|Ort = 'Berlin'")};
        QCOMPARE(PresetCaptions(presets),
                 QStringList({QStringLiteral("Alle"), QStringLiteral("Nur Berlin")}));
        // A blank filter gives an empty string, and index 2 with only two data lines also gives an
        // empty string.
        QCOMPARE(PresetExpression(presets, 0), QString());
        QCOMPARE(PresetExpression(presets, 1), QStringLiteral("Ort = 'Berlin'"));
        QCOMPARE(PresetExpression(presets, 2), QString());

        // Values are split at ';', empty entries are dropped, blanks are trimmed, and only the
        // text before '=' is offered. When a field has two lines, as Kategorie does, the later one
        // is used.
        const QStringList combos = {QStringLiteral("FELD|WERTE"),
                                    QStringLiteral("Anrede|Herr;Frau;;Firma"),
                                    QStringLiteral("Land|D=Deutschland;A=Österreich"),
                                    QStringLiteral("Anrede2|Herr=1;=Frau=2"),
                                    QStringLiteral("Kategorie|Alt"),
                                    QStringLiteral("Kategorie|Kunde; Lieferant ")};
        QCOMPARE(
            ComboEntries(combos, QStringLiteral("Anrede")),
            QStringList({QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Firma")}));
        QCOMPARE(ComboEntries(combos, QStringLiteral("Land")),
                 QStringList({QStringLiteral("D"), QStringLiteral("A")}));
        QCOMPARE(ComboEntries(combos, QStringLiteral("Kategorie")),
                 QStringList({QStringLiteral("Kunde"), QStringLiteral("Lieferant")}));
        // '=Frau=2' still yields Frau, so a leading '=' does not leave an empty entry.
        QCOMPARE(ComboEntries(combos, QStringLiteral("Anrede2")),
                 QStringList({QStringLiteral("Herr"), QStringLiteral("Frau")}));
        QVERIFY(!HasComboList(combos, QStringLiteral("Name")));
        QVERIFY(!HasComboList(combos, QStringLiteral("anrede"))); // names compare exactly
    }

    // Writes four columns of field name, title, width and visibility, and reads them back
    // unchanged.
    void layoutFileSizeRuleAndRoundTrip()
    {
        ProgramFolder folder(false);
        const QString path = folder.dataPath() + QStringLiteral("Test.grd");
        const QList<GridColumn> columns = {
            {QStringLiteral("Name"), QStringLiteral("Nachname"), 120, true},
            {QStringLiteral("ID"), QStringLiteral("ID"), 40, false},
            {QStringLiteral("Ort"), QStringLiteral("Wohnort"), 200, true},
            // Place markers in a title are text, not slots for the width.
            {QStringLiteral("Rabatt"), QStringLiteral("Rabatt %0 %1 in %"), 60, true}};
        QVERIFY(WriteGridLayout(path, columns));
        QList<GridColumn> read;
        QVERIFY(ReadGridLayout(path, &read));
        QCOMPARE(read, columns);

        // Even a single narrow column makes a file that counts.
        QVERIFY(WriteGridLayout(path, {{QStringLiteral("A"), QStringLiteral("A"), 1, true}}));
        // A file of one column of width 1 is still larger than 100 bytes; this matters because the
        // reader refuses a file of exactly 100 bytes, as checked next.
        QVERIFY(QFileInfo(path).size() > 100);

        QByteArray bytes = folder.readBytes(QStringLiteral("Data/Test.grd"));
        // leftJustified with truncate set cuts the file to exactly 100 bytes, or pads it with
        // blanks up to 100.
        bytes = bytes.leftJustified(100, ' ', true);
        folder.writeBytes(QStringLiteral("Data/Test.grd"), bytes);
        QVERIFY(!ReadGridLayout(path, &read)); // 100 bytes: no layout
        // 207 bytes of text that is no layout are refused as well.
        folder.writeBytes(QStringLiteral("Data/Test.grd"), "garbage" + QByteArray(200, 'x'));
        QVERIFY(!ReadGridLayout(path, &read));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DefinitionsTest)
#include "tst_definitions.moc"
