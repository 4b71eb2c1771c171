/*
 * Tests TableFileReader against Paradox, dBASE and FoxPro sample files, and against copies that
 * are renamed, patched or damaged in a temporary folder. Most tests go through readAll, which
 * opens a file, drains next() and checks each record's shape, then look values up by record index
 * and field name with valueOf. Patched copies are made by loading a sample with fileBytes,
 * changing bytes found through the file's own header offsets, and saving it with writeFile before
 * it is read. Refusals are checked through TableFileError: bad files must give exactly kInvalid,
 * while damaged files may also give a message containing "beschädigt".
 */
#include "TestTable.h"
#include "catalogue/Sqlite.h"
#include "import/TableFileReader.h"

#include <QtTest>

namespace {

// The exact message every refused file must give, both in badFilesRefused and as one of the two
// messages readDamaged accepts.
const QString kInvalid = QStringLiteral("Ungültiges Datenbankformat!");

// Builds a path into the sample data folder; TABLE_FILE_DATA must be a string literal, since it is
// pasted next to "/" at compile time.
QString dataFile(const QString &name)
{
    return QStringLiteral(TABLE_FILE_DATA "/") + name;
}

// Everything readAll learned from one file, kept so that tests can compare two reads or look up
// single values afterwards.
struct Contents
{
    // Field names in the order the reader reports them; valueOf uses this order to find a column.
    QStringList names;
    // The record count the reader announces up front; tests compare it with records.size() to
    // catch a header count that disagrees with what next() delivers.
    qint64 count = 0;
    // One list per record, each holding exactly names.size() values, because readAll refuses any
    // other size.
    QList<QStringList> records;
};

// Reads the whole file, checking that every record has one value per field
// and that the records read are as many as announced.
Contents readAll(const QString &path)
{
    // The reader is not checked for null, so open is expected to throw TableFileError rather than
    // return an empty pointer for a file it refuses.
    Contents c;
    const std::unique_ptr<TableFileReader> reader = TableFileReader::open(path);
    c.names = reader->fieldNames();
    c.count = reader->recordCount();
    QStringList values;
    while (reader->next(values)) {
        if (values.size() != c.names.size())
            throw std::logic_error("record with a wrong number of values");
        c.records << values;
    }
    // A second next() after the first false checks that the reader stays at its end instead of
    // restarting or delivering stale data; the std::logic_error thrown here is not a
    // TableFileError, so readDamaged's handler does not catch it.
    if (reader->next(values))
        throw std::logic_error("a record after the end");
    return c;
}

// Returns a marker text for an unknown field or a record past the end, so a test expecting an
// empty value cannot pass by accident when the lookup itself failed.
QString valueOf(const Contents &c, int record, const QString &field)
{
    const int column = c.names.indexOf(field);
    if (column < 0 || record >= c.records.size())
        return QStringLiteral("<no such value>");
    return c.records.at(record).at(column);
}

// QVERIFY and QCOMPARE inside this void helper return from the helper only; the calling test keeps
// running after a failed write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives an empty array when the file cannot be opened, so a missing sample shows up later as a
// refused or empty read rather than here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a possibly damaged file to its end: any failure must be one of the
// reader's own messages, not a crash or another exception.
void readDamaged(const QString &path)
{
    // Only TableFileError is caught; any other exception, including readAll's own logic_error,
    // leaves this function.
    try {
        readAll(path);
    } catch (const TableFileError &e) {
        QVERIFY2(e.message() == kInvalid || e.message().contains(QStringLiteral("beschädigt")),
                 qPrintable(e.message()));
    }
}

// The DESC memo of record 0 in dbase_83.dbf, with the CRLF line ends kept exactly as they must
// come out of the memo file.
const QString kYmlMemo0 = QStringLiteral(
    "Our Original assortment...a little taste of heaven for everyone.  Let us\r\n"
    "select a special assortment of our chocolate and pastel favorites for you.\r\n"
    "Each petit four is its own special hand decorated creation. Multi-layers of\r\n"
    "moist cake with combinations of specialty fillings create memorable cake\r\n"
    "confections. Varietes include; Luscious Lemon, Strawberry Hearts, White\r\n"
    "Chocolate, Mocha Bean, Roasted Almond, Triple Chocolate, Chocolate Hazelnut,\r\n"
    "Grand Orange, Plum Squares, Milk chocolate squares, and Raspberry Blanc.");

} // namespace

