#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A workbook of one sheet of text cells as an Excel workbook (.xlsx), written
// through libxlsxwriter row by row, so memory stays flat however many rows
// come. Every cell has the text format "@".
class XlsxWorkbook
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxCellCharacters = 32767;

    // The workbook is made aside and goes to path on save(). Throws
    // ExportError naming path.
    XlsxWorkbook(QString path, const QString &sheetName);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Starts the next row (rows go in order).
    void addRow();
    // A cell of the last row; an empty text leaves it blank.
    void setCell(int column, const QString &text);
    // Finishes the workbook and replaces path with it; throws ExportError.
    void save();

private:
    [[noreturn]] void fail(int error);

    QString m_path;
    QTemporaryDir m_aside;
    QString m_file;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_text = nullptr;
    int m_row = -1;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_cellText; // reused for every cell
};
