/*
 * Reads and writes line lists whose entries are split into fields. In the preset and combo lists
 * the first line is a header and is skipped. Combo lines map a field name to a ";"-separated list
 * of offered entries. The grid layout file is written as a header line followed by one
 * "field|title|width|visible" line per column, and it is read back only when every line parses.
 */
#include "Companion.h"

#include "util/LineFile.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QFileInfo>

namespace {

const QString kLayoutHeader =
    QStringLiteral("LORVANE GRID LAYOUT 1 | Spalten in Anzeigereihenfolge: "
                   "Feldname | Spaltentitel | Breite | Sichtbar");

} // namespace

QStringList PresetCaptions(const QStringList &presetLines)
{
    QStringList captions;
    for (int i = 1; i < presetLines.size(); ++i)
        captions << FieldAt(presetLines.at(i), 1);
    return captions;
}

QString PresetExpression(const QStringList &presetLines, int entry)
{
    if (entry < 0 || entry + 1 >= presetLines.size())
        return {};
    return FieldAt(presetLines.at(entry + 1), 2);
}

static int comboLineFor(const QStringList &comboLines, const QString &fieldName)
{
    int found = -1;
    for (int i = 1; i < comboLines.size(); ++i)
        if (FieldAt(comboLines.at(i), 1) == fieldName)
            found = i;
    return found;
}

bool HasComboList(const QStringList &comboLines, const QString &fieldName)
{
    return comboLineFor(comboLines, fieldName) >= 0;
}

QStringList ComboEntries(const QStringList &comboLines, const QString &fieldName)
{
    const int line = comboLineFor(comboLines, fieldName);
    if (line < 0)
        return {};
    const QString list = FieldAt(comboLines.at(line), 2);
    // One "=" anywhere in the list makes every entry keyed, so in "Herr=1;Frau" the plain "Frau"
    // is also cut at "=".
    const bool keyed = list.contains(QLatin1Char('='));
    QStringList entries;
    const int n = WordTotal(list, QStringLiteral(";"));
    for (int i = 1; i <= n; ++i) {
        QString entry = FieldAt(list, i, QStringLiteral(";"));
        if (keyed) {
            // "Herr=1" offers "Herr"; leading "=" signs are skipped.
            qsizetype start = 0;
            while (start < entry.size() && entry.at(start) == u'=')
                ++start;
            // Example: "==Frau=2" skips to "Frau=2", keeps the part before "=" and gives "Frau".
            entry = TrimControl(entry.mid(start).section(QLatin1Char('='), 0, 0));
        }
        // Empty pieces, such as those left by a trailing ";" or by an entry "=5", are dropped.
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

// Only the first line is looked at; an empty list means no display names.
bool UsesDisplayNames(const QStringList &fieldDefinitionLines)
{
    return !fieldDefinitionLines.isEmpty() &&
           fieldDefinitionLines.first().contains(QLatin1String("ANZEIGENAME"));
}

bool WriteGridLayout(const QString &path, const QList<GridColumn> &columns)
{
    QStringList lines{kLayoutHeader};
    for (const GridColumn &c : columns) {
        // "|" cannot stand in a title of this file; it never does in field names.
        QString title = c.title;
        title.replace(QLatin1Char('|'), QLatin1Char('/'));
        // Joined, not formatted: a "%1" inside a title must stay text.
        lines << c.field + QLatin1Char('|') + (title.isEmpty() ? QStringLiteral(" ") : title) +
                     QLatin1Char('|') + QString::number(c.width) + QLatin1Char('|') +
                     QLatin1Char(c.visible ? '1' : '0');
    }
    return WriteLineFile(path, lines);
}

bool ReadGridLayout(const QString &path, QList<GridColumn> *columns)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= 100)
        return false;
    bool ok = false;
    const QStringList lines = ReadLineFile(path, &ok);
    // Only the start of the header is checked, so any version number after it is accepted.
    if (!ok || lines.isEmpty() || !lines.first().startsWith(QLatin1String("LORVANE GRID LAYOUT")))
        return false;
    QList<GridColumn> result;
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        GridColumn c;
        c.field = FieldAt(line, 1);
        c.title = FieldAt(line, 2);
        bool widthOk = false;
        c.width = FieldAt(line, 3).toInt(&widthOk);
        // Anything but "0", including a missing field, counts as visible.
        c.visible = FieldAt(line, 4) != QLatin1String("0");
        // One bad line rejects the whole file, and *columns is left untouched whenever false is
        // returned.
        if (c.field.isEmpty() || !widthOk)
            return false;
        result << c;
    }
    *columns = result;
    return true;
}
