#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Backup sets: every file of the Data folder plus the catalogue
// "Buttons.ini" and the marker "Serienbrief_Backup.bup", in one folder.
//
// Table files are copied through SQLite's online backup API, so a copy taken
// while the table is open holds every committed record; their journal files
// ("-wal", "-shm", "-journal") and the lock file are never copied. Every
// file lands under a temporary name and is renamed when complete, so nothing
// half-copied carries a table's name.
//
// A restore copies the set into a staging folder inside the Data folder
// first (".restore"), marks it complete, then renames file by file over the
// Data folder and the catalogue, removing stale journal files beside each
// restored file. A process killed while staging leaves the Data folder as it
// was; one killed while renaming is finished by ResumeRestore.

inline constexpr const char *kBackupMarker = "Serienbrief_Backup.bup";
inline constexpr const char *kCatalogueFile = "Buttons.ini";
inline constexpr const char *kStockTable = "Database.db";

// Progress in percent, as the window's bar shows it.
using PercentProgress = std::function<void(int percent)>;

// The entries of a folder that are copied: files whose names do not begin
// with ".", without journal files and the lock file, sorted by name.
QStringList BackupEntries(const QString &folder);

// The two lines of the marker file for a date text.
QStringList BackupMarkerLines(const QString &dateText);

// Lines of the restore list for a folder: "Serienbrief Backup" and the
// marker's date; "Serienbrief Backup" alone for a folder holding
// "Database.db" without marker; nothing otherwise.
QStringList DescribeBackupFolder(const QString &folder);
// Whether the folder holds "Database.db" (any letter case).
bool HoldsBackup(const QString &folder);

// Copies one file to target (replacing it) under a temporary name, synced
// and renamed when whole. Table files go through the online backup API.
// False with the system's error text on failure.
bool CopyFileWhole(const QString &from, const QString &to, QString *error = nullptr);

// Copies the entries of dataFolder, then "Buttons.ini" of programFolder,
// into target (which exists), then writes the marker with dateText.
// progress gets round(i / n * 100) after each copy (i from 0, n = number
// of Data entries). Returns the files that could not be copied, with the
// reason; the marker is written only when that list is empty.
QStringList CreateBackupSet(const QString &dataFolder, const QString &programFolder,
                            const QString &target, const QString &dateText,
                            const PercentProgress &progress = {});

// Called after each step of a restore (tests stop the process there).
using RestoreStep = std::function<void(const QString &phase, int step)>;

// Restores the set in source over dataFolder and "Buttons.ini" of
// programFolder; the tables must be closed. progress gets round(i / n * 100)
// after each file staged for the Data folder (i from 0, n = number of
// entries). When a file cannot be staged nothing is changed and the list of
// such files (with the reason) is returned.
QStringList RestoreBackupSet(const QString &source, const QString &dataFolder,
                             const QString &programFolder, const PercentProgress &progress = {},
                             const RestoreStep &step = {});

// A restore interrupted while renaming is finished; one interrupted while
// staging is dropped. True when there was something to finish (the tables
// must be closed then). Failing renames are returned in failures.
bool RestorePending(const QString &dataFolder);
bool ResumeRestore(const QString &dataFolder, const QString &programFolder,
                   QStringList *failures = nullptr);
