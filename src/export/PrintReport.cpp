/*
 * Builds the print report as bytes. ReportHead gives the doctype, the head with the inline style
 * sheet and the opening of the table. GenerateReport adds a header row of field names and one row
 * per record through a ChunkedFile. ReportTail closes with the title and the timestamp. All text
 * passes through AppendHtmlText or the faster appendUtf8Cell, which both escape markup characters,
 * turn line breaks into <br />, and emit one Windows-1252 byte where the character has one and an
 * uppercase hexadecimal reference otherwise.
 */
#include "export/PrintReport.h"

#include "catalogue/Table.h"

#include <QDir>
#include <QLocale>

namespace {

// Each entry becomes one line of the style element, in this order, so the trailing @media print
// rules override the screen rules before them.
const char *const kStyleSheet[] = {
    "* { margin: 0; padding: 0; }",
    "body { font: 14px/1.4 Georgia, serif; }",
    "#page-wrap { margin: 0 auto; }",
    "textarea { border: 0; font: 14px Georgia, Serif; overflow: hidden; resize: none; }",
    "table { border-collapse: collapse; }",
    "table td, table th { border: 1px solid black; padding: 5px; }",
    "#header { height: 15px; width: 100%; margin: 20px 0; background: #222; text-align: center; "
    "color: white; font: bold 15px Helvetica, Sans-Serif; text-decoration: uppercase; "
    "letter-spacing: 20px; padding: 8px 0px; }",
    "#terms { text-align: center; margin: 20px 0 0 0; }",
    "#terms h5 { text-transform: uppercase; font: 13px Helvetica, Sans-Serif; letter-spacing: "
    "10px; border-bottom: 1px solid black; padding: 0 0 8px 0; margin: 0 0 8px 0; }",
    "#terms textarea { width: 100%; text-align: center;}",
    "textarea:hover, textarea:focus, #items td.total-value textarea:hover, #items "
    "td.total-value textarea:focus, .delete:hover { background-color:#EEFF88; }",
    // On paper the table keeps to the page width, long values wrapping,
    // instead of losing the columns beyond the right margin.
    "@media print { table { width: 100%; } table td { font-size: 8px; padding: 2px; "
    "overflow-wrap: anywhere; } #header { letter-spacing: 6px; } }",
};

void line(QByteArray &out, const char *text)
{
    out.append(text);
    out.append("\r\n");
}

void appendReference(QByteArray &out, char32_t code)
{
    out.append("&#x");
    // Uppercase hex without leading zeros, e.g. 0xFFFD gives "&#xFFFD;".
    out.append(QByteArray::number(uint(code), 16).toUpper());
    out.append(';');
}

// Writes a numeric character reference at d; returns its end.
char *putReference(char *d, char32_t code)
{
    static const char digits[] = "0123456789ABCDEF";
    *d++ = '&';
    *d++ = '#';
    *d++ = 'x';
    // Starts at the top hex digit of bits 20 to 23 and skips leading zero digits, but always
    // writes the last one. 0x1F600 stops at shift 16 and gives "&#x1F600;", the same text
    // appendReference writes.
    int shift = 20;
    while (shift > 0 && (code >> shift) == 0)
        shift -= 4;
    for (; shift >= 0; shift -= 4)
        *d++ = digits[(code >> shift) & 0xF];
    *d++ = ';';
    return d;
}

// Appends the cell of a stored UTF-8 value as AppendReportCell appends the
// cell of its text, converting the bytes straight. False, with nothing
// appended, for bytes that are not valid UTF-8.
bool appendUtf8Cell(QByteArray &out, QByteArrayView utf8)
{
    // The two boolean words take AppendReportCell's path, so they get the check mark and the
    // cross.
    if (utf8 == "Wahr" || utf8 == "Falsch") {
        AppendReportCell(out, QString::fromLatin1(utf8));
        return true;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    const qsizetype start = out.size();
    // At most 8 bytes out per byte in ("&#xFFFD;" for a NUL): written in place.
    out.resize(start + 8 * n + 9);
    char *d = out.data() + start;
    const auto put = [&d](const char *text) {
        while (*text)
            *d++ = *text++;
    };
    put("<td>");
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            switch (b) {
            case '&':
                put("&amp;");
                break;
            case '<':
                put("&lt;");
                break;
            case '>':
                put("&gt;");
                break;
            case '"':
                put("&quot;");
                break;
            case '\'':
                put("&#39;");
                break;
            case '\r':
                // CR LF counts as one break, as does a lone CR.
                if (i < n && p[i] == '\n')
                    ++i;
                put("<br />");
                break;
            case '\n':
                put("<br />");
                break;
            case 0:
                d = putReference(d, 0xFFFD);
                break;
            default:
                *d++ = char(b);
            }
            continue;
        }
        char32_t c = 0;
        const int length = DecodeUtf8(p + i, n - i, &c);
        // A length of 0 is taken as an invalid sequence.
        if (length == 0) {
            // Everything written for this cell is dropped, so the caller can write the cell again
            // from the table's text.
            out.truncate(start);
            return false;
        }
        // A character with a byte in the file's code page is written as that byte, any other as a
        // reference.
        const int byte = Cp1252ByteOf(c);
        if (byte < 0)
            d = putReference(d, c);
        else
            *d++ = char(byte);
        i += length;
    }
    put("</td>");
    out.truncate(d - out.constData());
    return true;
}

} // namespace

