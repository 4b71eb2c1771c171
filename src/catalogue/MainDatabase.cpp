/*
 * Keeps the open database of the main window: the catalogue lines of Buttons.ini in the program
 * folder, the descriptor file lines, one Table per table-naming descriptor line, and the selected
 * table's companion lists. OpenDatabase checks a new descriptor completely before it closes
 * anything, then builds the tables, all sharing one TableLock, and selects the first. Views follow
 * through signals; tableChanged is emitted with null before the current table changes or goes, so
 * no view is left holding a table being closed. DeleteDatabase removes a database's files and
 * catalogue line and then falls back to Database.ini.
 */
#include "MainDatabase.h"

#include "Companion.h"
#include "FieldDefinitions.h"
#include "Table.h"
#include "TableError.h"
#include "TableLock.h"
#include "platform/UserInterface.h"
#include "util/LineFile.h"
#include "util/Paths.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MainDatabase::MainDatabase(UserInterface &ui, const QString &programFolder,
                           const QString &dataFolder, QObject *parent)
    : QObject(parent), m_ui(ui), m_programFolder(programFolder), m_dataFolder(dataFolder),
      m_lock(std::make_unique<TableLock>(dataFolder))
{
}

MainDatabase::~MainDatabase()
{
    // Views hold the table pointer; they let go before the tables go.
    if (m_current) {
        // Views are told to let go here, before the clear below destroys the tables.
        m_current = nullptr;
        emit tableChanged(nullptr);
    }
    m_tables.clear();
}

Table *MainDatabase::openTable() const
{
    return m_current && m_current->isOpen() ? m_current : nullptr;
}

int MainDatabase::recordCount() const
{
    return m_current ? m_current->recordCount() : 0;
}

void MainDatabase::ReadCatalogue()
{
    // m_catalogueRead records whether the read succeeded; DeleteDatabase refuses to rewrite the
    // catalogue when it is false.
    m_catalogue = ReadLineFile(m_programFolder + QStringLiteral("Buttons.ini"), &m_catalogueRead);
}

QString MainDatabase::layoutPath(const QString &descriptorName) const
{
    // The base name is taken up to the first dot: Kunden.ini gives Kunden.grd in the data folder,
    // and a.b.ini gives a.grd.
    return m_dataFolder + descriptorName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".grd");
}

void MainDatabase::WriteLastOpened(const QString &descriptorName)
{
    if (descriptorName.trimmed().isEmpty())
        return;
    WriteLineFile(m_programFolder + QStringLiteral("LastopenDB.inc"), {descriptorName});
}