// Each slot ending in _data fills a table of rows with QTest::newRow, and QtTest then runs the
// slot of the same name once per row, where QFETCH reads that row's columns; the remaining slots,
// deletedRecordsSkipped and ownTableFile, run once.
class TstTableFileReader : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndCount_data();
    void fieldsAndCount();
    void values_data();
    void values();
    void longMemos_data();
    void longMemos();
    void extensionsInAnyCase_data();
    void extensionsInAnyCase();
    void deletedRecordsSkipped();
    void nullFlagsEmptyTheValue_data();
    void nullFlagsEmptyTheValue();
    void badFilesRefused_data();
    void badFilesRefused();
    void damagedFilesNeverCrash_data();
    void damagedFilesNeverCrash();
    void unreadableMemosAreEmpty_data();
    void unreadableMemosAreEmpty();
    void ownTableFile();
};

// Each row names a sample file with its expected field names, in order, and its expected record
// count.
void TstTableFileReader::fieldsAndCount_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("count");

    QTest::newRow("Paradox 7, every type")
        << "TypSammlung.DB"
        << QStringList{"Alpha",   "Numerisch", "Währung", "Integer kurz", "Integer lang",
                       "BCD",     "Datum",     "Zeit",    "Datum/Zeit",   "Memo",
                       "Logisch", "Zähler",    "Binär",   "Bytes"}
        << qint64(5);
    QTest::newRow("Paradox 7, memos")
        << "CUSTOMER.DB"
        << QStringList{"CustNo", "FirstName",  "LastName",        "EMail",    "Street",
                       "City",   "State/Prov", "Zip/Postal Code", "Comments", "DateEntered"}
        << qint64(20);
    QTest::newRow("dBASE III with .dbt")
        << "dbase_83.dbf" << QStringList{"ID",   "CATCOUNT", "AGRPCOUNT", "PGRPCOUNT", "ORDER",
                                         "CODE", "NAME",     "THUMBNAIL", "IMAGE",     "PRICE",
                                         "COST", "DESC",     "WEIGHT",    "TAXABLE",   "ACTIVE"}
        << qint64(67);
    QTest::newRow("dBASE IV with .dbt")
        << "dbase_8b.dbf"
        << QStringList{"CHARACTER", "NUMERICAL", "DATE", "LOGICAL", "FLOAT", "MEMO"} << qint64(10);
    // The expected list leaves out the _NullFlags field, so the reader must not report it as a
    // field.
    QTest::newRow("Visual FoxPro, _NullFlags hidden")
        << "dbase_31.dbf"
        << QStringList{"PRODUCTID", "PRODUCTNAM", "SUPPLIERID", "CATEGORYID", "QUANTITYPE",
                       "UNITPRICE", "UNITSINSTO", "UNITSONORD", "REORDERLEV", "DISCONTINU"}
        << qint64(77);
    QTest::newRow("Visual FoxPro with .FPT")
        << "calls.dbf"
        << QStringList{"CALL_ID", "CONTACT_ID", "CALL_DATE", "CALL_TIME", "SUBJECT", "NOTES"}
        << qint64(16);
    QTest::newRow("code page 1251") << "cp1251.dbf" << QStringList{"RN", "NAME"} << qint64(4);
}

// The count is checked twice: once as announced by the reader and once as the number of records
// next() actually returned.
void TstTableFileReader::fieldsAndCount()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(qint64, count);

    const Contents c = readAll(dataFile(file));
    QCOMPARE(c.names, names);
    QCOMPARE(c.count, count);
    QCOMPARE(c.records.size(), count);
}

