/*
 * A dialog that either creates a backup set in a chosen folder or restores one from it, depending
 * on the mode set through setMode. Save runs runBackup or runRestore inside the workspace's run
 * and then accepts the dialog. runBackup checks the target and can create a new subfolder in it;
 * it refuses the data and program folders and asks before overwriting. runRestore closes the
 * tables, calls RestoreBackupSet, then reads the catalogue again and reopens the table that was
 * open before. Escape and the window's close request are ignored until a button has set
 * m_buttonUsed.
 */
#include "maintenance/BackupForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "maintenance/Backup.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"
#include "util/Paths.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds a trailing "/" so file names can be appended directly, for example "/home/a" becomes
// "/home/a/". An empty text stays empty, so the emptiness check still catches it.
QString withSeparator(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/');
}

bool sameFolder(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing folder never
    // matches. Symlinks and trailing separators are resolved before the comparison.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString BackupDateText(const QDate &date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Forces a four-digit year: a short format of "dd.MM.yy" becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

TBackupForm::TBackupForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ws(workspace)
{
    setObjectName(QStringLiteral("BackupForm"));
    setWindowTitle(QStringLiteral("Backup"));

    DoLabel = new QLabel(this);
    DoLabel->setObjectName(QStringLiteral("DoLabel"));
    DirectoryListBox1 = new QLineEdit(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setReadOnly(true);
    DirectoryListBox1->setMinimumWidth(360);
    DirectoryButton = new QPushButton(QStringLiteral("Ordner wählen …"), this);
    DirectoryButton->setObjectName(QStringLiteral("DirectoryButton"));
    DirectoryButton->setAutoDefault(false);
    connect(DirectoryButton, &QPushButton::clicked, this, &TBackupForm::chooseFolder);
    DateinameLabel = new QLabel(QStringLiteral("Neuer Ordner für das Backup:"), this);
    DateinameLabel->setObjectName(QStringLiteral("DateinameLabel"));
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    DateinameLabel->setBuddy(FileNameEdit);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumHeight(80);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    SaveBitBtn = new QPushButton(this);
    SaveBitBtn->setObjectName(QStringLiteral("SaveBitBtn"));
    SaveBitBtn->setDefault(true);
    AbortBitBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbortBitBtn->setObjectName(QStringLiteral("AbortBitBtn"));
    AbortBitBtn->setAutoDefault(false);
    connect(SaveBitBtn, &QPushButton::clicked, this, &TBackupForm::saveClicked);
    // Sets m_buttonUsed and calls the base reject, so the overridden reject does not block this
    // path.
    connect(AbortBitBtn, &QPushButton::clicked, this, [this] {
        m_buttonUsed = true;
        QDialog::reject();
    });

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(DirectoryListBox1, 1);
    folderRow->addWidget(DirectoryButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBitBtn);
    buttons->addWidget(AbortBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DoLabel);
    layout->addLayout(folderRow);
    layout->addWidget(DateinameLabel);
    layout->addWidget(FileNameEdit);
    layout->addWidget(ListBox1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    // Called last because setMode touches widgets created above.
    setMode(Mode::Backup);
}

void TBackupForm::setMode(Mode mode)
{
    m_mode = mode;
    const bool backup = mode == Mode::Backup;
    DoLabel->setText(backup ? QStringLiteral("Backup soll im folgendem Ordner erstellt werden:")
                            : QStringLiteral("Ordner mit Backup auswählen:"));
    DateinameLabel->setVisible(backup);
    FileNameEdit->setVisible(backup);
    ListBox1->setVisible(!backup);
    SaveBitBtn->setText(backup ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
}

void TBackupForm::showEvent(QShowEvent *event)
{
    // Each showing resets the progress bar and the folder to the documents folder, and the folder
    // change refreshes the restore list.
    ProgressBar1->setValue(0);
    if (m_mode == Mode::Backup)
        FileNameEdit->clear();
    setFolder(m_ws.platform().folders.documents());
    QDialog::showEvent(event);
}

void TBackupForm::closeEvent(QCloseEvent *event)
{
    // The dialog closes only once a button has been used; before that, close requests are ignored.
    if (m_buttonUsed)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TBackupForm::reject()
{
    if (m_buttonUsed)
        QDialog::reject();
}

void TBackupForm::setFolder(const QString &folder)
{
    DirectoryListBox1->setText(QDir::toNativeSeparators(folder));
    refreshList();
}

QString TBackupForm::folder() const
{
    // Converts the displayed native separators back to "/", which withSeparator and path joining
    // expect.
    return QDir::fromNativeSeparators(DirectoryListBox1->text());
}

void TBackupForm::chooseFolder()
{
    const QString start = folder().isEmpty() ? m_ws.platform().folders.documents() : folder();
    const QString chosen = m_ws.ui().folder(DoLabel->text(), start);
    // An empty result means the chooser was cancelled, so the folder stays as it was.
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void TBackupForm::refreshList()
{
    if (m_mode != Mode::Restore)
        return;
    ListBox1->clear();
    ListBox1->addItems(DescribeBackupFolder(folder()));
}

void TBackupForm::setProgress(int percent)
{
    ProgressBar1->setValue(percent);
    // repaint paints at once instead of queuing, so the bar moves during the long copy.
    ProgressBar1->repaint();
}

void TBackupForm::saveClicked()
{
    m_buttonUsed = true;
    if (m_mode == Mode::Backup)
        CreateBackup();
    else
        RestoreBackup();
    // Runs after the backup or restore has finished, whatever its outcome.
    accept();
}

void TBackupForm::CreateBackup()
{
    m_ws.run([this] { runBackup(); });
}

void TBackupForm::RestoreBackup()
{
    m_ws.run([this] { runRestore(); });
}

void TBackupForm::runBackup()
{
    UserInterface &ui = m_ws.ui();
    const QString dataFolder = m_ws.folders().dataFolder;
    QString target = withSeparator(folder());
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        ui.error(QStringLiteral("Der Ordner „%1“ existiert nicht.")
                     .arg(QDir::toNativeSeparators(folder())));
        return;
    }
    const QString name = FileNameEdit->text().trimmed();
    // A name asks for a new subfolder, which must be a single valid component and must not exist
    // yet. It becomes the target only after mkdir succeeds.
    if (!name.isEmpty()) {
        const QString made = target + name;
        if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
            name == QLatin1String("..")) {
            ui.error(QStringLiteral("„%1“ ist kein gültiger Ordnername.").arg(name));
            return;
        }
        if (QFileInfo::exists(made)) {
            ui.error(QStringLiteral("Der Ordner „%1“ existiert bereits.")
                         .arg(QDir::toNativeSeparators(made)));
            return;
        }
        if (!QDir().mkdir(made)) {
            ui.error(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(made)));
            return;
        }
        target = withSeparator(made);
    }
    // A copy onto the tables themselves would replace them while open.
    if (sameFolder(target, dataFolder) || sameFolder(target, m_ws.folders().programFolder)) {
        ui.error(QStringLiteral("Das Backup kann nicht im Programm- oder Datenordner selbst "
                                "angelegt werden. Bitte wählen Sie einen anderen Ordner."));
        return;
    }
    const QStringList entries = BackupEntries(dataFolder);
    // Only the first data entry is probed, so a folder holding any set with that file name counts
    // as an old backup.
    if (!entries.isEmpty() && QFileInfo::exists(target + entries.first()) &&
        !ui.confirm(QStringLiteral("Altes Backup überschreiben?"), UserInterface::Default::No)) {
        ui.information(QStringLiteral("Backup wurde nicht durchgeführt! Wählen Sie einen neuen "
                                      "Ordner für das neue Backup!"));
        return;
    }
    QStringList failures;
    {
        // The wait cursor ends with this block, before any message box is shown.
        const WaitCursor wait(ui);
        failures = CreateBackupSet(dataFolder, m_ws.folders().programFolder, target,
                                   BackupDateText(m_today()), [this](int p) { setProgress(p); });
    }
    if (failures.isEmpty())
        ui.information(QStringLiteral("Backup wurde durchgeführt!"));
    else
        ui.error(QStringLiteral("Das Backup ist unvollständig. Diese Dateien konnten nicht "
                                "gesichert werden:\n") +
                 failures.join(QLatin1Char('\n')));
}

void TBackupForm::runRestore()
{
    UserInterface &ui = m_ws.ui();
    const QString source = withSeparator(folder());
    if (!HoldsBackup(source)) {
        ui.information(QStringLiteral("Kein Backup in diesem Ordner gefunden!"));
        return;
    }
    if (!ui.confirm(QStringLiteral("Wollen Sie diese Backup wirklich wieder herstellen?\n\n"
                                   "Hinweis: Damit wird die derzeitige Datenbank überschrieben. "
                                   "Derzeitige Daten gehen somit verloren!"),
                    UserInterface::Default::No))
        return;
    MainDatabase &database = m_ws.database();
    // The open table's descriptor and state are remembered before CloseTables, so the same table
    // can be reopened afterwards.
    const QString descriptor = database.descriptorName();
    const bool wasOpen = database.openTable() != nullptr;
    QStringList failures;
    {
        const WaitCursor wait(ui);
        if (Table *t = database.openTable())
            if (t->state() == Table::State::Edit || t->state() == Table::State::Insert)
                t->cancel(); // the restore replaces the record anyway
        // RestoreBackupSet requires closed tables.
        database.CloseTables();
        failures = RestoreBackupSet(source, m_ws.folders().dataFolder, m_ws.folders().programFolder,
                                    [this](int p) { setProgress(p); });
        // The catalogue is read again even when the restore failed, because files may have been
        // replaced in part.
        database.ReadCatalogue();
        if (wasOpen && !descriptor.isEmpty())
            database.OpenDatabase(descriptor);
    }
    // Emitted after every restore attempt, successful or not.
    emit catalogueRestored();
    m_ws.showRecordCount();
    if (failures.isEmpty())
        ui.information(QStringLiteral("Backup wurde erfolgreich wiederhergestellt!"));
    else
        ui.error(QStringLiteral("Das Backup wurde nicht wiederhergestellt. Diese Dateien konnten "
                                "nicht kopiert werden:\n") +
                 failures.join(QLatin1Char('\n')));
}