void MainDatabase::OpenDatabase(const QString &descriptorName)
{
    // An empty name loads nothing; it only works out the display name again and announces the
    // database already open.
    const QString d = descriptorName.trimmed();
    if (!d.isEmpty()) {
        const QString descriptorPath = FindFileNoCase(m_dataFolder, d);
        bool ok = false;
        const QStringList lines = ReadLineFile(descriptorPath, &ok);
        if (!ok) {
            // Leave the open database as it is: nothing is lost by a bad name.
            m_ui.error(QStringLiteral("Die Datenbankbeschreibung „%1“ fehlt oder kann nicht "
                                      "gelesen werden.")
                           .arg(QDir::toNativeSeparators(descriptorPath)));
            return;
        }
        // A cut or overwritten descriptor must neither replace the open
        // database nor create tables under names made of its bytes.
        QString damage;
        for (int i = 1; i < lines.size() && damage.isEmpty(); ++i) {
            const QString name = FieldAt(lines.at(i), 2);
            if (!name.isEmpty() &&
                !QFileInfo::exists(FindFileNoCase(m_dataFolder, name + QStringLiteral(".DB"))) &&
                !QFileInfo::exists(FindFileNoCase(m_dataFolder, name + QStringLiteral(".pro"))))
                damage = QStringLiteral("Die Datenbankbeschreibung „%1“ nennt die Tabelle „%2“, "
                                        "für die es weder die Tabelle noch die "
                                        "Felddefinitionsdatei „%3“ gibt.")
                             .arg(QDir::toNativeSeparators(descriptorPath), name,
                                  QDir::toNativeSeparators(
                                      FindFileNoCase(m_dataFolder, name + QStringLiteral(".pro"))));
        }
        // A descriptor whose lines name no table at all is refused as well.
        bool namesTable = false;
        for (int i = 1; i < lines.size(); ++i)
            namesTable = namesTable || !FieldAt(lines.at(i), 2).isEmpty();
        if (damage.isEmpty() && !namesTable)
            damage = QStringLiteral("Die Datenbankbeschreibung „%1“ ist beschädigt: sie nennt "
                                    "keine Tabelle.")
                         .arg(QDir::toNativeSeparators(descriptorPath));
        if (!damage.isEmpty()) {
            m_ui.error(damage);
            return;
        }
        // The layout is saved under the name of the database being left, before its tables go.
        if (m_current)
            emit saveLayoutRequested(layoutPath(m_descriptorName));
        CloseTables();
        m_descriptor = lines;
        for (int i = 1; i < m_descriptor.size(); ++i) {
            const QString name = FieldAt(m_descriptor.at(i), 2);
            if (name.isEmpty())
                continue;
            // A missing table is built from its .pro file, which the check above ensured exists.
            if (!QFileInfo::exists(FindFileNoCase(m_dataFolder, name + QStringLiteral(".DB"))))
                CreateTableFromDefinition(m_dataFolder, name, m_ui);
            auto t = std::make_unique<Table>();
            t->setObjectName(QStringLiteral("Table%1").arg(m_tables.size() + 1));
            t->setLock(m_lock.get());
            m_tables.push_back(std::move(t));
        }
        // Only table 1 is opened; the others stay closed until selected.
        if (!m_tables.empty())
            SelectTable(1);
        // The name changes only once the new tables exist, so an early return above leaves the old
        // name and layout path in place.
        m_descriptorName = d;
    }

    int line = 1;
    const QString wanted = AsciiUpper(m_descriptorName);
    for (int i = 0; i < m_catalogue.size(); ++i)
        if (!wanted.isEmpty() && AsciiUpper(m_catalogue.at(i)).contains(wanted))
            line = i;
    m_displayName = FieldAt(m_catalogue.value(line), 1);
    // Emitted on both paths, including the empty-name path.
    emit databaseOpened(layoutPath(m_descriptorName));
}

void MainDatabase::CloseTables()
{
    if (m_current) {
        m_current = nullptr;
        emit tableChanged(nullptr);
    }
    // Each table is closed before it is destroyed.
    for (auto &t : m_tables)
        t->close();
    m_tables.clear();
    m_current = nullptr;
}

void MainDatabase::SelectTable(int number)
{
    // Numbers count from 1; a number out of range changes nothing.
    if (number < 1 || number > int(m_tables.size()))
        return;
    Table *t = m_tables.at(size_t(number - 1)).get();
    // Views let go of the old table before they are handed the new one.
    if (m_current) {
        m_current = nullptr;
        emit tableChanged(nullptr);
    }
    m_current = t;
    emit tableChanged(t);
    m_tableName = FieldAt(m_descriptor.value(number), 2);
    // UniqueConnection keeps selecting the same table again from adding duplicate connections.
    connect(t, &Table::afterPost, this, &MainDatabase::showRecordCount, Qt::UniqueConnection);
    connect(t, &Table::afterOpen, this, &MainDatabase::showRecordCount, Qt::UniqueConnection);
    connect(t, &Table::recordsReset, this, &MainDatabase::showRecordCount, Qt::UniqueConnection);
    connect(t, &Table::recordRemoved, this, &MainDatabase::showRecordCount, Qt::UniqueConnection);
    m_tablePath = FindFileNoCase(m_dataFolder, m_tableName + QStringLiteral(".DB"));
    // This works on t, which is already current: a pending edit or insert is posted and t is
    // closed, so the open below starts fresh.
    ReleaseCompanionLists();
    LoadCompanionLists(m_tableName);
    t->setTableName(m_tablePath);
    t->setIndexName(QString());
    // When opening fails, t stays current but closed, so openTable() returns null; the count is
    // still announced.
    try {
        t->open();
        t->last();
    } catch (const TableError &e) {
        // The database stays unusable; the program goes on.
        m_ui.error(e.message());
    }
    showRecordCount();
}

