#pragma once

#include "export/ExportSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

class Table;

// The report of the print view: an XHTML table of the open table's records,
// declared "iso-8859-1", written as Windows-1252 bytes with CR LF.

// Temporary folder + "/reports" and its "report.html".
QString ReportFolder(const QString &tempFolder);
QString ReportPath(const QString &tempFolder);

struct ReportOptions
{
    QString title; // the caption of the database label
    bool onlyMarked = false;
    QDateTime printedAt; // shown below the table
};

// Appends text for the document: "&", "<", ">" and both quotes as entities,
// so no value can add markup or script; a line break (CR LF, CR or LF) as
// "<br />", so a record stays on its line; characters Windows-1252 lacks as
// numeric references, so nothing is lost.
void AppendHtmlText(QByteArray &out, QStringView text);

// One cell of a record row: "Wahr" a check mark, "Falsch" a cross, any other
// text (the empty one too) as it reads.
void AppendReportCell(QByteArray &out, const QString &text);

// The date and time below the table: the locale's short date and its time
// with seconds.
QString ReportTimestamp(const QDateTime &at);

// The document's lines up to "<table>", and from "</table>" on.
QByteArray ReportHead(const QString &title);
QByteArray ReportTail(const QString &title, const QDateTime &printedAt);

// Writes the report of the table to path (replaced whole; ExportError
// naming it on failure): a header row of the field names, then one row per
// record in the table's order, only the marked ones with onlyMarked and a
// field whose name holds "SELECTED". Afterwards the table is unfiltered,
// displayed and on the record that was current. Returns the record rows.
int GenerateReport(Table &table, const QString &path, const ReportOptions &options,
                   const ExportProgress &progress = {});
