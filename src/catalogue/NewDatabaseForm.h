#pragma once

#include <QDialog>
#include <QStringList>

class Workspace;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window for a new database: its name and the names of the additional
// fields, one per line. "OK" checks them and closes only when the table
// name is free; the main window's command then writes the database. The
// controls keep their contents from one use to the next.
class TNewDatabaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewDatabaseForm(Workspace &workspace, QWidget *parent = nullptr);

    // Set by the last successful "OK": the name as typed (untrimmed) and
    // the table name made from it.
    QString DisplayName;
    QString TableName;
    // The lines of Memo2, blank ones included.
    QStringList FieldLines() const;

    void BitBtn1Click();
    // The check when the window closes with "OK"; false keeps it open.
    bool FormCloseQuery();

    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Workspace &m_ws;
};