void TstTableFileReader::values_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The file and field names come in as UTF-8 literals and are turned into QString here, so
    // names with umlauts such as "Währung" match the reader's field names.
    const auto row = [](const char *name, const char *file, int record, const char *field,
                        const QString &expected) {
        QTest::newRow(name) << QString::fromUtf8(file) << record << QString::fromUtf8(field)
                            << expected;
    };
    // Paradox: values decoded by hand from the file's bytes.
    row("px alpha with umlaut", "TypSammlung.DB", 2, "Alpha", "Fünfter Datensatz");
    row("px number", "TypSammlung.DB", 2, "Numerisch", "1.34");
    // A zero must come out as "0" and not as an empty text, unlike the empty number in record 1.
    row("px zero is no empty number", "TypSammlung.DB", 3, "Numerisch", "0");
    row("px money", "TypSammlung.DB", 2, "Währung", "13.002");
    row("px money, whole", "TypSammlung.DB", 4, "Währung", "-40.00");
    row("px short", "TypSammlung.DB", 4, "Integer kurz", "-40");
    row("px empty long", "TypSammlung.DB", 1, "Integer lang", "");
    row("px bcd", "TypSammlung.DB", 2, "BCD", "13.123457");
    row("px empty bcd", "TypSammlung.DB", 1, "BCD", "");
    row("px date", "TypSammlung.DB", 4, "Datum", "09.09.1999");
    row("px empty date", "TypSammlung.DB", 1, "Datum", "");
    // A date stored before year 1 reads as empty instead of as a formatted date.
    row("px date before year 1", "TypSammlung.DB", 2, "Datum", "");
    row("px time", "TypSammlung.DB", 2, "Zeit", "01:10:12");
    row("px timestamp", "TypSammlung.DB", 4, "Datum/Zeit", "10.06.2003 11:11:11");
    row("px true", "TypSammlung.DB", 4, "Logisch", "Wahr");
    row("px false", "TypSammlung.DB", 1, "Logisch", "Falsch");
    row("px empty logical", "TypSammlung.DB", 0, "Logisch", "");
    row("px counter", "TypSammlung.DB", 4, "Zähler", "2");
    row("px memo in the memo file", "TypSammlung.DB", 2, "Memo",
        "Dies ist eine Memo im 'Fünften Datensat'");
    // A binary field yields no text at all, not a rendering of its bytes.
    row("px binary has no text", "TypSammlung.DB", 0, "Binär", "");
    row("px memo in the record", "CUSTOMER.DB", 0, "Comments", "Small comment (less 100 symbols)");
    row("px date 2", "CUSTOMER.DB", 0, "DateEntered", "02.02.1996");
    row("px alpha", "CUSTOMER.DB", 8, "Street", "Z32 999 #12A-77 A.A.");
    row("px formatted memo", "fmemo.db", 0, "FMEMO", "123");
    // dBASE: values from the library's own expected records and by hand.
    row("dbf text", "dbase_83.dbf", 0, "NAME", "Assorted Petits Fours");
    row("dbf number", "dbase_83.dbf", 0, "WEIGHT", "5.51");
    row("dbf number with zeros", "dbase_83.dbf", 0, "PRICE", "0.00");
    row("dbf true", "dbase_83.dbf", 0, "TAXABLE", "Wahr");
    row("dbf false", "dbase_83.dbf", 9, "TAXABLE", "Falsch");
    row("dbf III memo", "dbase_83.dbf", 0, "DESC", kYmlMemo0);
    row("dbf IV memo", "dbase_8b.dbf", 0, "MEMO", "First memo\r\n");
    row("dbf date", "dbase_8b.dbf", 1, "DATE", "31.12.1970");
    row("dbf blank date", "dbase_8b.dbf", 8, "DATE", "");
    row("dbf unknown logical", "dbase_8b.dbf", 2, "LOGICAL", "");
    row("dbf float", "dbase_8b.dbf", 0, "FLOAT", "1.23456789012346");
    row("dbf float, whole", "dbase_8b.dbf", 1, "FLOAT", "2");
    row("dbf blank float", "dbase_8b.dbf", 8, "FLOAT", "");
    row("vfp integer", "dbase_31.dbf", 0, "SUPPLIERID", "1");
    row("vfp currency", "dbase_31.dbf", 0, "UNITPRICE", "18.00");
    row("vfp currency, cents", "dbase_31.dbf", 4, "UNITPRICE", "21.35");
    row("vfp umlauts", "dbase_31.dbf", 21, "PRODUCTNAM", "Gustaf's Knäckebröd");
    row("vfp datetime", "calls.dbf", 0, "CALL_DATE", "21.11.1994 13:35:39");
    // A time-only FoxPro datetime is expected to show the date 30.12.1899 together with its time.
    row("vfp datetime a hair early", "calls.dbf", 0, "CALL_TIME", "30.12.1899 13:35:39");
    row("vfp memo", "calls.dbf", 0, "NOTES",
        "Nancy told me about their blends. Thinking about it. Should call back later.");
    row("cyrillic", "cp1251.dbf", 3, "NAME", "образовательное медицинское учреждение");
}

