#pragma once

#include "maintenance/Transfer.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class Table;
class Workspace;

// "Transfer": copies the records of another database of the catalogue into
// the open one, the leading fields by position and the others as the
// mapping rows say.
class TMigrationForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMigrationForm(Workspace &workspace, QWidget *parent = nullptr);
    ~TMigrationForm() override;

    QLabel *TopLabel = nullptr;
    QComboBox *ComboBox1 = nullptr; // source
    QComboBox *ComboBox2 = nullptr; // target, always disabled
    QLabel *Label1 = nullptr;
    QRadioButton *AlleRadioButton = nullptr;
    QRadioButton *SeletctierteRadioButton = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *StatusLabel = nullptr;
    QPushButton *StartBitBtn = nullptr;
    QPushButton *AbortBitBtn = nullptr;
    QPushButton *HilfeBitBtn = nullptr;

    void FormShow();
    void FormHide();
    void ComboBox1Change();
    void ComboBox2Change();
    void StartBitBtnClick();
    void AbortBitBtnClick();
    void HilfeBitBtnClick();

    // Whether Escape may close the window.
    bool mayClose() const { return m_mayClose; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void BuildTransferRows();
    void FreeTransferRows();
    void fillRowBoxes();
    // The field definition lines of catalogue entry index (0 = first after
    // the header); an unreadable file is reported and gives false.
    bool loadDefinitions(int index, QStringList *lines);
    QString catalogueLine(int index) const;
    void runTransfer();

    Workspace &m_ws;
    QList<TransferField> m_sourceFields;
    QList<TransferField> m_targetFields;
    QList<QComboBox *> m_rowBoxes;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    std::unique_ptr<Table> m_migrationTable;
    bool m_mayClose = false;
    qint64 m_lastPaint = 0;
};
