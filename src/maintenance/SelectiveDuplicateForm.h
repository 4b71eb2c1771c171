#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class TDeleteAdressesWizardForm;
class Workspace;

// "Selektives Löschen doppelter Datensätze": finds the records with the same
// value in the chosen column and, as the wizard decides, deletes all but one
// of each group or marks them all.
class TSelectiveDuplicateForm : public QDialog
{
    Q_OBJECT
public:
    TSelectiveDuplicateForm(Workspace &workspace, TDeleteAdressesWizardForm &wizard,
                            QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *lbl1 = nullptr;
    QComboBox *cbDB = nullptr;
    QPushButton *btnDo = nullptr;
    QPushButton *btnCancel = nullptr;

    // The field names parallel to the captions of cbDB.
    const QStringList &fieldNames() const { return m_fieldNames; }

    void btnDoClick();

    // The working files in the temporary folder.
    QString valueFilePath() const;
    QString resultFilePath() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillColumns();
    void runDuplicates();

    Workspace &m_ws;
    TDeleteAdressesWizardForm &m_wizard;
    QStringList m_fieldNames;
};