void TstTableFileReader::values()
{
    QFETCH(QString, file);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    QCOMPARE(valueOf(readAll(dataFile(file)), record, field), expected);
}

// Each row gives a memo's expected length and its first and last texts, which checks that a memo
// spread over a shared block or over several blocks is joined completely and in order.
void TstTableFileReader::longMemos_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    // Lengths as the memo pointers in the records give them.
    QTest::newRow("shared block") << "CUSTOMER.DB" << 1 << "Comments" << 518
                                  << "\tThe length of the leader may be zero for type B fields."
                                  << "described later in this document.";
    QTest::newRow("block of its own")
        << "CUSTOMER.DB" << 3 << "Comments" << 56864 << " The PARADOX File Structure"
        << "Stream.Done;\r\nEnd.\r\n";
    QTest::newRow("dBASE III, several blocks")
        << "dbase_83.dbf" << 9 << "DESC" << 634
        << "Once tasted you will understand why we won The\r\n"
        << "Presented in a gift tin.  (3lbs. 4oz)";
}

// On failure the messages show only 80 characters from the start or end, since these memos run
// from hundreds to tens of thousands of characters.
void TstTableFileReader::longMemos()
{
    QFETCH(QString, file);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(QString, start);
    QFETCH(QString, end);

    const QString memo = valueOf(readAll(dataFile(file)), record, field);
    QCOMPARE(memo.size(), length);
    QVERIFY2(memo.startsWith(start), qPrintable(memo.left(80)));
    QVERIFY2(memo.endsWith(end), qPrintable(memo.right(80)));
}

// Each row copies a table, and optionally its memo file, under new names with differently cased or
// changed extensions, then expects the same fields, record count and one memo value as when
// reading the original.
void TstTableFileReader::extensionsInAnyCase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("tableAs");
    QTest::addColumn<QString>("memoAs");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QString notes = QStringLiteral(
        "Nancy told me about their blends. Thinking about it. Should call back later.");
    QTest::newRow(".Dbf, .fpt") << "calls.dbf"
                                << "calls.FPT"
                                << "CALLS.Dbf"
                                << "CALLS.fpt" << 0 << "NOTES" << notes;
    // A dBASE file named .db must still be read as dBASE, so the format is taken from the contents
    // and not from the extension.
    QTest::newRow("dBASE named .db") << "calls.dbf"
                                     << "calls.FPT"
                                     << "calls.db"
                                     << "calls.fpt" << 0 << "NOTES" << notes;
    QTest::newRow("Paradox named .dbf, .mb") << "TypSammlung.DB"
                                             << "TypSammlung.MB"
                                             << "typ.dbf"
                                             << "TYP.mb" << 2 << "Memo"
                                             << "Dies ist eine Memo im 'Fünften Datensat'";
    QTest::newRow("no extension") << "dbase_8b.dbf"
                                  << "dbase_8b.dbt"
                                  << "adressen"
                                  << "adressen.DBT" << 0 << "MEMO"
                                  << "First memo\r\n";
    // With no memo file present the table still reads completely, and its memo field reads as
    // empty.
    QTest::newRow("memo file missing") << "dbase_83.dbf"
                                       << ""
                                       << "dbase_83.dbf"
                                       << "" << 0 << "DESC"
                                       << "";
}

