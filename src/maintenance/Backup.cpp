/*
 * Backs up and restores the Data folder's files together with the catalogue file. A backup copies
 * each entry through CopyFileWhole, which writes a hidden ".part" file beside the target and
 * renames it over the target when it is whole. Files that start with the SQLite header go through
 * the online backup API; all other files are streamed. A restore copies the set into a ".restore"
 * folder inside the Data folder, folds write-ahead logs into their tables and checks every staged
 * ".db" table. It then writes a durable "ready" file, and only after that does finishSwap rename
 * the staged files over the live ones; RestorePending and ResumeRestore rely on that file to tell
 * a half-done swap from half-done staging.
 */
#include "maintenance/Backup.h"

#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "maintenance/Transfer.h"
#include "platform/LockFile.h"
#include "util/LineFile.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The staging folder's name inside the Data folder. The "ready" file inside it marks staging as
// complete and the swap as allowed to start.
const QString kStaging = QStringLiteral(".restore");
const QString kReady = QStringLiteral("ready");

// Matches suffixes in any letter case, so "Database.db-WAL" counts as a journal and is never
// copied into a set.
bool endsWithJournal(const QString &name)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isLockFile(const QString &name)
{
    return name.compare(LockFile::fileName, Qt::CaseInsensitive) == 0;
}

