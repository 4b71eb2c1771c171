/*
 * Keeps registry-style keys and values in an INI file through QSettings, with each key path as
 * nested groups. Names have '%', '/', '\' and '@' percent-encoded so each stays one entry, and the
 * empty value name is stored as "@". Lookups ignore case but prefer an exact match. Every call
 * opens its own QSettings on the file. Reads give an empty string or list when the file, key or
 * value is missing, while setValue creates the folder and any missing groups.
 */
#include "platform/IniRegistry.h"

#include "util/LineFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString defaultValueName = QStringLiteral("@");

QString encodeName(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
        // Encoding '%' itself keeps decoding unambiguous. Encoding '@' means a value really named
        // "@" is stored as "%40" and never clashes with the default value's "@".
        case '%':
            result += QLatin1String("%25");
            break;
        case '/':
            result += QLatin1String("%2F");
            break;
        case '\\':
            result += QLatin1String("%5C");
            break;
        case '@':
            result += QLatin1String("%40");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString decodeName(const QString &stored)
{
    QString result;
    result.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded: "a%2Fb" gives "a/b", while "%zz" stays
        // as written.
        if (stored[i] == QLatin1Char('%') && i + 2 < stored.size()) {
            bool ok = false;
            const int code = stored.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                result += QChar(code);
                i += 2;
                continue;
            }
        }
        result += stored[i];
    }
    return result;
}

QString storedName(const QString &name, bool isValueName)
{
    // An empty key name encodes to an empty string. Only an empty value name becomes "@".
    return isValueName && name.isEmpty() ? defaultValueName : encodeName(name);
}

// The stored entry whose name equals name ignoring case; an exact match
// wins. "" when there is none.
QString findStored(const QStringList &stored, const QString &name, bool isValueName)
{
    const QString wanted = storedName(name, isValueName);
    if (stored.contains(wanted))
        return wanted;
    // The default value matches only exactly, never through the case-insensitive search below.
    if (wanted == defaultValueName)
        return {};
    for (const QString &entry : stored) {
        // The stored "@" is skipped: it decodes to "@" and would otherwise answer a request for a
        // value really named "@".
        if (isValueName && entry == defaultValueName)
            continue;
        if (decodeName(entry).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// Enters the groups of the key. With create = false it returns false at the
// first key that does not exist.
bool enterKey(QSettings &settings, const QStringList &names, bool create)
{
    for (const QString &name : names) {
        // childGroups() lists the groups inside the group entered so far, so each name is looked
        // up one level deeper.
        QString stored = findStored(settings.childGroups(), name, false);
        if (stored.isEmpty()) {
            if (!create)
                return false;
            // A new group takes the encoded name as given, with its letter case kept.
            stored = encodeName(name);
        }
        settings.beginGroup(stored);
    }
    return true;
}

} // namespace

IniRegistry::IniRegistry(const QString &filePath)
    : m_filePath(filePath.isEmpty() ? defaultPath() : filePath)
{
}

QString IniRegistry::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Lorvane/registry.ini");
}

QString IniRegistry::value(const QString &keyPath, const QString &name)
{
    const QStringList names = RegistryKeyNames(keyPath);
    if (names.isEmpty() || !QFileInfo::exists(m_filePath) || IsSpecialFile(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    // A missing group on the path ends the read with an empty string.
    if (!enterKey(settings, names, false))
        return {};
    const QString stored = findStored(settings.childKeys(), name, true);
    if (stored.isEmpty())
        return {};
    // The stored entry name is used, which may differ in case from the requested name.
    const QVariant v = settings.value(stored);
    // A hand-written value with unquoted commas reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1String(", "));
    return v.toString();
}

bool IniRegistry::setValue(const QString &keyPath, const QString &name, const QString &value)
{
    const QStringList names = RegistryKeyNames(keyPath);
    if (names.isEmpty() || IsSpecialFile(m_filePath))
        return false;
    // The folder is created first so QSettings can write the file.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
    // With create set to true, enterKey always returns true, so its result needs no check.
    enterKey(settings, names, true);
    // An existing entry that differs only in case is overwritten instead of getting a second
    // entry.
    QString stored = findStored(settings.childKeys(), name, true);
    if (stored.isEmpty())
        stored = storedName(name, true);
    settings.setValue(stored, value);
    // sync() writes at once, so status() reports a failed write to the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QStringList IniRegistry::subKeys(const QString &keyPath)
{
    const QStringList names = RegistryKeyNames(keyPath);
    if (names.isEmpty() || !QFileInfo::exists(m_filePath) || IsSpecialFile(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (!enterKey(settings, names, false))
        return {};
    QStringList result;
    // Stored group names are decoded, so callers see names like "a/b" and not "a%2Fb".
    for (const QString &stored : settings.childGroups())
        result << decodeName(stored);
    return result;
}
