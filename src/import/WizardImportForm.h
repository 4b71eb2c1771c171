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

    // Whether this build has the window behind a choice. A choice is offered
    // only when its window exists; switch one on here when its window lands.
    static bool WindowExists(Choice choice);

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
