// The local SQL UPDATE statement, run on a table of a scratch Data folder
// that is put back to its first state before every input. A statement either
// changes at most every record or is refused with a TableError.

#include "FuzzSupport.h"

#include "catalogue/LocalSql.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"

namespace {

// The scratch Data folder, the table file in it, and the table's bytes right after setup, which
// restore() writes back.
struct Folder
{
    QString data;
    QString table;
    QByteArray pristine;
};

const Folder &folder()
{
    // Set up on the first input only: creates the table with a primary index on ID and an index on
    // Name, then adds three rows.
    static const Folder f = [] {
        Folder r;
        r.data = fuzz::scratchFolder() + QStringLiteral("Data/");
        QDir().mkpath(r.data);
        r.table = r.data + QStringLiteral("ADRESSEN.DB");
        const QList<FieldDef> fields = {
            {QStringLiteral("ID"), FieldType::AutoInc, 0, false},
            {QStringLiteral("Name"), FieldType::String, 20, false},
            {QStringLiteral("Selected"), FieldType::Boolean, 0, false},
            {QStringLiteral("Anzahl"), FieldType::Integer, 0, true},
            {QStringLiteral("Betrag"), FieldType::Currency, 0, false},
            {QStringLiteral("Wert"), FieldType::Float, 0, false},
            {QStringLiteral("Datum"), FieldType::Date, 0, false},
            {QStringLiteral("Zeit"), FieldType::Time, 0, false},
            {QStringLiteral("Notiz"), FieldType::Memo, 0, false},
        };
        Table::create(r.table, fields,
                      {{QStringLiteral("Primary"), {QStringLiteral("ID")}, true},
                       {QStringLiteral("ByName"), {QStringLiteral("Name")}, false}});
        {
            // The connection closes at the end of this block, before the file is read below.
            SqliteConnection db;
            db.open(r.table, false);
            db.exec(QStringLiteral("INSERT INTO data (Name, Selected, Anzahl, Betrag, Wert, Datum,"
                                   " Zeit, Notiz) VALUES ('Müller', 1, 3, 12500, 2.5,"
                                   " '2001-02-03', '12:30:00', 'Text')"));
            db.exec(QStringLiteral("INSERT INTO data (Name, Anzahl) VALUES (NULL, 0)"));
            db.exec(QStringLiteral("INSERT INTO data (Name, Anzahl) VALUES ('meier', -7)"));
            // Without the checkpoint the rows could still sit in the -wal file and be missing from
            // the bytes kept as pristine.
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile file(r.table);
        if (!file.open(QIODevice::ReadOnly))
            fuzz::fail("table not created", r.table);
        r.pristine = file.readAll();
        return r;
    }();
    return f;
}

// Deletes the side files first, so no log or journal from the previous input is applied over the
// restored bytes, then rewrites the table file whole; any failure stops the fuzzer.
void restore(const Folder &f)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(f.table + QLatin1String(suffix));
    QFile file(f.table);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(f.pristine) != f.pristine.size())
        fuzz::fail("table not restored", f.table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    const QString statement = QString::fromUtf8(fuzz::bytesOf(data, size));
    // The statement names a file; it must never reach outside the scratch folder.
    if (statement.contains(u'/') || statement.contains(u'\\'))
        return 0;
    const Folder &f = folder();
    restore(f);
    try {
        const int changed = ExecuteLocalSql(f.data, statement);
        // The table holds three rows, so no statement can change more than three.
        FUZZ_CHECK(changed >= 0 && changed <= 3, statement);
    } catch (const TableError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), statement);
    }
    return 0;
}
