/*
 * Times the export and print commands against a base table and checks what they wrote. A delimited
 * file built straight from SQLite serves as the reference, and the program's delimited export is
 * compared byte for byte with it. Both spreadsheet formats are checked by their leading signature
 * and record count, and the HTML report by its closing bytes. Each line starts a Clock just before
 * its timed work and turns it into a BenchResult through timed, which appends the process's peak
 * resident size so far. The raw line's file must already exist when the delimited export runs, or
 * the byte comparison is skipped.
 */
#include "ExportBench.h"

#include "AddressSchema.h"
#include "Measurements.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "export/Biff8Workbook.h"
#include "export/DelimitedExport.h"
#include "export/ExportSupport.h"
#include "export/PrintReport.h"
#include "export/SpreadsheetExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

namespace {

// Reads the whole file, or at most size bytes when size is given. A file that cannot be opened
// yields an empty array, so a signature compared with it does not match.
QByteArray fileBytes(const QString &path, qint64 size = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return size < 0 ? f.readAll() : f.read(size);
}

// Compared a megabyte at a time, so the check adds nothing to the peak memory.
bool sameFiles(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Differing sizes end the check before any read, so the loop below reaches the end of both
    // files together.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return true;
}

double cpuSeconds()
{
    // User plus system time of the whole process in seconds. Seconds and microsecond parts are
    // summed separately, e.g. 1 s 700000 µs user and 0 s 400000 µs system give 1 + 1100000 / 1e6 =
    // 2.1.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU time of one timed stretch.
class Clock
{
public:
    Clock()
    {
        // CPU time is sampled before the wall timer starts, so both spans begin at construction.
        m_cpu = cpuSeconds();
        m_wall.start();
    }
    double wall() const { return double(m_wall.nsecsElapsed()) / 1e9; }
    double cpu() const { return cpuSeconds() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

BenchResult timed(const Clock &clock, bool correct, const QString &note)
{
    BenchResult r;
    r.seconds = clock.wall();
    r.cpuSeconds = clock.cpu();
    r.correct = correct;
    // The peak resident size only ever grows, so this figure also covers everything the process
    // did before this line, not just the timed stretch.
    r.note = note + QStringLiteral(", peak RSS so far %1 MB")
                        .arg(double(PeakResidentBytes()) / (1024.0 * 1024.0), 0, 'f', 1);
    return r;
}

QString folderFor(const QString &work, const char *name)
{
    // The folder is created at once, so callers can write into it without checking.
    const QString folder = QDir::cleanPath(work + QLatin1Char('/') + QLatin1String(name));
    QDir().mkpath(folder);
    return folder;
}

// Unlike the table holder in Measurements.cpp, this one also moves to the first record after
// opening.
class OpenTable
{
public:
    explicit OpenTable(const QString &path)
    {
        m_table.setTableName(path);
        m_table.open();
        m_table.first();
    }
    Table &operator*() { return m_table; }

private:
    Table m_table;
};

} // namespace

BenchResult BenchRawDelimited(const QString &baseTable, const AddressSchema &schema,
                              const QString &file)
{
    // Widths come from the definition lines, as the program's export takes them, so both files pad
    // alike.
    const QList<int> widths = ColumnWidths(schema.lines, int(schema.fields.size()), {});
    QStringList columns;
    for (const FieldDef &f : schema.fields)
        columns << QuoteIdentifier(f.name);
    // The clock starts before the connection opens, so opening and preparing count toward the
    // reference time.
    const Clock clock;
    SqliteConnection db;
    db.open(baseTable, false);
    SqliteStatement select = db.prepare(
        QStringLiteral("SELECT %1 FROM data ORDER BY ID").arg(columns.join(QLatin1Char(','))));
    QByteArray out;
    // Appends one value as Windows-1252, pads it with blanks when the returned length is below the
    // column width, and ends it with ";". A longer value is written whole, not cut; e.g. "Ulm" in
    // width 6 becomes "Ulm   ;".
    const auto column = [&](QStringView text, int width) {
        const qsizetype n = AppendCp1252(out, text);
        if (n < width)
            out.append(width - n, ' ');
        out.append(';');
    };
    // The header row holds the field names, padded like the values.
    for (int i = 0; i < schema.fields.size(); ++i)
        column(schema.fields.at(i).name, widths.at(i));
    out.append("\r\n");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw TableError(QStringLiteral("cannot write %1").arg(file));
    int rows = 0;
    while (select.step()) {
        for (int i = 0; i < schema.fields.size(); ++i) {
            const FieldDef &def = schema.fields.at(i);
            // Column i of the result is field i of the schema, because the SELECT lists the fields
            // in schema order; booleans become Wahr or Falsch, NULLs an empty padded value.
            if (select.isNullAt(i))
                column(QStringView(), widths.at(i));
            else if (def.type == FieldType::Boolean)
                column(select.int64At(i) ? u"Wahr" : u"Falsch", widths.at(i));
            else
                column(select.textAt(i), widths.at(i));
        }
        out.append("\r\n");
        ++rows;
        // The buffer is written out once a megabyte has gathered, which keeps memory bounded for
        // any table size.
        if (out.size() >= (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    f.close();
    // The line count includes the header. Correctness here only asks for at least one record; the
    // byte check happens in BenchDelimitedExport.
    return timed(clock, rows > 0, QStringLiteral("plain SQLite scan, %1 lines").arg(rows + 1));
}

BenchResult BenchDelimitedExport(const QString &baseTable, const AddressSchema &schema,
                                 const QString &work, const QString &rawFile, double rawSeconds)
{
    const QString folder = folderFor(work, "export-delimited");
    const QString file = folder + QStringLiteral("/Adressen.csv");
    OpenTable table(baseTable);
    DelimitedExportSettings settings;
    for (const FieldDef &f : schema.fields)
        settings.fields << f.name;
    // The clock starts after the table is open, so widths, the walk and the write are timed but
    // opening is not.
    const Clock clock;
    const QList<int> widths = ColumnWidths(schema.lines, (*table).fieldCount(), {});
    const DelimitedExportResult built = WriteDelimitedExport(*table, widths, settings, file);
    // The false is replaced below, once the files have been compared.
    BenchResult r = timed(clock, false, {});
    // The command writes the walk aside and copies it to the chosen name
    // after the save dialog; that copy is timed on its own.
    const QString placed = folder + QStringLiteral("/Kopie.csv");
    const Clock copyClock;
    CopyIntoPlace(file, placed);
    const double copySeconds = copyClock.wall();
    // When the raw line was not run there is nothing to compare, and the result counts as correct
    // as long as records were written.
    const bool compared = QFile::exists(rawFile);
    const bool same = compared && sameFiles(file, rawFile) && sameFiles(placed, file);
    r.correct = (same || !compared) && built.records > 0;
    QString note = QStringLiteral("%1 records, %2 MB, %3")
                       .arg(built.records)
                       .arg(double(built.bytes) / (1024.0 * 1024.0), 0, 'f', 1)
                       .arg(!compared ? QStringLiteral("not compared (raw line not run)")
                            : same    ? QStringLiteral("bytes identical to raw-export-delimited")
                                      : QStringLiteral("bytes DIFFER from raw-export-delimited"));
    if (rawSeconds > 0)
        note +=
            QStringLiteral(", x%1 of raw-export-delimited").arg(r.seconds / rawSeconds, 0, 'f', 2);
    note += QStringLiteral(", copy into place %1 s").arg(copySeconds, 0, 'f', 3);
    // The peak-memory text from timed goes at the end of the note.
    r.note = note + r.note;
    QDir(folder).removeRecursively();
    return r;
}

BenchResult BenchSpreadsheet(const QString &baseTable, const QString &work, bool xlsx, int records)
{
    const QString folder = folderFor(work, xlsx ? "export-xlsx" : "export-xls");
    const QString file =
        folder + (xlsx ? QStringLiteral("/Adressen.xlsx") : QStringLiteral("/Adressen.xls"));
    OpenTable table(baseTable);
    QList<SheetColumn> columns;
    for (const FieldDef &f : (*table).fieldDefs())
        columns.append({f.name, f.name});
    // The largest record count the xls line takes. The filter keeps records with ID up to it, and
    // the check below expects exactly that many, which holds when IDs run from 1 without gaps.
    const int limit = Biff8Workbook::MaxRows - 1;
    if (!xlsx && records > limit) {
        (*table).setFilter(QStringLiteral("ID <= %1").arg(limit));
        (*table).setFiltered(true);
    }
    const int rows = (*table).recordCount();
    const SpreadsheetFormat format = xlsx ? SpreadsheetFormat::Xlsx : SpreadsheetFormat::Xls;
    const Clock clock;
    // A non-empty message means the export is refused: nothing is written and the result is marked
    // wrong.
    const QString tooLarge = SpreadsheetLimitMessage(*table, columns, format);
    if (tooLarge.isEmpty())
        ExportGridToSpreadsheet(*table, columns, file, SpreadsheetSheetName, format);
    BenchResult r = timed(clock, false, {});
    const QByteArray head = fileBytes(file, 4);
    // The first four bytes must match the chosen format's signature. A missing file reads as empty
    // and fails here.
    const QByteArray magic = xlsx ? QByteArray("PK\x03\x04") : QByteArray("\xD0\xCF\x11\xE0");
    r.correct =
        tooLarge.isEmpty() && head == magic && rows == qMin(records, xlsx ? records : limit);
    r.note = QStringLiteral("%1 records, %2 MB")
                 .arg(rows)
                 .arg(double(QFileInfo(file).size()) / (1024.0 * 1024.0), 0, 'f', 1) +
             r.note;
    QDir(folder).removeRecursively();
    return r;
}

BenchResult BenchReport(const QString &baseTable, const QString &work, int records)
{
    const QString folder = folderFor(work, "report");
    const QString file = ReportPath(folder);
    // The report's own folder must exist before GenerateReport writes into it.
    QDir().mkpath(ReportFolder(folder));
    OpenTable table(baseTable);
    const Clock clock;
    const int rows = GenerateReport(
        *table, file,
        {QStringLiteral("Geöffnete Datenbank: Bench"), false, QDateTime::currentDateTime()});
    BenchResult r = timed(clock, false, {});
    QFile written(file);
    // The closing text is exactly 22 bytes. For a file shorter than that the seek fails, and ends
    // is false.
    bool ends = written.open(QIODevice::ReadOnly) && written.seek(written.size() - 22) &&
                written.read(22) == "</div></body></html>\r\n";
    // Every record must appear as a report row, and the file must end with the closing tags.
    r.correct = rows == records && ends;
    r.note = QStringLiteral("%1 rows, %2 MB")
                 .arg(rows)
                 .arg(double(QFileInfo(file).size()) / (1024.0 * 1024.0), 0, 'f', 1) +
             r.note;
    QDir(folder).removeRecursively();
    return r;
}
