#pragma once

#include "letters/WizardForm.h"

#include <optional>

class QRadioButton;
class Workspace;

// The export chooser "Export": a spreadsheet or a delimited text file.
class TExportWizzard1Form : public WizardForm
{
    Q_OBJECT
public:
    enum class Choice { Spreadsheet, Delimited };

    explicit TExportWizzard1Form(Workspace &workspace, QWidget *parent = nullptr);

    QRadioButton *ExcelRadioButton = nullptr;
    QRadioButton *OtherRadioButton = nullptr;

    // The checked choice, none when nothing is checked.
    std::optional<Choice> choice() const;

protected:
    void WeiterBitBtnClick() override;
};
