#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// A workbook of one sheet of text cells in the Excel 97-2003 format: BIFF8
// records in the "Workbook" stream of an OLE2 compound file, which libgsf
// writes. The records are this program's own: BOF, CODEPAGE, WINDOW1, the
// fonts, the cell formats (XF) and the normal style, BOUNDSHEET, the shared
// string table (SST with CONTINUE, EXTSST) and EOF in the workbook part; BOF,
// DIMENSIONS, one LABELSST per filled cell, WINDOW2 and EOF in the sheet.
// Every cell has the text format "@", so a spreadsheet program keeps digits
// such as postcodes as text.
class Biff8Workbook
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxCellCharacters = 32767;
    static constexpr int MaxSheetNameCharacters = 31;

    // columns: cells per row, at most MaxColumns.
    Biff8Workbook(QString sheetName, int columns);

    // Starts the next row; at most MaxRows.
    void addRow();
    // A cell of the last row; an empty text leaves it blank. Texts longer
    // than MaxCellCharacters are cut (callers check the limit first), never
    // inside a surrogate pair; a lone surrogate is written as U+FFFD.
    void setCell(int column, const QString &text);
    int rowCount() const { return m_rows; }

    // The "Workbook" stream.
    QByteArray workbookStream() const;
    // Writes the compound file to path, replacing it whole; throws ExportError.
    void save(const QString &path) const;

private:
    template <typename Sink> void writeStream(Sink &&sink) const;
    QByteArray globals() const;

    QString m_sheetName;
    int m_columns;
    int m_rows = 0;
    std::vector<quint32> m_cells; // per cell: string number + 1, 0 for blank
    std::vector<QString> m_strings;
    QHash<QString, quint32> m_stringNumbers;
    quint32 m_filledCells = 0;
};
