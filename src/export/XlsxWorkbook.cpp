/*
 * Writes an .xlsx workbook through libxlsxwriter into a file inside the temporary folder m_aside.
 * On save it copies that file to the target path, so the target is touched only after the library
 * has closed the workbook without error. Rows count up from -1 through addRow, and each non-empty
 * cell is written as a string with the text number format. Library errors become an ExportError
 * naming the target path.
 */
#include "export/XlsxWorkbook.h"

#include "export/ExportError.h"
#include "export/ExportSupport.h"

#include <xlsxwriter.h>

#include <QByteArray>

XlsxWorkbook::XlsxWorkbook(QString path, const QString &sheetName) : m_path(std::move(path))
{
    if (!m_aside.isValid())
        throw ExportError(WriteFailureMessage(m_path, m_aside.errorString()));
    m_file = m_aside.filePath(QStringLiteral("workbook.xlsx"));
    // The library keeps its row data in temporary files of the same folder.
    QByteArray tempFolder = m_aside.path().toLocal8Bit();
    lxw_workbook_options options{};
    // In constant-memory mode the library keeps only the current row in memory, so rows must be
    // written in ascending order, as addRow's counter ensures.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempFolder.data();
    options.use_zip64 = LXW_FALSE;
    m_workbook = workbook_new_opt(m_file.toLocal8Bit().constData(), &options);
    if (!m_workbook)
        throw ExportError(WriteFailureMessage(m_path, {}));
    // Sheet names are cut to 31 characters, the format's limit.
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.left(31).toUtf8().constData());
    m_text = workbook_add_format(m_workbook);
    if (!m_sheet || !m_text)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_num_format(m_text, "@");
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Not saved: nothing is written; the library's files go with the folder.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxWorkbook::addRow()
{
    ++m_row;
}

void XlsxWorkbook::setCell(int column, const QString &text)
{
    // Text before the first addRow, and empty text, writes no cell.
    if (m_row < 0 || text.isEmpty())
        return;
    // The UTF-8 buffer is reused across cells and grows only when needed; the extra byte holds the
    // terminating NUL.
    const qsizetype room = m_utf8.requiredSpace(text.size()) + 1;
    if (m_cellText.size() < room)
        m_cellText.resize(room);
    *m_utf8.appendToBuffer(m_cellText.data(), text) = '\0';
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(m_row), lxw_col_t(column),
                                                   m_cellText.constData(), m_text);
    if (error != LXW_NO_ERROR)
        fail(error);
}

void XlsxWorkbook::save()
{
    lxw_workbook *workbook = m_workbook;
    // Cleared before closing, because workbook_close frees the workbook; the destructor then frees
    // nothing, even when fail throws.
    m_workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        fail(error);
    CopyIntoPlace(m_file, m_path);
}

void XlsxWorkbook::fail(int error)
{
    throw ExportError(
        WriteFailureMessage(m_path, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}