void TstTableFileReader::extensionsInAnyCase()
{
    QFETCH(QString, table);
    QFETCH(QString, memo);
    QFETCH(QString, tableAs);
    QFETCH(QString, memoAs);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // The directory and its copies are removed when dir goes out of scope at the end of each row.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(dataFile(table), dir.filePath(tableAs)));
    if (!memo.isEmpty())
        QVERIFY(QFile::copy(dataFile(memo), dir.filePath(memoAs)));
    const Contents original = readAll(dataFile(table));
    const Contents c = readAll(dir.filePath(tableAs));
    QCOMPARE(c.names, original.names);
    QCOMPARE(c.records.size(), original.records.size());
    QCOMPARE(valueOf(c, record, field), expected);
}

// Marks three records of dbase_31.dbf as deleted by writing '*' into their flag byte and expects
// the reader to skip exactly those records, leaving the other 74 unchanged and in order.
void TstTableFileReader::deletedRecordsSkipped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("products.dbf"));
    QByteArray bytes = fileBytes(dataFile(QStringLiteral("dbase_31.dbf")));
    const Contents original = readAll(dataFile(QStringLiteral("dbase_31.dbf")));
    // Header length at byte 8, record length at byte 10; each record starts
    // with its deletion flag.
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    // Record k starts at headerLength + k * recordLength; 0, 21 and 76 cover the first record, one
    // in the middle and the last of the 77.
    for (int k : {0, 21, 76})
        bytes[headerLength + k * recordLength] = '*';
    writeFile(path, bytes);

    const Contents c = readAll(path);
    // The announced count must already leave out the deleted records, not only the records
    // delivered.
    QCOMPARE(c.count, qint64(74));
    QList<QStringList> expected = original.records;
    // Removal runs from the highest index down, because removing index 0 first would shift records
    // 21 and 76 one place toward the front.
    expected.removeAt(76);
    expected.removeAt(21);
    expected.removeAt(0);
    QCOMPARE(c.records, expected);
}

// Each row sets the _NullFlags byte of record 0 and names the fields that must then read as empty.
void TstTableFileReader::nullFlagsEmptyTheValue_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("emptied");

    // Bits in field order over the nullable fields: SUPPLIERID, CATEGORYID,
    // QUANTITYPE, UNITPRICE, UNITSINSTO, UNITSONORD, REORDERLEV.
    QTest::newRow("first") << 0x01 << QStringList{"SUPPLIERID"};
    // 0x0c sets bits 2 and 3, which are the third and fourth nullable fields, QUANTITYPE and
    // UNITPRICE; 0x40 sets bit 6, the seventh, REORDERLEV.
    QTest::newRow("money and text") << 0x0c << QStringList{"QUANTITYPE", "UNITPRICE"};
    QTest::newRow("last") << 0x40 << QStringList{"REORDERLEV"};
}