QString ReportFolder(const QString &tempFolder)
{
    return QDir(tempFolder).filePath(QStringLiteral("reports"));
}

QString ReportPath(const QString &tempFolder)
{
    return QDir(ReportFolder(tempFolder)).filePath(QStringLiteral("report.html"));
}

void AppendHtmlText(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *s = text.utf16();
    // A zero entry means no single byte exists. NUL itself is handled above, so zero is free to
    // carry that meaning.
    const char *table = Cp1252Table();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        switch (c) {
        case u'&':
            out.append("&amp;");
            continue;
        case u'<':
            out.append("&lt;");
            continue;
        case u'>':
            out.append("&gt;");
            continue;
        case u'"':
            out.append("&quot;");
            continue;
        case u'\'':
            out.append("&#39;");
            continue;
        case u'\r':
            if (i + 1 < n && s[i + 1] == u'\n')
                ++i;
            out.append("<br />");
            continue;
        case u'\n':
            out.append("<br />");
            continue;
        case 0:
            appendReference(out, 0xFFFD);
            continue;
        default:
            break;
        }
        const char b = table[c];
        if (b != 0) {
            out.append(b);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            appendReference(out, QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendReference(out, 0xFFFD);
        } else {
            appendReference(out, c);
        }
    }
}

void AppendReportCell(QByteArray &out, const QString &text)
{
    if (text == QLatin1String("Wahr")) {
        out.append("<td><span style=\"font-size: larger;\">&#x2713;</span></td>");
    } else if (text == QLatin1String("Falsch")) {
        out.append("<td><span style=\"font-size: larger;\">&#x2717;</span></td>");
    } else {
        out.append("<td>");
        AppendHtmlText(out, text);
        out.append("</td>");
    }
}

QString ReportTimestamp(const QDateTime &at)
{
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QLatin1Char('t')); // the zone name
    // With a long format such as "HH:mm:ss t", the time is written as "HH:mm:ss" once the zone
    // letter is gone and trimmed() drops the trailing space.
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(at.time(), time.trimmed());
}

QByteArray ReportHead(const QString &title)
{
    QByteArray out;
    line(out, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    line(out, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    line(out, "<head>");
    // Browsers decode the label iso-8859-1 as Windows-1252, which matches the bytes written.
    line(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />");
    out.append("<title>Lorvane Print - ");
    AppendHtmlText(out, title);
    line(out, "</title>");
    line(out, "<style type=\"text/css\">");
    for (const char *rule : kStyleSheet)
        line(out, rule);
    line(out, "</style>");
    line(out, "</head>");
    line(out, "<body>");
    line(out, "\t<div id=\"page-wrap\">");
    out.append("\t\t<textarea id=\"header\">");
    AppendHtmlText(out, title);
    line(out, "</textarea>");
    line(out, "<table>");
    return out;
}

QByteArray ReportTail(const QString &title, const QDateTime &printedAt)
{
    QByteArray out;
    line(out, "</table>");
    out.append("\t\t<div id=\"terms\"><h5>");
    AppendHtmlText(out, title);
    line(out, "</h5>");
    out.append("\t\t  <textarea>Dieser Ausdruck wurde mit Lorvane generiert - ");
    AppendHtmlText(out, ReportTimestamp(printedAt));
    line(out, "</textarea></div>");
    line(out, "</div></body></html>");
    return out;
}

int GenerateReport(Table &table, const QString &path, const ReportOptions &options,
                   const ExportProgress &progress)
{
    ChunkedFile file(path);
    // out refers to the file's buffer, so every append below goes into the file's bytes, committed
    // after the tail.
    QByteArray &out = file.bytes;
    out.append(ReportHead(options.title));

    ExportWalk walk(table, true);
    table.first();
    // The header row takes one bold cell per field definition, in order, before any filter is set.
    out.append("<tr background-color=\"#cccccc\">");
    for (const FieldDef &f : table.fieldDefs()) {
        out.append("<td><b>");
        AppendHtmlText(out, f.name);
        out.append("</b></td>");
    }
    line(out, "</tr>");

    // Without a mark field the option is ignored and every shown record is written.
    if (options.onlyMarked && HasMarkField(table)) {
        table.setFilter(MarkFilter);
        table.setFiltered(true);
    }
    const int fieldCount = table.fieldCount();
    // The count is read after the filter is set, so with the filter it counts only the marked
    // records.
    const int count = table.recordCount();
    for (int r = 0; r < count; ++r) {
        out.append("<tr>");
        for (int i = 0; i < fieldCount; ++i) {
            // Stored text goes straight from its UTF-8 bytes to the file's.
            QByteArrayView utf8;
            // The raw UTF-8 path is tried first. When the table gives no bytes, or they are not
            // valid UTF-8, the cell is written from textAt with the same output.
            if (!table.utf8At(r, i, &utf8) || !appendUtf8Cell(out, utf8))
                AppendReportCell(out, table.textAt(r, i));
        }
        line(out, "</tr>");
        file.chunkDone();
        // Progress is reported every kProgressStep rows, counted from 1, so fewer rows than one
        // step report nothing.
        if (progress && (r + 1) % kProgressStep == 0)
            progress(r + 1, count);
    }
    walk.finish();

    out.append(ReportTail(options.title, options.printedAt));
    file.commit();
    // The header row is not counted.
    return count;
}
