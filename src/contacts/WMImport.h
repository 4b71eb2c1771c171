#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class Workspace;

// "Import von Windows Mail": the contact files (".contact") of a folder with
// check boxes; each checked file becomes a marked record with the contact's
// name and e-mail address. Each showing starts at the default folder.
class TWMImport : public QDialog
{
    Q_OBJECT
public:
    explicit TWMImport(Workspace &workspace, QWidget *parent = nullptr);

    // The profile folder + "contacts/"; where Windows Live Mail is installed,
    // its contacts folder below the profile.
    QString defaultFolder() const;
    QString importFolder() const { return m_folder; }
    bool windowsLiveMail() const;

    QLabel *Label1 = nullptr; // heading
    QLabel *Label2 = nullptr; // "Aktueller Importpfad"
    QLineEdit *Edit1 = nullptr;
    QToolButton *Loadbutton = nullptr;
    QListWidget *chklst1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *startbutton = nullptr;

    void LoadbuttonClick();
    void Liststuff();
    void BitBtn1Click();
    void BitBtn2Click();
    void startbuttonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void setFolder(const QString &folder);

    Workspace &m_ws;
    QString m_folder;
};