void TstTableFileReader::nullFlagsEmptyTheValue()
{
    QFETCH(int, flags);
    QFETCH(QStringList, emptied);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("products.dbf"));
    QByteArray bytes = fileBytes(dataFile(QStringLiteral("dbase_31.dbf")));
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    // _NullFlags is the last byte of the record.
    bytes[headerLength + recordLength - 1] = char(flags);
    writeFile(path, bytes);

    const Contents original = readAll(dataFile(QStringLiteral("dbase_31.dbf")));
    const Contents c = readAll(path);
    for (const QString &field : original.names) {
        const QString before = valueOf(original, 0, field);
        // Every value of record 0 must be non-empty in the original, otherwise an emptied field
        // could not be told apart from one that was empty already.
        QVERIFY(!before.isEmpty());
        // Fields outside the nullable list, such as PRODUCTID, must keep their value whatever the
        // flags say.
        QCOMPARE(valueOf(c, 0, field), emptied.contains(field) ? QString() : before);
    }
}

void TstTableFileReader::badFilesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray binary;
    // Fills 4096 bytes with byte i equal to (i * 131 + 7) mod 256, for example 7 for i = 0 and 138
    // for i = 1, so the data is neither text nor a known table format.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131 + 7) % 256);
    QByteArray dbaseLike = binary;
    dbaseLike[0] = 0x03; // a dBASE version byte over noise

    QTest::newRow("empty .db") << "leer.db" << QByteArray();
    QTest::newRow("text named .db")
        << "adressen.db" << QStringLiteral("Name;Vorname\r\nMüller;Jürgen\r\n").toUtf8();
    QTest::newRow("binary named .dbf") << "bild.dbf" << binary;
    QTest::newRow("noise after a dBASE byte") << "rauschen.dbf" << dbaseLike;
    QTest::newRow("truncated Paradox")
        << "kurz.db" << fileBytes(dataFile(QStringLiteral("CUSTOMER.DB"))).left(5000);
    QTest::newRow("Paradox header only")
        << "kopf.db" << fileBytes(dataFile(QStringLiteral("CUSTOMER.DB"))).left(2048);
    // The first data block names itself, or a block past the end, as next.
    const auto chained = [](int next) {
        QByteArray b = fileBytes(dataFile(QStringLiteral("CUSTOMER.DB")));
        // The header length is read from bytes 2 and 3, the first data block number from 0x0E and
        // 0x0F, and byte 5 times 1024 gives the block size; for example, a header of 2048, first
        // block 1 and a size byte of 2 put the block at 2048.
        const int header = quint8(b[2]) | quint8(b[3]) << 8;
        const int first = quint8(b[0x0E]) | quint8(b[0x0F]) << 8;
        const int at = header + (first - 1) * quint8(b[5]) * 1024;
        // The block's first two bytes receive the next block number, little-endian; 0x7FFF is
        // written as 0xFF and then 0x7F.
        b[at] = char(next & 0xFF);
        b[at + 1] = char(next >> 8);
        return b;
    };
    QTest::newRow("Paradox block chain in a loop") << "schleife.db" << chained(1);
    QTest::newRow("Paradox block chain leaving the file") << "hinaus.db" << chained(0x7FFF);
    QTest::newRow("truncated dBASE")
        << "kurz.dbf" << fileBytes(dataFile(QStringLiteral("dbase_83.dbf"))).left(20000);
    QTest::newRow("dBASE header cut")
        << "kopf.dbf" << fileBytes(dataFile(QStringLiteral("dbase_83.dbf"))).left(20);
    QTest::newRow("dBASE II") << "alt.dbf" << fileBytes(dataFile(QStringLiteral("dbase_02.dbf")));
    QTest::newRow("missing file") << "fehlt.dbf" << QByteArray("<none>");
    QTest::newRow("folder") << "ordner.db" << QByteArray("<folder>");
    QTest::newRow("other SQLite file") << "fremd.db" << QByteArray("<sqlite>");
}

