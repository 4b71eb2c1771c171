#pragma once

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Reads a workbook with an independent reader: ".xlsx" with openpyxl, any
// other name with xlrd (Python, Debian packages python3-openpyxl and
// python3-xlrd). Rows are padded to the sheet's width; a blank cell reads
// as an invalid QVariant.
struct Sheet
{
    QString error; // empty when the file was read
    QStringList sheetNames;
    QList<QVariantList> rows;
    QStringList kinds; // cell types of the filled cells ("text" for xlrd's text, "s" for openpyxl)
    QStringList formats; // number formats of the filled cells
};

inline Sheet readSheet(const QString &path)
{
    static const char *script = R"PY(
import json, sys
path = sys.argv[1]
out = {"rows": [], "kinds": set(), "formats": set()}
if path.lower().endswith(".xlsx"):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    out["sheets"] = book.sheetnames
    for row in sheet.iter_rows():
        out["rows"].append([c.value for c in row])
        for c in row:
            if c.value is not None:
                out["kinds"].add(c.data_type)
                out["formats"].add(c.number_format)
else:
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    out["sheets"] = book.sheet_names()
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                row.append(None)
                continue
            row.append(cell.value)
            out["kinds"].add("text" if cell.ctype == xlrd.XL_CELL_TEXT else str(cell.ctype))
            xf = book.xf_list[cell.xf_index]
            out["formats"].add(book.format_map[xf.format_key].format_str)
        out["rows"].append(row)
out["kinds"] = sorted(out["kinds"])
out["formats"] = sorted(out["formats"])
print(json.dumps(out))
)PY";
    Sheet sheet;
    QProcess python;
    // The Debian interpreter, which the Debian packages of the readers serve,
    // also where another python3 comes first on the PATH.
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        sheet.error =
            QStringLiteral("reader failed: %1 %2")
                .arg(python.errorString(), QString::fromUtf8(python.readAllStandardError()));
        return sheet;
    }
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue &v : o.value(QStringLiteral("sheets")).toArray())
        sheet.sheetNames << v.toString();
    for (const QJsonValue &row : o.value(QStringLiteral("rows")).toArray()) {
        QVariantList cells;
        for (const QJsonValue &c : row.toArray())
            cells << (c.isNull() ? QVariant() : QVariant(c.toString()));
        sheet.rows << cells;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("kinds")).toArray())
        sheet.kinds << v.toString();
    for (const QJsonValue &v : o.value(QStringLiteral("formats")).toArray())
        sheet.formats << v.toString();
    return sheet;
}

// Expected rows: "" stands for a blank cell.
inline QList<QVariantList> sheetRows(const QList<QStringList> &rows)
{
    QList<QVariantList> out;
    for (const QStringList &row : rows) {
        QVariantList cells;
        for (const QString &c : row)
            cells << (c.isEmpty() ? QVariant() : QVariant(c));
        out << cells;
    }
    return out;
}
