/*
 * Tests the catalogue Table class with Qt Test. The areas covered are creating table files, cursor
 * flags, deletes, bookmarks, index order against CompareForSort, text conversion, filters and
 * their errors, the local SQL UPDATE executor, and behaviour across processes. Every test works
 * inside the one QTemporaryDir owned by the test object, and most start from makePeople, which
 * rebuilds the same six-record address table from kPeople. The same executable also serves as the
 * child process for the kill and lock tests. When the LORVANE_CHILD environment variable is set,
 * main runs runChild with its job string instead of the suite, and the tests hand that variable
 * and job to ChildRun and read back what the child prints.
 */
#include "AddressTable.h"
#include "ChildRun.h"
#include "catalogue/LocalSql.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "catalogue/TableLock.h"
#include "platform/LockFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <iostream>

namespace {

// Joins the Name field of every record the cursor can reach, in the current order, with commas.
// The filter and the index therefore both apply, and an empty or fully filtered table gives an
// empty string.
QString names(Table &t)
{
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i)
        out << t.textAt(i, t.fieldIndex(QStringLiteral("Name")));
    return out.join(QLatin1Char(','));
}

// One row of test data; makePeople stores selected as "True" and leaves Selected null when it is
// false.
struct Person
{
    const char *name, *ort, *mail;
    bool selected;
};

// The rows mix case, umlauts, an apostrophe and empty mail addresses so filters and sort order
// meet edge cases. Records get IDs 1..6 in this array order.
const Person kPeople[] = {
    {"Meier", "Berlin", "meier@example.de", true}, {"Müller", "BERLINER STR.", "", false},
    {"Öztürk", "München", "oez@example.de", true}, {"O'Brien", "Köln", "", false},
    {"Schmidt", "Bremen", "s@example.de", false},  {"ähnlich", "Österreich", "", true},
};

} // namespace

class TableTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Builds a full path inside the temporary directory. The default name is the address table
    // most tests share, so repeated makePeople calls rewrite the same file.
    QString path(const QString &name = QStringLiteral("Adressen.DB")) const
    {
        return m_dir.filePath(name);
    }

    // A fresh address table holding kPeople in this order (IDs 1..6).
    void makePeople(Table &t)
    {
        // create replaces an existing file (see createReplacesAnExistingFile), so every call
        // starts from an empty table.
        Table::create(path(), addressFields(), addressIndexes());
        t.setTableName(path());
        t.open();
        // A false selected flag is never written, which lets the filters show that a never-set
        // flag counts as False.
        for (const Person &p : kPeople)
            addRecord(
                t, {{QStringLiteral("Name"), QString::fromUtf8(p.name)},
                    {QStringLiteral("Ort"), QString::fromUtf8(p.ort)},
                    {QStringLiteral("Mail"), QString::fromUtf8(p.mail)},
                    {QStringLiteral("Selected"), p.selected ? QStringLiteral("True") : QString()}});
    }

