#pragma once

#include "catalogue/Companion.h"
#include "export/ExportSupport.h"

#include <QList>
#include <QString>

class Table;

// The spreadsheet export: what the grid shows, as a workbook of one sheet.
enum class SpreadsheetFormat {
    Xls, // Excel 97-2003 (BIFF8), the format of "Excel-Datei|*.xls"
    Xlsx // Excel workbook, "Excel-Arbeitsmappe|*.xlsx"
};

// The sheet's name.
inline const QString SpreadsheetSheetName = QStringLiteral("Brevimo_Export");

// ".xlsx" (any letter case) is a workbook; every other name gets the 97-2003 format.
SpreadsheetFormat SpreadsheetFormatFor(const QString &path);

// One column of the sheet: the field it shows and its title.
struct SheetColumn
{
    QString field;
    QString title;
    bool operator==(const SheetColumn &) const = default;
};

// The visible grid columns in grid order, with their titles.
QList<SheetColumn> SheetColumnsOf(const QList<GridColumn> &gridColumns);

// Why the table does not fit the format, or "" when it does: more rows or
// columns than the format holds, or a value longer than a cell holds. Told
// before anything is written; where the workbook format holds more, the
// message suggests it.
QString SpreadsheetLimitMessage(Table &table, const QList<SheetColumn> &columns,
                                SpreadsheetFormat format);

// Writes the records the table shows (its order and filter) to path: a title
// row, then one row per record, every cell the field's text form. The file is
// replaced whole or, on a failure (ExportError naming it), left as it was.
// The table ends on the record that was current, its filter unchanged.
void ExportGridToSpreadsheet(Table &table, const QList<SheetColumn> &columns, const QString &path,
                             const QString &sheetName, SpreadsheetFormat format,
                             const ExportProgress &progress = {});
