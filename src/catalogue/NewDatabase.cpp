/*
 * Checks the entries of the new-database window, writes a new database's files into the Data
 * folder and then lists the database in the catalogue. WriteNewDatabase copies the two companion
 * templates, writes the descriptor and the field definition file, and appends the catalogue line
 * last. Before it writes any Data folder file, it registers that file with a FileChanges object.
 * Unless commit() was called, that object's destructor removes the new files and restores the
 * replaced ones. The line builders depend only on their arguments, so the window and the writer
 * share one definition of each line format.
 */
#include "NewDatabase.h"

#include "util/LineFile.h"
#include "util/Paths.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Header and the 17 base fields of the field definition template.
constexpr int TemplateLineCount = 18;

// Appended to every read or write failure message; its leading space separates it from the
// sentence before.
const QString NotCreated = QStringLiteral(" Die Datenbank wurde nicht erzeugt.");

QString shown(const QString &path)
{
    // Paths in user messages use the platform's separators, so on Windows they show backslashes.
    return QDir::toNativeSeparators(path);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden (%2).")
               .arg(shown(path), reason) +
           NotCreated;
}

QString cannotRead(const QString &path)
{
    return QStringLiteral("Die Datei „%1“ fehlt oder kann nicht gelesen werden.").arg(shown(path)) +
           NotCreated;
}

// The files one creation touches. Unless committed, it removes the files
// it made and puts back the bytes of the files it replaced, so a failure
// leaves the Data folder and the catalogue as they were.
class FileChanges
{
public:
    FileChanges() = default;
    FileChanges(const FileChanges &) = delete;
    FileChanges &operator=(const FileChanges &) = delete;
    // Walks the records newest first, so when one path was remembered twice, the oldest record is
    // written last and wins; that record holds the bytes from before the creation. A file that did
    // not exist is removed only if a plain file is there now. QSaveFile replaces the target only
    // on commit, so a failed restore leaves the current file as it is.
    ~FileChanges()
    {
        if (m_committed)
            return;
        for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it) {
            if (!it->existed) {
                if (QFileInfo(it->path).isFile())
                    QFile::remove(it->path);
                continue;
            }
            QSaveFile f(it->path);
            if (f.open(QIODevice::WriteOnly) && f.write(it->bytes) == it->bytes.size())
                f.commit();
        }
    }

    // Called before path is written. A folder or other non-file entry in
    // the way is a failure, never something to overwrite.
    bool remember(const QString &path, QString *error)
    {
        const QFileInfo info(path);
        if (info.exists() && !info.isFile()) {
            *error = cannotWrite(path, QStringLiteral("ein Ordner gleichen Namens ist im Weg"));
            return false;
        }
        // The old bytes are read now, before any write, because restoring needs them; if they
        // cannot be read, the creation stops before this path is changed.
        Change change{path, info.exists(), {}};
        if (change.existed) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                *error = cannotRead(path);
                return false;
            }
            change.bytes = f.readAll();
        }
        // Recorded only after the read succeeds, so the destructor never restores a path whose old
        // contents it lacks.
        m_changes.append(change);
        return true;
    }

    void commit() { m_committed = true; }

private:
    struct Change
    {
        QString path;
        bool existed = false;
        QByteArray bytes;
    };
    QList<Change> m_changes;
    bool m_committed = false;
};

// A companion copied from its template; a file already there is kept.
bool copyTemplate(FileChanges &changes, const QString &dataFolder, const QString &templateName,
                  const QString &target, QString *error)
{
    // A target that is already a file is neither remembered nor touched, so a rollback leaves it
    // as well.
    const QFileInfo existing(target);
    if (existing.isFile())
        return true;
    const QString source = FindFileNoCase(dataFolder, templateName);
    if (!QFileInfo(source).isFile()) {
        *error = cannotRead(source);
        return false;
    }
    // Remembered before the copy, so a copy that fails half way still gets removed; a folder at
    // the target makes remember fail first.
    if (!changes.remember(target, error))
        return false;
    QFile from(source);
    // QFile::copy does not overwrite an existing file; this line is reached only when no file is
    // at target.
    if (!from.copy(target)) {
        *error = cannotWrite(target, from.errorString());
        return false;
    }
    return true;
}

