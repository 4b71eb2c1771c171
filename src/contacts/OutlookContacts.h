#pragma once

#include "contacts/OutlookSession.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The Outlook contacts import without its window: the property boxes'
// entries and reading a folder into preview rows.

inline constexpr const char *OutlookNotImported = "Nicht importieren";
inline constexpr const char *OutlookMainFolder = "Kontakt Hauptordner";

// The 44 entries of every property box; entry 0 is "Nicht importieren".
const QStringList &OutlookPropertyEntries();
// The property an entry text reads; none for entry 0 and for any text that
// is not one of the entries 1 to 43.
std::optional<OutlookProperty> OutlookPropertyOfEntry(const QString &entry);

// One contact of the preview: "first last" trimmed, the first non-empty of
// the three e-mail addresses, and one value per optional column.
struct OutlookRow
{
    QString name;
    QString address;
    QStringList values;
};

// The names of the folder's direct subfolders, in the folder's order.
QStringList OutlookSubfolderNames(OutlookFolder &folder);

// Reads every contact item (class 40) with an e-mail address; columns holds
// the entry text of each optional column. progress gets (items read, item
// count) now and then.
QList<OutlookRow> ReadOutlookContacts(OutlookFolder &folder, const QStringList &columns,
                                      const std::function<void(int, int)> &progress = {});
