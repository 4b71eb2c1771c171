#pragma once

#include "letters/WizardForm.h"

#include <optional>

class QRadioButton;
class Workspace;

// The import source chooser "Import": which import window to show next.
class TWizardImportForm : public WizardForm
{
    Q_OBJECT
public:
    enum class Choice { Database, WindowsMail, AddressBook, Outlook };

    explicit TWizardImportForm(Workspace &workspace, QWidget *parent = nullptr);

    QRadioButton *OtherRadioButton = nullptr;
    QRadioButton *WindowsMailRadioButton = nullptr;
    QRadioButton *OutlookRadioButton = nullptr;
    QRadioButton *OutlookButton = nullptr;

    // The checked choice, none when nothing is checked.
    std::optional<Choice> choice() const;

protected:
    void WeiterBitBtnClick() override;
};