QString join(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// QByteArray("SQLite format 3", 16) holds the 15 visible characters plus the terminating NUL, so
// the whole 16-byte file header must match. A shorter file, or one that cannot be opened, is
// treated as not a table and is copied plainly.
bool isTableFile(const QString &path)
{
    QFile f(path);
    if (IsSpecialFile(path) || !f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

// Reads errno, so it must be called straight after the failing system call, before anything else
// can overwrite errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes a file or folder durable, so a power failure after a rename does
// not leave a name on empty blocks.
void syncPath(const QString &path, bool folder)
{
    // Errors are ignored: a path that cannot be opened is simply not synced. For a folder, the
    // fsync makes the renames and removals inside it durable.
    const int fd =
        ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Each missing journal is skipped, because QFile::remove just returns false for it.
void removeJournals(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    // On the same file system, rename replaces an existing target in one step, so the target name
    // always refers to either the old file or the new one.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno == EXDEV) // another file system: copy, then drop the staged file
        return CopyFileWhole(from, to, error) && QFile::remove(from);
    if (error)
        *error = systemError();
    return false;
}

// Streams the file and leaves a partial output behind on failure. CopyFileWhole removes that
// leftover ".part" file.
bool plainCopy(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (IsSpecialFile(from)) {
        if (error)
            *error = SpecialFileReason();
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        // Reads at most 1 MiB (1 << 20 = 1048576 bytes) per pass. An empty read counts as an error
        // only when the file reports one.
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFile::NoError) {
            if (error)
                *error = in.errorString();
            return false;
        }
        // A short write is a failure, since the copy would otherwise end up truncated under its
        // final name.
        if (out.write(buffer) != buffer.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    if (!out.flush()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    ::fsync(out.handle());
    return true;
}

// A consistent copy of a table file through the online backup API: one
// step under one read transaction sees every committed record, also those
// still in the source's write-ahead log.
bool tableCopy(const QString &from, const QString &to, QString *error)
{
    try {
        SqliteConnection src;
        src.open(from, false);
        sqlite3 *dst = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &dst,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(dst, 5000);
            // Copies the source's "main" database into the destination's "main". Passing -1 to the
            // step call copies every page in one call, so the result is a single consistent
            // snapshot.
            sqlite3_backup *b = sqlite3_backup_init(dst, "main", src.handle(), "main");
            if (b) {
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
                // SQLITE_DONE means every page was copied, so it is mapped to success. Any other
                // code, such as a busy source after the 5000 ms timeout, stays an error.
                if (rc == SQLITE_DONE)
                    rc = SQLITE_OK;
            } else {
                rc = sqlite3_errcode(dst);
            }
        }
        // The message is read before sqlite3_close frees the handle. It is also read when opening
        // the destination failed, since sqlite3_open_v2 usually still returns a handle that
        // carries the reason; when dst is null, sqlite3_close(nullptr) does nothing.
        const QString detail = dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : QString();
        sqlite3_close(dst);
        if (rc != SQLITE_OK) {
            if (error)
                *error = detail.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : detail;
            return false;
        }
    } catch (const TableError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    // Drops any journal the copy left beside the destination, so no log file sits next to it after
    // the rename.
    removeJournals(to);
    syncPath(to, false);
    return true;
}

// Moves every staged file over its live counterpart: data files first, then the catalogue. A
// failed rename is recorded and the loop goes on. The step counter runs across both folders, so
// two data files and one catalogue give ("swap",0), ("swap",1), ("swap",2). Always returns true.
bool finishSwap(const QString &dataFolder, const QString &programFolder, QStringList *failures,
                const RestoreStep &step)
{
    const QString staging = join(dataFolder, kStaging);
    int n = 0;
    const auto move = [&](const QString &stagedFolder, const QString &targetFolder) {
        const QDir dir(stagedFolder);
        for (const QString &name :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QString target = FindFileNoCase(targetFolder, name);
            // Journals of the file being replaced would be replayed into the
            // restored one.
            removeJournals(target);
            QString error;
            if (!renameOver(dir.filePath(name), target, &error) && failures)
                *failures << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(target), error);
            if (step)
                step(QStringLiteral("swap"), n++);
        }
        syncPath(targetFolder, true);
    };
    move(join(staging, QStringLiteral("data")), dataFolder);
    move(join(staging, QStringLiteral("program")), programFolder);
    // Removing the staging folder also removes "ready" and so ends the pending state. A process
    // killed before this point repeats the swap on resume, and files already moved are no longer
    // in staging.
    QDir(staging).removeRecursively();
    syncPath(dataFolder, true);
    return true;
}

} // namespace

// Leading-dot names cover ".part" leftovers and the staging folder's kind of names. The listing is
// sorted by name, so copies happen in the same order every time.
QStringList BackupEntries(const QString &folder)
{
    QStringList out;
    for (const QString &name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')) && !endsWithJournal(name) && !isLockFile(name))
            out << name;
    return out;
}

QStringList BackupMarkerLines(const QString &dateText)
{
    // DescribeBackupFolder reads back the second line (index 1) as the date. value(1) yields an
    // empty text when the marker has only one line.
    return {QStringLiteral("Serienbrief Backup"), dateText};
}

bool HoldsBackup(const QString &folder)
{
    // An empty folder text is rejected before any lookup. The only thing tested is that the stock
    // table exists as a file.
    return !folder.isEmpty() &&
           QFileInfo(FindFileNoCase(folder, QString::fromLatin1(kStockTable))).isFile();
}

QStringList DescribeBackupFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // A marker gives the heading plus its date. A stock table without a marker, such as a set
    // whose marker was never written, gives the heading alone.
    const QString marker = FindFileNoCase(folder, QString::fromLatin1(kBackupMarker));
    if (QFileInfo(marker).isFile())
        return {QStringLiteral("Serienbrief Backup"), ReadLineFile(marker).value(1)};
    if (HoldsBackup(folder))
        return {QStringLiteral("Serienbrief Backup")};
    return {};
}

bool CopyFileWhole(const QString &from, const QString &to, QString *error)
{
    const QFileInfo target(to);
    // The temporary name lies in the target's own folder, so the final rename stays on one file
    // system. For example, /b/Database.db is staged as /b/.Database.db.part.
    const QString part =
        join(target.absolutePath(), QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
    QFile::remove(part);
    removeJournals(part);
    const bool ok = isTableFile(from) ? tableCopy(from, part, error) : plainCopy(from, part, error);
    if (!ok) {
        QFile::remove(part);
        removeJournals(part);
        return false;
    }
    // Stale journals of the file being replaced are removed first, so SQLite cannot later replay
    // them into the new file.
    removeJournals(to);
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = systemError();
        QFile::remove(part);
        return false;
    }
    return true;
}

QStringList CreateBackupSet(const QString &dataFolder, const QString &programFolder,
                            const QString &target, const QString &dateText,
                            const PercentProgress &progress)
{
    QStringList failures;
    // A set being overwritten loses its marker and its stock table first,
    // and the stock table is copied last: a set killed half way is then no
    // set the restore window offers, never an old date over a mix of old and
    // new files.
    bool dropped = false;
    // Marker and stock table are dropped before anything is copied. A folder sync then makes their
    // removal durable before new files arrive.
    for (const char *name : {kBackupMarker, kStockTable}) {
        const QString old = FindFileNoCase(target, QString::fromLatin1(name));
        if (QFileInfo(old).isFile()) {
            QFile::remove(old);
            removeJournals(old);
            dropped = true;
        }
    }
    if (dropped)
        syncPath(target, true);
    const QStringList entries = BackupEntries(dataFolder);
    const int n = int(entries.size());
    QStringList sources;
    QString stock;
    for (const QString &name : entries) {
        if (name.compare(QString::fromLatin1(kStockTable), Qt::CaseInsensitive) == 0)
            stock = join(dataFolder, name);
        else
            sources << join(dataFolder, name);
    }
    // The catalogue is added after the data files and the stock table after it, which makes the
    // stock table the last file copied. A missing catalogue is reported as a failure.
    sources << FindFileNoCase(programFolder, QString::fromLatin1(kCatalogueFile));
    if (!stock.isEmpty())
        sources << stock;
    for (int i = 0; i < sources.size(); ++i) {
        const QString &from = sources.at(i);
        QString error;
        if (!QFileInfo(from).isFile())
            error = QStringLiteral("Datei nicht gefunden");
        else
            CopyFileWhole(from, join(target, QFileInfo(from).fileName()), &error);
        if (!error.isEmpty())
            failures << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(from), error);
        // n counts the data entries only, while sources also holds the catalogue. The last call
        // therefore gets i equal to n when the stock table is among the entries.
        if (progress)
            progress(HalfEvenPercent(i, n));
    }
    // The marker is written only for a complete copy, so an incomplete set never shows a date in
    // the restore list.
    if (failures.isEmpty()) {
        QString error;
        const QString marker = join(target, QString::fromLatin1(kBackupMarker));
        if (!WriteLineFile(marker, BackupMarkerLines(dateText), &error))
            failures << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(marker), error);
    }
    syncPath(target, true);
    return failures;
}

QStringList RestoreBackupSet(const QString &source, const QString &dataFolder,
                             const QString &programFolder, const PercentProgress &progress,
                             const RestoreStep &step)
{
    const QString staging = join(dataFolder, kStaging);
    // Leftovers of an earlier staging run are cleared so they cannot mix into this one.
    QDir(staging).removeRecursively();
    const QString stagedData = join(staging, QStringLiteral("data"));
    const QString stagedProgram = join(staging, QStringLiteral("program"));
    if (!QDir().mkpath(stagedData) || !QDir().mkpath(stagedProgram))
        return {QStringLiteral("%1 (Ordner kann nicht angelegt werden)")
                    .arg(QDir::toNativeSeparators(staging))};

    // Write-ahead logs of a copied set are staged with their tables and
    // folded into them below; the other journals and the lock are not data.
    QStringList entries;
    // Entries with "-wal" are kept here, while "-shm" files, "-journal" files, the lock file and
    // dot-names are skipped.
    for (const QString &name :
         QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')) && !isLockFile(name) &&
            !name.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive) &&
            !name.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive))
            entries << name;
    const int n = int(entries.size());
    QStringList failures;
    QStringList logs;
    for (int i = 0; i < n; ++i) {
        const QString &name = entries.at(i);
        const bool catalogue =
            name.compare(QString::fromLatin1(kCatalogueFile), Qt::CaseInsensitive) == 0;
        const QString to = join(catalogue ? stagedProgram : stagedData, name);
        QString error;
        // A plain copy: the set may lie on read-only media, where SQLite
        // could not open a table.
        if (!plainCopy(join(source, name), to, &error))
            failures << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(join(source, name)),
                                                      error);
        if (name.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive))
            logs << to;
        if (!catalogue && progress)
            progress(HalfEvenPercent(i, n));
        if (step)
            step(QStringLiteral("stage"), i);
    }
    for (const QString &log : logs) {
        // Strips the four characters of "-wal": ".../Database.db-wal" becomes ".../Database.db".
        // The checkpoint with TRUNCATE folds the log into the table, after which the log is
        // deleted whether or not the checkpoint ran.
        const QString table = log.left(log.size() - 4);
        if (QFileInfo(table).isFile() && isTableFile(table)) {
            try {
                SqliteConnection db;
                db.open(table, false);
                db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            } catch (const TableError &e) {
                failures << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(table),
                                                          e.message());
            }
        }
        removeJournals(table);
        QFile::remove(log);
    }
    // A set whose table is cut or overwritten would replace good records by
    // nothing: every staged table must be one of ours and whole.
    for (const QString &name : QDir(stagedData).entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString table = join(stagedData, name);
        const QString shown = QDir::toNativeSeparators(join(source, name));
        try {
            SqliteConnection db;
            db.open(table, false);
            QList<FieldDef> fields;
            QList<IndexDef> indexes;
            ReadTableSchema(db, shown, &fields, &indexes);
            SqliteStatement check = db.prepare(QStringLiteral("PRAGMA quick_check"));
            if (!check.step() || check.textAt(0) != QLatin1String("ok"))
                throw TableError(
                    QStringLiteral("Die Datei %1 ist keine Tabelle oder beschädigt.").arg(shown));
        } catch (const TableError &e) {
            failures << QStringLiteral("%1 (%2)").arg(shown, e.message());
        }
        removeJournals(table);
    }
    // Any failure discards the staging folder before a single live file has been touched.
    if (!failures.isEmpty()) {
        QDir(staging).removeRecursively();
        return failures;
    }
    // The staged files' folder entries are made durable before "ready" exists. Then "ready" itself
    // and its folder entry are synced, so a crash never leaves "ready" beside missing staged
    // files.
    syncPath(stagedData, true);
    syncPath(stagedProgram, true);
    QString error;
    if (!WriteLineFile(join(staging, kReady), {QStringLiteral("ready")}, &error)) {
        QDir(staging).removeRecursively();
        return {
            QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(join(staging, kReady)), error)};
    }
    syncPath(join(staging, kReady), false);
    syncPath(staging, true);
    if (step)
        step(QStringLiteral("ready"), 0);
    // Rename failures are appended to the list, but by then the staging folder is already gone, so
    // nothing is left to resume.
    finishSwap(dataFolder, programFolder, &failures, step);
    return failures;
}

bool RestorePending(const QString &dataFolder)
{
    return QFileInfo(join(join(dataFolder, kStaging), kReady)).isFile();
}

bool ResumeRestore(const QString &dataFolder, const QString &programFolder, QStringList *failures)
{
    const QString staging = join(dataFolder, kStaging);
    // No staging folder means there is nothing to do. A staging folder without "ready" is
    // discarded, because the live folders were never changed.
    if (!QFileInfo(staging).isDir())
        return false;
    if (!RestorePending(dataFolder)) {
        // Staging had not ended: the Data folder was not touched.
        QDir(staging).removeRecursively();
        return false;
    }
    return finishSwap(dataFolder, programFolder, failures, {});
}
