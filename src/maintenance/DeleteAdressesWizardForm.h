#pragma once

#include "letters/WizardForm.h"

class QComboBox;
class QLabel;
class QRadioButton;
class Workspace;

// "Doppelte Datensätze löschen": delete the duplicates keeping the oldest
// or newest record of each group, or mark them for deleting by hand.
class TDeleteAdressesWizardForm : public WizardForm
{
    Q_OBJECT
public:
    explicit TDeleteAdressesWizardForm(Workspace &workspace, QWidget *parent = nullptr);

    QLabel *Label3 = nullptr;
    QRadioButton *DeleteSofortRadioButton = nullptr;
    QRadioButton *ManuellDeleteRadioButton = nullptr;
    QComboBox *ComboBox1 = nullptr;

    // The delete option was chosen / the wizard was left with "Weiter" in
    // this showing.
    bool DeleteChosen = false;
    bool ProceedChosen = false;
    // 0 keeps the oldest record of a group, 1 the newest.
    int keepIndex() const;

protected:
    void showEvent(QShowEvent *event) override;
    void WeiterBitBtnClick() override;
};