// Opening alone must already throw TableFileError with exactly kInvalid; if open returns, the row
// fails with "opened", and the returned reader is simply discarded.
void TstTableFileReader::badFilesRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (bytes == "<folder>") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (bytes == "<sqlite>") {
        SqliteConnection db;
        db.open(path, true);
        db.exec(QStringLiteral("CREATE TABLE kunden (name TEXT)"));
        db.exec(QStringLiteral("INSERT INTO kunden VALUES ('Müller')"));
    } else if (bytes != "<none>") {
        writeFile(path, bytes);
    }

    try {
        TableFileReader::open(path);
        QFAIL("opened");
    } catch (const TableFileError &e) {
        QCOMPARE(e.message(), kInvalid);
    }
}

// Each row names a table and its memo file and whether to cut or spoil either one; every row needs
// both files, since both are copied each round.
void TstTableFileReader::damagedFilesNeverCrash_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("damage");

    QTest::newRow("Paradox cut") << "CUSTOMER.DB"
                                 << "CUSTOMER.MB"
                                 << "cut table";
    QTest::newRow("Paradox bytes spoilt") << "CUSTOMER.DB"
                                          << "CUSTOMER.MB"
                                          << "spoil table";
    QTest::newRow("Paradox memo file cut") << "CUSTOMER.DB"
                                           << "CUSTOMER.MB"
                                           << "cut memo";
    QTest::newRow("Paradox memo file spoilt") << "TypSammlung.DB"
                                              << "TypSammlung.MB"
                                              << "spoil memo";
    QTest::newRow("dBASE cut") << "dbase_8b.dbf"
                               << "dbase_8b.dbt"
                               << "cut table";
    QTest::newRow("dBASE bytes spoilt") << "dbase_8b.dbf"
                                        << "dbase_8b.dbt"
                                        << "spoil table";
    QTest::newRow("dBASE memo file cut") << "dbase_8b.dbf"
                                         << "dbase_8b.dbt"
                                         << "cut memo";
    QTest::newRow("FoxPro memo file cut") << "calls.dbf"
                                          << "calls.FPT"
                                          << "cut memo";
    QTest::newRow("FoxPro memo file spoilt") << "calls.dbf"
                                             << "calls.FPT"
                                             << "spoil memo";
}

// Cuts the table or memo file at about a hundred lengths, or sets about a
// hundred of its bytes in turn to 0xFF and to 0x00, reading it each time.
void TstTableFileReader::damagedFilesNeverCrash()
{
    QFETCH(QString, table);
    QFETCH(QString, memo);
    QFETCH(QString, damage);

    QTemporaryDir dir;
    const QByteArray tableBytes = fileBytes(dataFile(table));
    const QByteArray memoBytes = fileBytes(dataFile(memo));
    const bool onMemo = damage.endsWith(QStringLiteral("memo"));
    const QByteArray &target = onMemo ? memoBytes : tableBytes;
    // For a file of 9700 bytes the step is 100, giving 97 positions; files under 97 bytes get a
    // step of 1, so every byte is tried.
    const int step = qMax(1, int(target.size() / 97));
    for (int at = 0; at < target.size(); at += step) {
        // Cutting ignores the spoiler value, so each cut length is read twice.
        for (const char spoiler : {'\xff', '\x00'}) {
            QByteArray damaged = target;
            if (damage.startsWith(QStringLiteral("cut")))
                damaged.truncate(at);
            else
                damaged[at] = spoiler;
            // Both files are rewritten in each round, so exactly one of them is damaged and the
            // other matches its sample.
            writeFile(dir.filePath(table), onMemo ? tableBytes : damaged);
            writeFile(dir.filePath(memo), onMemo ? damaged : memoBytes);
            readDamaged(dir.filePath(table));
            // A failed check inside readDamaged returns only from that helper, so the loop checks
            // here whether the test has failed, and reports the damaged position.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("damaged at %1").arg(at)));
        }
    }
    // Whatever the memo file holds, every record of the table comes.
    if (onMemo) {
        // The final check restores the table and keeps only the first half of the memo file,
        // expecting every record still to be read, because damaged memos must not cut the table
        // short.
        writeFile(dir.filePath(table), tableBytes);
        writeFile(dir.filePath(memo), memoBytes.left(memoBytes.size() / 2));
        QCOMPARE(readAll(dir.filePath(table)).records.size(),
                 readAll(dataFile(table)).records.size());
    }
}

