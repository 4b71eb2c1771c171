#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class Workspace;

// "Backup": saves every file of the Data folder and the catalogue into a
// folder, or restores such a folder, as the menu command sets the mode.
// The platform's folder chooser, rooted at the user's documents folder,
// stands for the drive and folder lists.
class TBackupForm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Backup, Restore };

    explicit TBackupForm(Workspace &workspace, QWidget *parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Today's date for the marker file (tests fix it).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    QLabel *DoLabel = nullptr;
    QLineEdit *DirectoryListBox1 = nullptr; // the chosen folder
    QPushButton *DirectoryButton = nullptr; // opens the folder chooser
    QLabel *DateinameLabel = nullptr;
    QLineEdit *FileNameEdit = nullptr;
    QListWidget *ListBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *SaveBitBtn = nullptr;
    QPushButton *AbortBitBtn = nullptr;

    // The chosen folder; a change refreshes ListBox1 in restore mode.
    void setFolder(const QString &folder);
    QString folder() const;

    void CreateBackup();
    void RestoreBackup();

signals:
    // A restore read the catalogue again.
    void catalogueRestored();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void chooseFolder();
    void refreshList();
    void setProgress(int percent);
    void saveClicked();
    void runBackup();
    void runRestore();

    Workspace &m_ws;
    Mode m_mode = Mode::Backup;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    // Escape closes the window only once a button has been used in this run.
    bool m_buttonUsed = false;
};

// The short date of the locale with a four-digit year ("24.12.2024").
QString BackupDateText(const QDate &date);