bool writeLines(FileChanges &changes, const QString &path, const QStringList &lines, QString *error)
{
    if (!changes.remember(path, error))
        return false;
    QString reason;
    // Any reason WriteLineFile reports goes into the parenthesis of the message.
    if (!WriteLineFile(path, lines, &reason)) {
        *error = cannotWrite(path, reason);
        return false;
    }
    return true;
}

} // namespace

QStringList NewDatabaseBaseFieldLines()
{
    return {QStringLiteral("ID            "),
            QStringLiteral("Selected"),
            QStringLiteral("Invalid"),
            QStringLiteral("LetztesMail"),
            QStringLiteral("Mail"),
            QStringLiteral("Anrede"),
            QStringLiteral("Betreff"),
            QStringLiteral("Name"),
            QStringLiteral("Vorname"),
            QStringLiteral("Ansprechpartner"),
            QStringLiteral("Str"),
            QStringLiteral("PLZ"),
            QStringLiteral("Ort"),
            QStringLiteral("Land"),
            QStringLiteral("Tel"),
            QStringLiteral("Fax"),
            QStringLiteral("Kategorie")};
}

QStringList NewDatabaseDefaultFieldLines()
{
    return {QStringLiteral("Gewinnspielfrage"), QStringLiteral("Bestellnummer")};
}