private slots:
    // Each row is a definition create must reject. They are: names that differ only in case, a
    // secondary index with no primary, string sizes 0 and 256, an index on an absent field, two
    // AutoInc fields, and no fields at all.
    void refusedDefinitionsLeaveNoFile_data()
    {
        QTest::addColumn<QList<FieldDef>>("fields");
        QTest::addColumn<QList<IndexDef>>("indexes");
        const FieldDef id{QStringLiteral("ID"), FieldType::AutoInc, 0, false};
        const FieldDef name{QStringLiteral("Name"), FieldType::String, 40, false};
        const IndexDef primary{QStringLiteral("ID"), {QStringLiteral("ID")}, true};
        QTest::newRow("duplicate field, other case")
            << QList<FieldDef>{id, name, {QStringLiteral("NAME"), FieldType::String, 10, false}}
            << QList<IndexDef>{primary};
        QTest::newRow("secondary index without primary")
            << QList<FieldDef>{id, name}
            << QList<IndexDef>{{QStringLiteral("Name"), {QStringLiteral("Name")}, false}};
        QTest::newRow("size 0") << QList<FieldDef>{id,
                                                   {QStringLiteral("X"), FieldType::String, 0,
                                                    false}}
                                << QList<IndexDef>{primary};
        QTest::newRow("size 256") << QList<FieldDef>{id,
                                                     {QStringLiteral("X"), FieldType::String, 256,
                                                      false}}
                                  << QList<IndexDef>{primary};
        QTest::newRow("index on a missing field")
            << QList<FieldDef>{id, name}
            << QList<IndexDef>{primary, {QStringLiteral("Ort"), {QStringLiteral("Ort")}, false}};
        QTest::newRow("two counters")
            << QList<FieldDef>{id, {QStringLiteral("Nr"), FieldType::AutoInc, 0, false}}
            << QList<IndexDef>{primary};
        QTest::newRow("no fields") << QList<FieldDef>{} << QList<IndexDef>{};
    }

    void refusedDefinitionsLeaveNoFile()
    {
        QFETCH(QList<FieldDef>, fields);
        QFETCH(QList<IndexDef>, indexes);
        const QString p = path(QStringLiteral("Refused.DB"));
        // Rejection must happen before anything reaches disk: neither the target nor its ".new"
        // companion may be left behind.
        QVERIFY_THROWS_EXCEPTION(TableError, Table::create(p, fields, indexes));
        QVERIFY(!QFile::exists(p));
        QVERIFY(!QFile::exists(p + QStringLiteral(".new")));
    }

    // create over a closed, filled table leaves a table that reopens with zero records.
    void createReplacesAnExistingFile()
    {
        Table t;
        makePeople(t);
        t.close();
        Table::create(path(), addressFields(), addressIndexes());
        t.open();
        QCOMPARE(t.recordCount(), 0);
    }

    // The rows are plain text, zero bytes, a 20-byte file that begins with the SQLite header text
    // but stops there, and a valid SQLite database holding an unrelated table.
    void filesThatAreNoTableGiveAClearError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("foreignSqlite");
        QTest::newRow("text") << QByteArray("Name|Ort\r\nMeier|Berlin\r\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The explicit length of 20 is needed because the literal contains NUL bytes that would
        // otherwise end it.
        QTest::newRow("truncated") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 20) << false;
        QTest::newRow("another program's SQLite file") << QByteArray() << true;
    }

    void filesThatAreNoTableGiveAClearError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, foreignSqlite);
        const QString p = path(QStringLiteral("Broken.DB"));
        // Earlier rows leave Broken.DB behind; removing it makes each row start only from its own
        // bytes.
        QFile::remove(p);
        if (foreignSqlite) {
            SqliteConnection db;
            db.open(p, true);
            db.exec(QStringLiteral("CREATE TABLE kunden(a TEXT); INSERT INTO kunden VALUES('x')"));
        } else {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        Table t;
        t.setTableName(p);
        try {
            t.open();
            QFAIL("opened a file that is no table");
        } catch (const TableError &e) {
            // QVERIFY2 prints the actual message when the expected phrase is missing.
            QVERIFY2(e.message().contains(QStringLiteral("keine Tabelle")),
                     qPrintable(e.message()));
        }
        // A failed open must leave the table closed, not half open.
        QVERIFY(!t.isOpen());
    }

    // bof is set by first() and by a failed prior(). eof is set only once a move has tried to go
    // past the last record, not merely by standing on it.
    void cursorFlagsAtBothEnds()
    {
        Table t;
        makePeople(t);
        const int id = t.fieldIndex(QStringLiteral("ID"));
        t.first();
        QVERIFY(t.bof());
        QVERIFY(!t.eof());
        t.prior(); // fails: stays on the first record
        QVERIFY(t.bof());
        QCOMPARE(t.valueAt(t.position(), id).toInt(), 1);
        t.next();
        QVERIFY(!t.bof());
        // next() moved from position 0 to 1, so moveBy(4) reaches position 5, the last of six, and
        // returns the full 4 steps.
        QCOMPARE(t.moveBy(4), 4);
        QVERIFY(!t.eof()); // stands on the last record, has not tried past it
        t.next();          // fails: stays on the last record
        QVERIFY(t.eof());
        QCOMPARE(t.fieldByName(QStringLiteral("ID")).asInteger(), 6);
        t.prior();
        QVERIFY(!t.eof());
        t.first();
        // From position 0 only 5 steps are possible, so moveBy(100) returns 5 and sets eof;
        // moveBy(-100) returns -5 and sets bof.
        QCOMPARE(t.moveBy(100), 5); // a move past the end sets the flag too
        QVERIFY(t.eof());
        QCOMPARE(t.moveBy(-100), -5);
        QVERIFY(t.bof());

        // An empty table has both flags set right after open and keeps them after next(). Reading
        // a field then gives a null string instead of throwing.
        Table::create(path(QStringLiteral("Leer.DB")), addressFields(), addressIndexes());
        Table empty;
        empty.setTableName(path(QStringLiteral("Leer.DB")));
        empty.open();
        QVERIFY(empty.bof() && empty.eof());
        empty.next();
        QVERIFY(empty.bof() && empty.eof());
        QCOMPARE(empty.fieldByName(QStringLiteral("Name")).asString(), QString());
    }

    void deleteInAWalkVisitsEveryRecordOnce()
    {
        Table t;
        makePeople(t);
        // Delete the marked records by walking: the cursor stands on the
        // following record after each delete.
        t.first();
        // deleteRecord leaves the cursor on the following record, so next() runs only when nothing
        // was deleted. Calling it after a delete as well would skip a record.
        while (!t.eof()) {
            if (t.fieldByName(QStringLiteral("Selected")).asBoolean())
                t.deleteRecord();
            else
                t.next();
        }
        // The selected Meier, Öztürk and ähnlich are gone; the three unselected remain in ID
        // order.
        QCOMPARE(names(t), QStringLiteral("Müller,O'Brien,Schmidt"));

        // Deleting the last record leaves the cursor on the new last one.
        t.last();
        t.deleteRecord();
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("O'Brien"));
        QVERIFY(t.eof());
        t.first();
        // Two deletes from the first record empty the table. Both flags are then set, and one more
        // delete throws.
        t.deleteRecord();
        t.deleteRecord();
        QVERIFY(t.isEmpty() && t.eof() && t.bof());
        QVERIFY_THROWS_EXCEPTION(TableError, t.deleteRecord());

        // Under a filter: delete all that pass, the others stay.
        t.close();
        // makePeople rewrites the file, so t reopens with all six records.
        makePeople(t);
        t.setFilter(QStringLiteral("Selected='True'"));
        t.setFiltered(true);
        // Under a filter recordCount counts only passing records, so the loop stops once the three
        // selected ones are gone.
        while (t.recordCount() > 0)
            t.deleteRecord();
        t.setFiltered(false);
        QCOMPARE(names(t), QStringLiteral("Müller,O'Brien,Schmidt"));
    }

    // Under the Name index, position 2 is Müller (after ähnlich and Meier). The bookmark must
    // still find Müller after ähnlich is renamed to the end and Aaron is inserted in front, which
    // shifts Müller's position. It turns invalid only after Müller itself is deleted.
    void bookmarksSurvivePostsAndInserts()
    {
        Table t;
        makePeople(t);
        t.setIndexName(QStringLiteral("Name"));
        t.moveTo(2);
        const Bookmark b = t.bookmark();
        const QString name = t.fieldByName(QStringLiteral("Name")).asString();
        t.first();
        t.edit();
        t.fieldByName(QStringLiteral("Name"))
            .setAsString(QStringLiteral("Zander")); // moves to the end
        t.post();
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Aaron")}}); // lands first
        QVERIFY(t.gotoBookmark(b));
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(), name);
        t.deleteRecord();
        QVERIFY(!t.bookmarkValid(b));
        QVERIFY(!t.gotoBookmark(b));
    }

    void secondaryIndexOrdersLikeAReader()
    {
        Table t;
        makePeople(t);
        t.setIndexName(QStringLiteral("Name"));
        // The order ignores case and accents: ähnlich comes before Meier, and Öztürk comes after
        // O'Brien.
        QCOMPARE(names(t), QStringLiteral("ähnlich,Meier,Müller,O'Brien,Öztürk,Schmidt"));
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Mayer")}});
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Mayer"));
        // Mayer sorts between ähnlich and Meier, and the cursor follows the record just added.
        QCOMPARE(t.position(), 1);
        t.setIndexName(QString());
        // With no index name the order is by key, so Mayer, with ID 7, comes last.
        QCOMPARE(names(t), QStringLiteral("Meier,Müller,Öztürk,O'Brien,Schmidt,ähnlich,Mayer"));
        QVERIFY_THROWS_EXCEPTION(TableError, t.setIndexName(QStringLiteral("Gibtsnicht")));
    }

    // AutoInc continues from the highest value ever issued. Deleting ID 6 and adding gives 7, not
    // 6, and this still holds after close and reopen, where deleting 7 and adding gives 8.
    void countersAreNeverReused()
    {
        Table t;
        makePeople(t);
        t.last();
        t.deleteRecord();
        QCOMPARE(addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Neu")}}), 7);
        t.close();
        t.open();
        t.last();
        t.deleteRecord();
        QCOMPARE(addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Neuer")}}), 8);
    }

    // Each row gives a value written with setAsString and the text asString must return after a
    // reopen. "true" reads back as the stored boolean text, an empty input stays null, and a
    // size-5 string is cut to five characters, not bytes. Integers drop the leading space. Dates
    // and currency are expected in the current QLocale's form, so the row does not depend on one
    // locale.
    void textForms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // The type column holds an int, and textForms turns it back with FieldType(type).
        QTest::newRow("true") << int(FieldType::Boolean) << 0 << "true"
                              << "Wahr";
        QTest::newRow("Falsch") << int(FieldType::Boolean) << 0 << "Falsch"
                                << "Falsch";
        QTest::newRow("empty boolean") << int(FieldType::Boolean) << 0 << ""
                                       << "";
        QTest::newRow("cut to size") << int(FieldType::String) << 5 << "Müllerstraße"
                                     << "Mülle";
        QTest::newRow("integer") << int(FieldType::Integer) << 0 << " 42"
                                 << "42";
        QTest::newRow("date") << int(FieldType::Date) << 0 << "2026-03-01"
                              << QLocale().toString(QDate(2026, 3, 1), QLocale::ShortFormat);
        QTest::newRow("money") << int(FieldType::Currency) << 0 << "12.5"
                               << QLocale().toString(12.5, 'f', 2);
    }

    void textForms()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, input);
        QFETCH(QString, text);
        const QString p = path(QStringLiteral("Typen.DB"));
        // The table has only ID and Wert and an empty index list.
        Table::create(p,
                      {{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                       {QStringLiteral("Wert"), FieldType(type), size, false}},
                      {});
        Table t;
        t.setTableName(p);
        t.open();
        t.append();
        // The lower-case name shows that fieldByName ignores case.
        t.fieldByName(QStringLiteral("wert")).setAsString(input);
        t.post();
        t.close();
        t.open(); // read back from the file, not the buffer
        QCOMPARE(t.fieldByName(QStringLiteral("Wert")).asString(), text);
        // Only an empty input is stored as null.
        QCOMPARE(t.fieldByName(QStringLiteral("Wert")).isNull(), input.isEmpty());
    }

    void badValuesAndUnknownFieldsAreRefused()
    {
        Table t;
        makePeople(t);
        // An unknown name makes fieldByName throw while findField returns an invalid field.
        // FieldIndexOf ignores case and returns -1 for a null table.
        QVERIFY_THROWS_EXCEPTION(TableError, t.fieldByName(QStringLiteral("Strasse")));
        QVERIFY(!t.findField(QStringLiteral("Strasse")).isValid());
        QCOMPARE(FieldIndexOf(QStringLiteral("name"), &t), t.fieldIndex(QStringLiteral("Name")));
        QCOMPARE(FieldIndexOf(QStringLiteral("Name"), nullptr), -1);
        // Writing needs edit state; a bad boolean is refused with the field named.
        QVERIFY_THROWS_EXCEPTION(
            TableError, t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("x")));
        t.edit();
        try {
            t.fieldByName(QStringLiteral("Selected")).setAsString(QStringLiteral("vielleicht"));
            QFAIL("accepted a bad boolean");
        } catch (const TableError &e) {
            QVERIFY(e.message().contains(QStringLiteral("Selected")));
        }
        // cancel leaves edit state without writing the half-made change.
        t.cancel();
    }

    // Posting an appended record with an empty required field throws with the exact message. The
    // table stays in Insert state so the value can still be filled in, and after cancel and reopen
    // only the first record exists.
    void requiredFieldRefusesThePost()
    {
        const QString p = path(QStringLiteral("Pflicht.DB"));
        Table::create(p,
                      {{QStringLiteral("ID"), FieldType::AutoInc, 0, false},
                       {QStringLiteral("Name"), FieldType::String, 20, true}},
                      {{QStringLiteral("ID"), {QStringLiteral("ID")}, true}});
        Table t;
        t.setTableName(p);
        t.open();
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Erster")}});
        t.append();
        try {
            t.post();
            QFAIL("posted an empty required field");
        } catch (const TableError &e) {
            QCOMPARE(e.message(), QStringLiteral("Feld „Name“ muss einen Wert haben."));
        }
        QCOMPARE(t.state(), Table::State::Insert);
        t.cancel();
        t.close();
        t.open();
        QCOMPARE(t.recordCount(), 1);
    }

    // A trailing * makes a prefix match, and every comparison ignores case, umlauts included. =
    // NULL and <> NULL test for an empty field, and 'False' also matches a flag never set. <>
    // keeps empty fields, a doubled quote stands for one, % is an ordinary character, numbers too
    // large for 64 bits still parse, and empty filter text passes every record.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix, either case") << "Ort = 'BERLIN*'"
                                             << "Meier,Müller";
        QTest::newRow("exact ignores case") << "Ort = 'berlin'"
                                            << "Meier";
        QTest::newRow("umlauts in either case") << "Ort = 'ÖSTERREICH'"
                                                << "ähnlich";
        QTest::newRow("umlaut prefix") << "Name = 'MÜ*'"
                                       << "Müller";
        // Expected lists follow ID order because no index is set.
        QTest::newRow("empty") << "Mail = NULL"
                               << "Müller,O'Brien,ähnlich";
        QTest::newRow("not empty") << "Mail <> NULL"
                                   << "Meier,Öztürk,Schmidt";
        QTest::newRow("mark") << "Selected='True'"
                              << "Meier,Öztürk,ähnlich";
        QTest::newRow("unmarked includes never set") << "Selected = 'False'"
                                                     << "Müller,O'Brien,Schmidt";
        QTest::newRow("and/or/parentheses") << "(Ort = 'B*' OR Ort = 'K*') AND Mail <> NULL"
                                            << "Meier,Schmidt";
        QTest::newRow("quote in value") << "Name = 'O''Brien'"
                                        << "O'Brien";
        QTest::newRow("percent is no wildcard") << "Name = '%'"
                                                << "";
        QTest::newRow("not equal keeps empty fields") << "Mail <> 'meier@example.de'"
                                                      << "Müller,Öztürk,O'Brien,Schmidt,ähnlich";
        QTest::newRow("number") << "ID > 4"
                                << "Schmidt,ähnlich";
        QTest::newRow("number beyond 64 bits")
            << "ID < 100000000000000000000 AND ID > -100000000000000000000"
            << "Meier,Müller,Öztürk,O'Brien,Schmidt,ähnlich";
        QTest::newRow("empty text lets all through")
            << ""
            << "Meier,Müller,Öztürk,O'Brien,Schmidt,ähnlich";
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        Table t;
        makePeople(t);
        t.setFilter(filter);
        t.setFiltered(true);
        QCOMPARE(names(t), expected);
        // The expected count is the number of commas plus one, or 0 for an empty list; for
        // example, "Meier,Schmidt" gives 2.
        QCOMPARE(t.recordCount(), expected.isEmpty() ? 0 : int(expected.count(u',')) + 1);
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 6);
    }

    // Each position text is expected inside the error message, counted in characters from 1. "Ort
    // = 'BERLIN" points at its opening quote, 7, and "Ort 'x'" at its quote, 5. The 13-character
    // dangling AND points just past the end, at 14. Eleven "NOT " take 44 characters, and the
    // error names 41, where the eleventh begins.
    void badFilterKeepsThePreviousOne_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("position");
        QTest::newRow("unclosed quote") << "Ort = 'BERLIN"
                                        << "Position 7";
        QTest::newRow("unknown field") << "Stadt = 'x'"
                                       << "Position 1";
        QTest::newRow("missing operator") << "Ort 'x'"
                                          << "Position 5";
        QTest::newRow("dangling AND") << "Ort = 'x' AND"
                                      << "Position 14";
        QTest::newRow("stray parenthesis") << "Ort = 'x')"
                                           << "Position 10";
        QTest::newRow("nested too deep") << QStringLiteral("NOT ").repeated(11) + "Ort = 'x'"
                                         << "Position 41";
        // "Ort = 'x' " is 10 characters, so the emoji is at 11. It counts as one position although
        // it takes two UTF-16 units, and the message quotes it whole.
        QTest::newRow("character beyond U+FFFF")
            << "Ort = 'x' \U0001F600"
            << "Position 11: unerwartetes Zeichen „\U0001F600“";
    }

    void badFilterKeepsThePreviousOne()
    {
        QFETCH(QString, filter);
        QFETCH(QString, position);
        Table t;
        makePeople(t);
        t.setFilter(QStringLiteral("Mail <> NULL"));
        t.setFiltered(true);
        try {
            t.setFilter(filter);
            QFAIL("accepted a bad filter");
        } catch (const TableError &e) {
            QVERIFY2(e.message().contains(position), qPrintable(e.message()));
        }
        // A rejected setFilter keeps both the old filter text and its effect: three records with a
        // mail address.
        QCOMPARE(t.filter(), QStringLiteral("Mail <> NULL"));
        QCOMPARE(t.recordCount(), 3);
    }

    void cachedRecordsStayInStepWithTheFile_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("filter");
        QTest::newRow("key order") << ""
                                   << "";
        QTest::newRow("by name") << "Name"
                                 << "";
        // "Ort 1*" passes Ort 1 and Ort 10..19. Edits and inserts write Ort 10..18, so changed
        // records still pass.
        QTest::newRow("key order, filtered") << ""
                                             << "Ort = 'Ort 1*'";
        QTest::newRow("by name, filtered") << "Name"
                                           << "Ort = 'Ort 1*'";
    }

    // Edits, inserts and deletes all over a table larger than a read block;
    // after each, every record the cursor walks equals what a fresh
    // instance reads from the file.
    void cachedRecordsStayInStepWithTheFile()
    {
        QFETCH(QString, index);
        QFETCH(QString, filter);
        const QString p = path(QStringLiteral("Cache.DB"));
        Table::create(p, addressFields(), addressIndexes());
        Table t;
        t.setTableName(p);
        t.open();
        t.beginBatch();
        for (int i = 0; i < 1500; ++i)
            addRecord(t, {{QStringLiteral("Name"), QStringLiteral("N%1").arg((i * 7919) % 1500)},
                          {QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(i % 20)}});
        t.commitBatch();
        t.setIndexName(index);
        if (!filter.isEmpty()) {
            t.setFilter(filter);
            t.setFiltered(true);
        }
        const int name = t.fieldIndex(QStringLiteral("Name"));
        const int ort = t.fieldIndex(QStringLiteral("Ort"));
        // A fixed-seed linear congruential generator makes every run repeat the same steps.
        // next(n) returns 0..n-1 from the bits above the lowest eight.
        quint32 seed = 12345;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % quint32(n));
        };
        for (int step = 0; step < 60; ++step) {
            t.moveTo(next(t.recordCount()));
            // Read around the cursor and far away, so blocks are cached.
            t.textAt(std::max(0, t.position() - 5), name);
            t.textAt(next(t.recordCount()), name);
            // Steps rotate edit, delete and insert. Edits on odd steps (3, 9, 15 …) also change
            // Ort.
            switch (step % 3) {
            case 0:
                t.edit();
                t.field(name).setAsString(QStringLiteral("E%1").arg(next(2000)));
                if (step % 2)
                    t.field(ort).setAsString(QStringLiteral("Ort 1%1").arg(next(9)));
                t.post();
                break;
            case 1:
                t.deleteRecord();
                break;
            default:
                addRecord(t, {{QStringLiteral("Name"), QStringLiteral("I%1").arg(next(2000))},
                              {QStringLiteral("Ort"), QStringLiteral("Ort 1%1").arg(next(9))}});
            }
            // A fresh instance with the same index and filter reads only from the file. Any block
            // that t cached and failed to update shows up as a mismatch in the loop below.
            Table fresh;
            fresh.setTableName(p);
            fresh.setIndexName(index);
            fresh.setFilter(filter);
            fresh.setFiltered(!filter.isEmpty());
            fresh.open();
            QCOMPARE(t.recordCount(), fresh.recordCount());
            for (int i = 0; i < fresh.recordCount(); ++i) {
                QCOMPARE(t.keyAt(i), fresh.keyAt(i));
                QCOMPARE(t.textAt(i, name), fresh.textAt(i, name));
                QCOMPARE(t.valueAt(i, ort), fresh.valueAt(i, ort));
            }
        }
    }

    // The index order SQLite sorts by the store's collation is the order
    // CompareForSort gives, for every pair of these names.
    void indexOrderIsCompareForSort()
    {
        // Letter variants that could sort differently by case, accent or ligature; the index must
        // order them the way CompareForSort does.
        const QStringList list = {
            "Müller",   "Mueller", "MÜLLER", "Muller", "müller", "Mülleř", "Straße", "Strasse",
            "STRASSE",  "straße",  "Strase", "Ærø",    "Aero",   "Øre",    "Ore",    "İstanbul",
            "Istanbul", "Łódź",    "Lodz",   "a",      "A",      "á",      "Á",      "à",
            "ß",        "ss",      "SS",     "sß",     "Ss",     "Éva",    "Eva",    "eva",
            "Ève",      "ÿ",       "Ÿ",      "y",      "Œuvre",  "Oeuvre", "Ž",      "Z",
            "Dvořák",   "Dvorak",  "Begić",  "Begic",  "Zoë",    "Zoe",    "Zoé",    "ij",
            "ĳ",        "Ĳ",       "Ðora",   "Dora",   "×",      "÷",      "naïve",  "naive",
            "Ŋ",        "n",       "ŉ",      "Å",      "Ä",      "Ą",      "b",      "Z\xc3",
            "Mü",       "Mu",      "M"};
        const QString p = path(QStringLiteral("Order.DB"));
        Table::create(p, addressFields(), addressIndexes());
        Table t;
        t.setTableName(p);
        t.open();
        for (const QString &name : list)
            addRecord(t, {{QStringLiteral("Name"), name}});
        t.setIndexName(QStringLiteral("Name"));
        QStringList expected = list;
        // The sort is stable because records are entered in list order: names that compare equal
        // must keep entry order in the index too.
        std::stable_sort(expected.begin(), expected.end(), [](const QString &x, const QString &y) {
            return CompareForSort(x, y) < 0;
        });
        QStringList actual;
        for (int i = 0; i < t.recordCount(); ++i)
            actual << t.textAt(i, t.fieldIndex(QStringLiteral("Name")));
        QCOMPARE(actual, expected);
    }

    // Many values, duplicates, case and accent variants, letters beyond
    // Latin Extended-A, empty and missing names, with and without a filter:
    // empty names first, then CompareForSort, ties in the order of entry.
    void indexOrderOfManyValues()
    {
        // The pieces include an empty string and characters outside the Basic Multilingual Plane.
        const QStringList pieces = {"Müller", "mueller", "MÜLLER", "Straße", "strasse", "Łódź",
                                    "lodz",   "Zoë",     "zoe",    "",       "Ωmega",   "omega",
                                    "😀x",     "x😀",      "Ärger",  "arger",  "O'Brien", "o brien"};
        const QString p = path(QStringLiteral("Many.DB"));
        Table::create(p, addressFields(), addressIndexes());
        Table t;
        t.setTableName(p);
        t.open();
        // key is what addRecord returned for the record, and bonn records which Ort it got.
        struct Entered
        {
            qint64 key;
            QString name; // null: the field left empty
            bool bonn;
        };
        QList<Entered> entered;
        quint32 seed = 12345;
        // Returns the bits above the lowest eight of each step, so the same 3000 records come out
        // every run.
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        {
            // Every insert runs inside one batch, which is committed before the scope ends.
            TableBatch batch(t);
            for (int i = 0; i < 3000; ++i) {
                const quint32 r = next();
                QString name;
                // About one record in 17 keeps a null name and leaves Name out of its values
                // entirely.
                if (r % 17 != 0) {
                    name = pieces.at(int(r % pieces.size()));
                    // About a third get a second piece appended, and about a fifth are
                    // upper-cased.
                    if (r % 3 == 0)
                        name += pieces.at(int((r / 7) % pieces.size()));
                    if (r % 5 == 0)
                        name = name.toUpper();
                    // Keeps null meaning only "Name left out"; every other name goes in as a
                    // non-null string, even when it is empty.
                    if (name.isNull())
                        name = QStringLiteral("");
                }
                // bonn comes from other bits of r, so the filter picks a subset unrelated to the
                // name choice.
                const bool bonn = (r / 11) % 2;
                QMap<QString, QString> values{
                    {QStringLiteral("Ort"),
                     bonn ? QStringLiteral("Bonn") : QStringLiteral("Köln")}};
                if (!name.isNull())
                    values.insert(QStringLiteral("Name"), name);
                // addRecord returns the new record's key, as countersAreNeverReused shows.
                entered.append({addRecord(t, values), name, bonn});
            }
            batch.commit();
        }
        t.setFilter(QStringLiteral("Ort = 'Bonn'"));
        for (const bool filtered : {false, true}) {
            t.setFiltered(filtered);
            // Sets the Name index afresh after each change of the filter state.
            t.setIndexName(QString());
            t.setIndexName(QStringLiteral("Name"));
            QList<Entered> expected;
            for (const Entered &e : entered)
                if (!filtered || e.bonn)
                    expected.append(e);
            // Empty and null names both sort first, because an empty value is stored as no value.
            // Stability keeps entry order among ties.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Entered &x, const Entered &y) {
                                 // An empty value is stored as no value.
                                 if (x.name.isEmpty() || y.name.isEmpty())
                                     return x.name.isEmpty() && !y.name.isEmpty();
                                 return CompareForSort(x.name, y.name) < 0;
                             });
            QList<qint64> wanted, actual;
            for (const Entered &e : expected)
                wanted << e.key;
            for (int i = 0; i < t.recordCount(); ++i)
                actual << t.keyAt(i);
            // Keys are compared, not names, so the order of equal names is checked too.
            QCOMPARE(actual, wanted);
        }
    }

    // Two instances share one file. b renames the first record and adds one, and a's first() must
    // pick up both, giving 7 records with Maier first, even though a has already read. Then each
    // instance writes a different field of the same record, and neither write may undo the other.
    void firstSeesWhatAnotherInstanceWrote()
    {
        Table a;
        makePeople(a);
        QCOMPARE(a.textAt(0, a.fieldIndex(QStringLiteral("Name"))), QStringLiteral("Meier"));
        Table b;
        b.setTableName(path());
        b.open();
        b.edit();
        b.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Maier"));
        b.post();
        addRecord(b, {{QStringLiteral("Name"), QStringLiteral("Neu")}});
        // a's own posts and reads since then must not hide b's commits.
        a.first();
        QCOMPARE(a.recordCount(), 7);
        QCOMPARE(a.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Maier"));
        a.edit();
        a.fieldByName(QStringLiteral("Ort")).setAsString(QStringLiteral("Bonn"));
        a.post();
        b.first();
        b.edit();
        b.fieldByName(QStringLiteral("Mail")).setAsString(QStringLiteral("m@example.de"));
        b.post();
        a.first();
        QCOMPARE(a.fieldByName(QStringLiteral("Mail")).asString(), QStringLiteral("m@example.de"));
        QCOMPARE(a.fieldByName(QStringLiteral("Ort")).asString(), QStringLiteral("Bonn"));
    }

    // A post that takes the current record out of the filter removes it from the filtered view and
    // moves the cursor to the next passing record, Öztürk.
    void postedRecordLeavingTheFilterDisappears()
    {
        Table t;
        makePeople(t);
        t.setFilter(QStringLiteral("Selected = 'True'"));
        t.setFiltered(true);
        t.first();
        t.edit();
        t.fieldByName(QStringLiteral("Selected")).setAsBoolean(false);
        t.post();
        QCOMPARE(names(t), QStringLiteral("Öztürk,ähnlich"));
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Öztürk"));
    }

    // The table name matches in any case. LIKE with a trailing % is a prefix match ignoring case,
    // and LIKE with no wildcard matches the whole value ignoring case, as does = on Name. changed
    // counts matched records, not changed values: "all off" reports 6 even though every flag was
    // already false.
    void localSqlUpdate_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("marked");
        QTest::newRow("all") << "UPDATE 'Adressen.DB' SET Selected='true'" << 6
                             << "Meier,Müller,Öztürk,O'Brien,Schmidt,ähnlich";
        QTest::newRow("all off") << "UPDATE 'Adressen.DB' SET Selected='false'" << 6 << "";
        QTest::newRow("rewritten prefix filter")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Ort LIKE 'BERLIN%'" << 2
            << "Meier,Müller";
        QTest::newRow("rewritten equality")
            << "UPDATE 'adressen.db' SET Selected='true' WHERE Ort LIKE 'köln'" << 1 << "O'Brien";
        QTest::newRow("is null") << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Mail IS NULL"
                                 << 3 << "Müller,O'Brien,ähnlich";
        QTest::newRow("is not null and")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Mail IS NOT NULL AND Ort LIKE 'B%'"
            << 2 << "Meier,Schmidt";
        QTest::newRow("equality, not rewritten")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Name='meier' OR (Name = 'SCHMIDT')"
            << 2 << "Meier,Schmidt";
    }

    void localSqlUpdate()
    {
        QFETCH(QString, statement);
        QFETCH(int, changed);
        QFETCH(QString, marked);
        Table t;
        makePeople(t);
        // Clears every flag first, so marked holds only what the statement under test set.
        ExecuteLocalSql(m_dir.path(), QStringLiteral("UPDATE 'Adressen.DB' SET Selected='false'"));
        QCOMPARE(ExecuteLocalSql(m_dir.path(), statement), changed);
        // first() makes t read again the records the statement changed behind it.
        t.first(); // re-reads what the statement changed
        t.setFilter(QStringLiteral("Selected = 'True'"));
        t.setFiltered(true);
        QCOMPARE(names(t), marked);
    }

    // Every statement must either throw or change nothing. The last row parses; its doubled quote
    // keeps all of the text after LIKE as one value, which matches no Name.
    void localSqlErrors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("unknown field in SET") << "UPDATE 'Adressen.DB' SET Markiert='true'";
        QTest::newRow("unknown field in WHERE")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Stadt LIKE 'B%'";
        QTest::newRow("unclosed quote")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Ort LIKE 'B%";
        QTest::newRow("missing table") << "UPDATE 'Fehlt.DB' SET Selected='true'";
        QTest::newRow("not an update") << "DELETE FROM 'Adressen.DB'";
        QTest::newRow("injection stays a value")
            << "UPDATE 'Adressen.DB' SET Selected='true' WHERE Name LIKE 'x'' OR 1=1 --'";
    }

    void localSqlErrors()
    {
        QFETCH(QString, statement);
        Table t;
        makePeople(t);
        ExecuteLocalSql(m_dir.path(), QStringLiteral("UPDATE 'Adressen.DB' SET Selected='false'"));
        try {
            const int n = ExecuteLocalSql(m_dir.path(), statement);
            QCOMPARE(n, 0); // only the injection row parses, and it must match nothing
        } catch (const TableError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        t.first();
        t.setFilter(QStringLiteral("Selected = 'True'"));
        t.setFiltered(true);
        // Whichever way the statement ended, no record may be marked.
        QCOMPARE(t.recordCount(), 0);
    }

    // The SET value is scanned as the condition's constants are: a doubled
    // quote stands for one, and a missing closing quote names the opening one.
    void localSqlQuotedValue()
    {
        Table t;
        makePeople(t);
        // 'Ost''see' is stored as Ost'see, and a filter using the same doubling finds it.
        QCOMPARE(ExecuteLocalSql(m_dir.path(), QStringLiteral("UPDATE 'Adressen.DB' SET "
                                                              "Ort='Ost''see' WHERE Name='Meier'")),
                 1);
        t.first();
        t.setFilter(QStringLiteral("Ort = 'Ost''see'"));
        t.setFiltered(true);
        QCOMPARE(names(t), QStringLiteral("Meier"));
        try {
            ExecuteLocalSql(m_dir.path(), QStringLiteral("UPDATE 'Adressen.DB' SET Ort='Bonn"));
            QFAIL("no error");
        } catch (const TableError &e) {
            // Position 30 is the opening quote after "Ort=", the one left unclosed.
            QCOMPARE(e.message(), QStringLiteral("Fehler in der SQL-Anweisung an Position 30: "
                                                 "schließendes Hochkomma fehlt"));
        }
    }

    // The child appends records one by one and prints each count after addRecord returns. The
    // parent kills it once at least 200 are acknowledged, and every acknowledged record must then
    // be in the file.
    void postsSurviveAKilledProcess()
    {
        const QString p = path(QStringLiteral("Kill.DB"));
        Table::create(p, addressFields(), addressIndexes());
        ChildRun child(QStringLiteral("LORVANE_CHILD"), QStringLiteral("append:") + p);
        QVERIFY(child.started());
        const int acknowledged = child.readCountUntil(200);
        child.kill();
        QVERIFY(acknowledged >= 200);
        Table t;
        t.setTableName(p);
        t.open();
        QVERIFY(t.recordCount() >= acknowledged);
        t.last();
        // The child names records Person 1, Person 2 … in order, so the last name equal to the
        // record count means no gap and no half-written record.
        QCOMPARE(t.fieldByName(QStringLiteral("Name")).asString(),
                 QStringLiteral("Person %1").arg(t.recordCount()));
    }

    // The child's batch is never committed, so none of its records may survive the kill; only the
    // record written before it remains.
    void aKilledBatchLeavesNothingBehind()
    {
        const QString p = path(QStringLiteral("KillBatch.DB"));
        Table::create(p, addressFields(), addressIndexes());
        {
            Table t;
            t.setTableName(p);
            t.open();
            addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Vorher")}});
        }
        ChildRun child(QStringLiteral("LORVANE_CHILD"), QStringLiteral("batch:") + p);
        QVERIFY(child.started());
        const int acknowledged = child.readCountUntil(200);
        child.kill();
        QVERIFY(acknowledged >= 200);
        Table t;
        t.setTableName(p);
        t.open();
        QCOMPARE(names(t), QStringLiteral("Vorher"));
        // A batch that commits is there.
        t.beginBatch();
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Danach")}});
        t.commitBatch();
        t.close();
        t.open();
        QCOMPARE(names(t), QStringLiteral("Vorher,Danach"));
    }

    // The lock file exists while any Table using this TableLock is open, and it goes away when the
    // last one closes. Afterwards a child process holds the lock: probe must report HeldByOther
    // and removeStale must refuse. After the kill, probe reports Stale and removeStale succeeds.
    void lockIsSeenFromASecondProcess()
    {
        const QString p = path(QStringLiteral("Lock.DB"));
        Table::create(p, addressFields(), addressIndexes());
        const QString lck = m_dir.filePath(QStringLiteral("Paradox.lck"));
        {
            TableLock lock(m_dir.path());
            Table a, b;
            for (Table *t : {&a, &b}) {
                t->setLock(&lock);
                t->setTableName(p);
                t->open();
            }
            QVERIFY(QFile::exists(lck));
            a.close();
            QVERIFY(QFile::exists(lck)); // b still open
            b.close();
            QVERIFY(!QFile::exists(lck));
        }
        ChildRun child(QStringLiteral("LORVANE_CHILD"), QStringLiteral("hold:") + p);
        QVERIFY(child.started());
        // The child prints a line only after its table is open, so the lock is held before the
        // probe.
        QVERIFY(child.readUntil("\n", 10000));
        QCOMPARE(LockFile::probe(lck), LockState::HeldByOther);
        QVERIFY(!LockFile::removeStale(m_dir.path()));
        child.kill();
        QCOMPARE(LockFile::probe(lck), LockState::Stale);
        QVERIFY(LockFile::removeStale(m_dir.path()));
    }
};