void MainDatabase::showRecordCount()
{
    emit recordCountChanged(recordCount());
}

void MainDatabase::LoadCompanionLists(const QString &tableName)
{
    // Only the presets are announced; the combo and definition lines are just kept.
    m_presets = ReadLineFile(FindFileNoCase(m_dataFolder, tableName + QStringLiteral(".fil")));
    emit presetsLoaded(m_presets);
    m_combos = ReadLineFile(FindFileNoCase(m_dataFolder, tableName + QStringLiteral(".cb")));
    m_fieldDefs = ReadLineFile(FindFileNoCase(m_dataFolder, tableName + QStringLiteral(".pro")));
}

void MainDatabase::ReleaseCompanionLists()
{
    m_presets.clear();
    m_fieldDefs.clear();
    if (m_current &&
        (m_current->state() == Table::State::Edit || m_current->state() == Table::State::Insert)) {
        // If posting fails, the error is shown and the edit cancelled, so the close below can go
        // ahead.
        try {
            m_current->post();
        } catch (const TableError &e) {
            m_ui.error(e.message());
            m_current->cancel();
        }
    }
    m_combos.clear();
    if (m_current && m_current->isOpen())
        m_current->close();
}

void MainDatabase::SaveOpenLayout()
{
    if (m_current)
        emit saveLayoutRequested(layoutPath(m_descriptorName));
}

void MainDatabase::DeleteDatabase(const QString &descriptorName)
{
    UserInterface &ui = m_ui;
    const QString d = descriptorName.trimmed();
    if (d.isEmpty())
        return;
    // The stock database, matched with ASCII letters in any case, is never deleted; it is opened
    // again instead.
    if (AsciiUpper(d) == QLatin1String("DATABASE.INI")) {
        ui.information(
            QStringLiteral("Diese Datanbank ist die Grundstockdatenbank von Brevimo!\r\r"
                           "Diese Datenbank kann nicht gelöscht werden!\r\r"
                           "Wollen Sie diese Daten trotzdem löschen, gehen Sie auf den Menüpunkt "
                           "\"Löschen --> Datenbank komplett leeren\""));
        OpenDatabase(QStringLiteral("Database.ini"));
        return;
    }
    if (!ui.confirm(QStringLiteral("Wollen Sie diese Datenbank wirklich löschen?"),
                    UserInterface::Default::No))
        return;
    if (!ui.confirm(QStringLiteral("Alle Daten dieser Datenbank gehen verloren! Wirklich löschen?"),
                    UserInterface::Default::No))
        return;
    // The catalogue is written back without this database's line: from a
    // catalogue that could not be read that would drop every other line.
    if (!m_catalogueRead) {
        ui.error(
            QStringLiteral("Die Datei „%1“ fehlt oder kann nicht gelesen werden. Die "
                           "Datenbank wurde nicht gelöscht.")
                .arg(QDir::toNativeSeparators(m_programFolder + QStringLiteral("Buttons.ini"))));
        return;
    }
    CloseTables();
    m_descriptor.clear();

    // Exactly this database's files: its base name followed by a dot.
    const QString prefix = AsciiUpper(d.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.'));
    const QDir data(m_dataFolder);
    for (const QString &name : data.entryList(QDir::Files | QDir::Hidden))
        if (AsciiUpper(name).startsWith(prefix))
            QFile::remove(data.filePath(name));

    // Exactly this database's catalogue line: its descriptor in field 3.
    QStringList kept;
    for (int i = 0; i < m_catalogue.size(); ++i) {
        const QString &line = m_catalogue.at(i);
        if (i > 0 && AsciiUpper(FieldAt(line, 3)) == AsciiUpper(d))
            continue;
        kept << line;
    }
    WriteLineFile(m_programFolder + QStringLiteral("Buttons.ini"), kept);
    // Reading again keeps m_catalogue in step with the file just written.
    ReadCatalogue();
    WriteLastOpened(QStringLiteral("Database.ini"));
    m_descriptorName.clear(); // nothing is open whose layout could be saved
    OpenDatabase(QStringLiteral("Database.ini"));
}