QString CheckNewDatabaseEntries(const QString &name, const QStringList &baseFieldLines,
                                const QStringList &additionalFieldLines)
{
    const QString trimmed = TrimControl(name);
    if (trimmed.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen für die neue Datenbank ein!");
    // The limit applies to the trimmed name, so surrounding spaces and control characters do not
    // count toward the 26; the "|" test below looks at the name as typed.
    if (trimmed.size() > MaxDatabaseNameLength)
        return QStringLiteral(
            "Achtung! Es ist nur Datenbanknamen mit maximal 26 Zeichen zulässig!");
    // The catalogue line separates its fields with "|".
    if (name.contains(QLatin1Char('|')))
        return QStringLiteral("Achtung! Das Zeichen „|“ ist in Datenbanknamen nicht zulässig!");
    if (additionalFieldLines.size() > MaxAdditionalFieldLines)
        return QStringLiteral("Sie können maximal 170 zusätzliche Datenbankfelder benutzen, Sie "
                              "haben aber %1 eingegeben!")
            .arg(additionalFieldLines.size());

    // The base field names seed the list, so an additional field may not repeat one: the base line
    // "ID            " becomes "id", and an additional line " Id" is rejected.
    QStringList seen;
    for (const QString &line : baseFieldLines)
        seen << AsciiLower(TrimControl(line));
    for (const QString &line : additionalFieldLines) {
        const QString field = TrimControl(line);
        // Blank additional lines are skipped here, though they count toward the limit checked
        // above.
        if (field.isEmpty())
            continue;
        const QString folded = AsciiLower(field);
        if (seen.contains(folded))
            return QStringLiteral("Sie haben den Feldnamen %1 doppelt vergeben! Bitte korrigieren "
                                  "Sie dieses.")
                .arg(field);
        seen << folded;
    }
    return {};
}

QString CheckTableNameFree(const QString &dataFolder, const QString &tableName)
{
    if (TrimControl(tableName).isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen für die neue Datenbank ein!");
    // Each entry's name up to its first "." is compared in upper case: with the entry "Kunden.cb",
    // the table name "KUNDEN" or "kunden" is refused. Folders and hidden or system entries count
    // as well.
    const QString wanted = AsciiUpper(tableName);
    const QStringList entries = QDir(dataFolder)
                                    .entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                               QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (AsciiUpper(WordAt(1, entry, QStringLiteral("."))) == wanted)
            return QStringLiteral("Eine Datenbank mit dem Namen \"%1\" existiert bereits. Bitte "
                                  "wählen Sie einen anderen Namen!")
                .arg(tableName);
    }
    return {};
}

QString CleanFieldName(const QString &line)
{
    QString clean = TrimControl(line);
    // Each occurrence of the six characters is removed wherever it stands: "Nr.: 1/2" becomes "Nr
    // 12".
    clean.remove(QRegularExpression(QStringLiteral(R"([:\\/.*|])")));
    return clean;
}

QString AdditionalFieldLine(int k, const QString &cleanName)
{
    // For k = 3 and "Preis" the line is "Spalte3| ftString   | False      |60     | Spalte3 |
    // Spalte3    |                     | TRUE        | Preis"; the column names come from k, and
    // only the last field holds the user's name.
    const QString n = QString::number(k);
    return QStringLiteral("Spalte") + n +
           QStringLiteral("| ftString   | False      |60     | Spalte") + n +
           QStringLiteral(" | Spalte") + n +
           QStringLiteral("    |                     | TRUE        | ") + cleanName;
}

QStringList NewFieldDefinitionLines(const QStringList &templateLines,
                                    const QStringList &additionalFieldLines)
{
    // mid keeps at most 18 lines, so any further lines of the source, such as the additional
    // fields of an existing definition file, are dropped and rebuilt from the window's lines.
    QStringList lines = templateLines.mid(0, TemplateLineCount);
    for (int i = 0; i < additionalFieldLines.size(); ++i) {
        const QString clean = CleanFieldName(additionalFieldLines.at(i));
        if (!clean.isEmpty())
            lines << AdditionalFieldLine(i + 1, clean);
    }
    return lines;
}

QStringList NewDescriptorLines(const QString &tableName)
{
    // A header line and the table entry, for example "Table1      |KUNDEN" for the table KUNDEN.
    return {QStringLiteral("TABLE        TABELNAME"), QStringLiteral("Table1      |") + tableName};
}

QString NewCatalogueLine(const QString &displayName, const QString &tableName)
{
    // For the name "Kunden" and the table "KUNDEN" the line is "Kunden| cddrive.bmp|KUNDEN.ini",
    // naming the descriptor that WriteNewDatabase writes.
    return displayName + QStringLiteral("| cddrive.bmp|") + tableName + QStringLiteral(".ini");
}

bool WriteNewDatabase(const QString &programFolder, const QString &dataFolder,
                      const QString &displayName, const QString &tableName,
                      const QStringList &additionalFieldLines, QString *error)
{
    // Each target path is looked up with FindFileNoCase in the Data folder, from the table name
    // plus the given extension.
    const auto target = [&](const char *extension) {
        return FindFileNoCase(dataFolder, tableName + QLatin1String(extension));
    };
    FileChanges changes;
    // The companions come first; each one copied is remembered, so a later failure removes it
    // again.
    if (!copyTemplate(changes, dataFolder, QStringLiteral("database.cb"), target(".cb"), error) ||
        !copyTemplate(changes, dataFolder, QStringLiteral("database.fil"), target(".fil"), error))
        return false;

    // An existing descriptor is replaced here and restored on failure.
    if (!writeLines(changes, target(".ini"), NewDescriptorLines(tableName), error))
        return false;

    // The base fields come from a field definition file already there, else
    // from the template; without all of them the table could not be made.
    const QString pro = target(".pro");
    // An existing definition file is read before writeLines remembers it, and its first 18 lines
    // are reused as the base fields.
    const QString proSource =
        QFileInfo(pro).isFile() ? pro : FindFileNoCase(dataFolder, QStringLiteral("database.pro"));
    bool ok = false;
    const QStringList templateLines = ReadLineFile(proSource, &ok);
    if (!ok) {
        *error = cannotRead(proSource);
        return false;
    }
    // Fewer than 18 lines means the header or a base field is missing; this is checked before any
    // definition file is written.
    if (templateLines.size() < TemplateLineCount) {
        *error = QStringLiteral("Die Felddefinitionsdatei „%1“ enthält nicht die Kopfzeile und "
                                "die 17 Grundfelder.")
                     .arg(shown(proSource)) +
                 NotCreated;
        return false;
    }
    if (!writeLines(changes, pro, NewFieldDefinitionLines(templateLines, additionalFieldLines),
                    error))
        return false;

    // Last, and replaced in one step: the database exists once it is listed.
    const QString catalogue = programFolder + QStringLiteral("Buttons.ini");
    // The catalogue is read in full and rewritten with one more line; it is never registered with
    // changes.
    QStringList lines = ReadLineFile(catalogue, &ok);
    // A true ok alone does not settle that the file exists; a missing catalogue stops the
    // creation, and the destructor of changes undoes the other files.
    if (!ok || !QFileInfo(catalogue).isFile()) {
        *error = cannotRead(catalogue);
        return false;
    }
    lines << NewCatalogueLine(displayName, tableName);
    QString reason;
    // A failed write leaves the old catalogue in place, so it is not rolled back.
    if (!WriteLineFile(catalogue, lines, &reason)) {
        *error = cannotWrite(catalogue, reason);
        return false;
    }
    // Only now do the written files stay; any earlier return lets the destructor of changes undo
    // them.
    changes.commit();
    return true;
}