// Each row keeps the first keep bytes of the memo file and sets the rest to 0xFF, then expects one
// field of one record to read as the given text.
void TstTableFileReader::unreadableMemosAreEmpty_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The memo file's blocks overwritten with 0xFF after its header block.
    QTest::newRow("Paradox, memo from the file") << "CUSTOMER.DB"
                                                 << "CUSTOMER.MB" << 4096 << 1 << "Comments"
                                                 << "";
    // Record 0 of CUSTOMER.DB keeps its memo inside the record, so it survives although the memo
    // file's blocks are spoilt.
    QTest::newRow("Paradox, memo in the record") << "CUSTOMER.DB"
                                                 << "CUSTOMER.MB" << 4096 << 0 << "Comments"
                                                 << "Small comment (less 100 symbols)";
    QTest::newRow("FoxPro") << "calls.dbf"
                            << "calls.FPT" << 512 << 0 << "NOTES"
                            << "";
    QTest::newRow("dBASE IV") << "dbase_8b.dbf"
                              << "dbase_8b.dbt" << 512 << 0 << "MEMO"
                              << "";
}

void TstTableFileReader::unreadableMemosAreEmpty()
{
    QFETCH(QString, table);
    QFETCH(QString, memo);
    QFETCH(int, keep);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(dataFile(table), dir.filePath(table)));
    QByteArray bytes = fileBytes(dataFile(memo));
    // The file keeps its original size, so only the memo contents become unreadable, not the block
    // positions that records point to.
    bytes = bytes.left(keep) + QByteArray(bytes.size() - keep, '\xff');
    writeFile(dir.filePath(memo), bytes);

    const Contents c = readAll(dir.filePath(table));
    QCOMPARE(valueOf(c, record, field), expected);
}

// Builds a table of two records with TempTable and reads it back through the same reader,
// expecting the field names in addressFields order.
void TstTableFileReader::ownTableFile()
{
    TempTable source({{{"Name", "Müller"}, {"Vorname", "Jürgen"}, {"Selected", "Wahr"}},
                      {{"Name", "Åström"}, {"Ort", "Köln"}, {"Invalid", "Falsch"}}});
    QStringList names;
    for (const FieldDef &f : addressFields())
        names << f.name;

    const Contents c = readAll(source.path());
    QCOMPARE(c.names, names);
    QCOMPARE(c.count, qint64(2));
    // IDs 1 and 2 are expected although no ID is supplied in the source records.
    QCOMPARE(valueOf(c, 0, QStringLiteral("ID")), QStringLiteral("1"));
    QCOMPARE(valueOf(c, 0, QStringLiteral("Name")), QStringLiteral("Müller"));
    QCOMPARE(valueOf(c, 0, QStringLiteral("Vorname")), QStringLiteral("Jürgen"));
    QCOMPARE(valueOf(c, 0, QStringLiteral("Selected")), QStringLiteral("Wahr"));
    // Record 0 was given no Ort, so the field reads as an empty text, while the field itself still
    // exists.
    QCOMPARE(valueOf(c, 0, QStringLiteral("Ort")), QStringLiteral(""));
    QCOMPARE(valueOf(c, 1, QStringLiteral("ID")), QStringLiteral("2"));
    QCOMPARE(valueOf(c, 1, QStringLiteral("Name")), QStringLiteral("Åström"));
    QCOMPARE(valueOf(c, 1, QStringLiteral("Ort")), QStringLiteral("Köln"));
    QCOMPARE(valueOf(c, 1, QStringLiteral("Invalid")), QStringLiteral("Falsch"));
}

// Supplies main with a QCoreApplication and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstTableFileReader)
#include "tst_tablefilereader.moc"
