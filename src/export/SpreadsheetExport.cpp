/*
 * Exports the grid's visible columns to a one-sheet workbook in either the binary .xls format or
 * the .xlsx format. SpreadsheetLimitMessage runs before anything is written: it checks the chosen
 * format's row, column and cell-length limits and returns a German message, empty when everything
 * fits. ExportGridToSpreadsheet then builds the matching workbook type and fills it through
 * walkInto, which writes a title row and one row per record before the workbook is saved to the
 * path.
 */
#include "export/SpreadsheetExport.h"

#include "catalogue/Table.h"
#include "export/Biff8Workbook.h"
#include "export/ExportError.h"
#include "export/XlsxWorkbook.h"

#include <QLocale>

#include <vector>

namespace {

QString number(qint64 n)
{
    // German digit grouping, so 1234567 reads "1.234.567" in the messages.
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}

const QString NothingWritten = QStringLiteral("\rEs wurde nichts geschrieben.");

template <typename Workbook>
void walkInto(Workbook &book, Table &table, const QList<SheetColumn> &columns,
              const ExportProgress &progress)
{
    // Fields are looked up once by name. A name the table lacks gives an invalid Field, whose
    // cells stay empty.
    std::vector<Field> fields;
    for (const SheetColumn &c : columns)
        fields.push_back(table.findField(c.field));

    ExportWalk walk(table, false);
    table.first();
    // The first row holds the titles; each addRow starts the row that the following setCell calls
    // fill.
    book.addRow();
    for (int c = 0; c < int(columns.size()); ++c)
        book.setCell(c, columns.at(c).title);
    const int count = table.recordCount();
    for (int r = 0; r < count; ++r) {
        book.addRow();
        for (int c = 0; c < int(fields.size()); ++c) {
            if (fields[size_t(c)].isValid())
                book.setCell(c, fields[size_t(c)].asString());
        }
        // The table is stepped with next() rather than read by index, because each Field reads the
        // current record.
        table.next();
        if (progress && (r + 1) % kProgressStep == 0)
            progress(r + 1, count);
    }
    walk.finish();
}

} // namespace

SpreadsheetFormat SpreadsheetFormatFor(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? SpreadsheetFormat::Xlsx
                                                                      : SpreadsheetFormat::Xls;
}

QList<SheetColumn> SheetColumnsOf(const QList<GridColumn> &gridColumns)
{
    QList<SheetColumn> out;
    for (const GridColumn &c : gridColumns) {
        if (c.visible)
            out.append({c.field, c.title});
    }
    return out;
}

QString SpreadsheetLimitMessage(Table &table, const QList<SheetColumn> &columns,
                                SpreadsheetFormat format)
{
    const bool xls = format == SpreadsheetFormat::Xls;
    const qint64 maxRows = xls ? Biff8Workbook::MaxRows : XlsxWorkbook::MaxRows;
    const int maxColumns = xls ? Biff8Workbook::MaxColumns : XlsxWorkbook::MaxColumns;
    const QString kind = xls ? QStringLiteral("Eine Excel-Datei (.xls)")
                             : QStringLiteral("Eine Excel-Arbeitsmappe (.xlsx)");

    const qint64 records = table.recordCount();
    // The title row uses one row of the format's limit, hence records + 1 here and maxRows - 1 in
    // the message.
    if (records + 1 > maxRows) {
        QString text = QStringLiteral("Die Tabelle zeigt %1 Datensätze. %2 fasst unter der "
                                      "Kopfzeile höchstens %3 Datensätze.")
                           .arg(number(records), kind, number(maxRows - 1));
        // Only the .xls message points to the other format, which holds more rows.
        text += xls ? QStringLiteral(" Bitte wählen Sie beim Speichern den Dateityp "
                                     "„Excel-Arbeitsmappe (*.xlsx)“; er fasst bis zu %1.")
                          .arg(number(XlsxWorkbook::MaxRows - 1))
                    : QStringLiteral(" Bitte grenzen Sie die Datensätze mit einem Filter ein.");
        return text + NothingWritten;
    }
    if (columns.size() > maxColumns) {
        QString text = QStringLiteral("Das Raster zeigt %1 Spalten. %2 fasst höchstens %3 Spalten.")
                           .arg(number(columns.size()), kind, number(maxColumns));
        text += xls ? QStringLiteral(" Bitte wählen Sie beim Speichern den Dateityp "
                                     "„Excel-Arbeitsmappe (*.xlsx)“ oder blenden Sie Spalten aus.")
                    : QStringLiteral(" Bitte blenden Sie Spalten aus.");
        return text + NothingWritten;
    }

    // Both formats hold the same number of characters in a cell; only fields
    // that can hold more are read ahead.
    const int maxCell = Biff8Workbook::MaxCellCharacters;
    const auto tooLong = [&](const QString &where, qsizetype length) {
        return QStringLiteral("%1 hat %2 Zeichen; eine Zelle einer Excel-Datei fasst höchstens "
                              "%3 Zeichen.")
                   .arg(where, number(length), number(maxCell)) +
               NothingWritten;
    };
    for (const SheetColumn &c : columns) {
        // Titles are checked first; they need no reading of the table.
        if (c.title.size() > maxCell)
            return tooLong(QStringLiteral("Der Spaltentitel von „%1“").arg(c.field),
                           c.title.size());
    }
    for (const SheetColumn &c : columns) {
        const int index = table.fieldIndex(c.field);
        // A column whose field the table lacks writes no cells, so it cannot exceed the limit.
        if (index < 0)
            continue;
        const FieldDef &def = table.fieldDefs().at(index);
        // Only memo fields and strings declared longer than a cell are read record by record; a
        // shorter string field cannot exceed the limit.
        const bool canExceed =
            def.type == FieldType::Memo || (def.type == FieldType::String && def.size > maxCell);
        if (!canExceed)
            continue;
        // The first value that is too long ends the check; it is named by its 1-based record
        // number.
        for (int r = 0; r < int(records); ++r) {
            const qsizetype length = table.textAt(r, index).size();
            if (length > maxCell)
                return tooLong(
                    QStringLiteral("Das Feld „%1“ im %2. Datensatz").arg(c.field, number(r + 1)),
                    length);
        }
    }
    return {};
}

void ExportGridToSpreadsheet(Table &table, const QList<SheetColumn> &columns, const QString &path,
                             const QString &sheetName, SpreadsheetFormat format,
                             const ExportProgress &progress)
{
    // The .xlsx workbook gets the path at construction; the .xls one gets the column count at
    // construction and the path only at save.
    if (format == SpreadsheetFormat::Xlsx) {
        XlsxWorkbook book(path, sheetName);
        walkInto(book, table, columns, progress);
        book.save();
        return;
    }
    Biff8Workbook book(sheetName, int(columns.size()));
    walkInto(book, table, columns, progress);
    book.save(path);
}