// The child side of the cross-process tests.
static int runChild(const QString &job)
{
    // section with only a start field takes everything after the first colon, so a path that
    // itself holds colons stays whole.
    const QString p = job.section(QLatin1Char(':'), 1);
    Table t;
    // The lock is built on the table's directory, the same one the parent probes; only the hold
    // job attaches it.
    TableLock lock(QFileInfo(p).absolutePath());
    if (job.startsWith(QLatin1String("hold:"))) {
        t.setLock(&lock);
        t.setTableName(p);
        t.open();
        std::cout << "open" << std::endl;
        // Keeps the table and its lock open until the parent kills the process.
        QThread::sleep(60);
        return 0;
    }
    t.setTableName(p);
    t.open();
    if (job.startsWith(QLatin1String("batch:")))
        t.beginBatch(); // never committed: the parent kills first
    // std::endl flushes after each count, so the parent sees every acknowledged record as soon as
    // addRecord returns.
    for (int i = 1; i < 100000; ++i) {
        addRecord(t, {{QStringLiteral("Name"), QStringLiteral("Person %1").arg(i)}});
        std::cout << i << std::endl;
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The variable is set only when this program runs as the child.
    const QString job = qEnvironmentVariable("LORVANE_CHILD");
    if (!job.isEmpty())
        return runChild(job);
    TableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_table.moc"
