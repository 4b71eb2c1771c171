#pragma once

#include "export/DelimitedExport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Workspace;

// The delimited export window "Export": delimiter, the fields to export,
// header, only the marked records, trimming. The settings stay while the
// program runs; the field list is filled anew, all checked, every time the
// window is shown. "OK" hands the settings to the export and closes.
class TAsciiForm : public QDialog
{
    Q_OBJECT
public:
    using Exporter = std::function<void(const DelimitedExportSettings &)>;

    TAsciiForm(Workspace &workspace, Exporter exporter, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QCheckBox *TableHeaderCheckBox = nullptr;
    QCheckBox *OnlyMarkedCheckBox = nullptr;
    QCheckBox *TrimCheckBox = nullptr;
    QLabel *InfoLabel = nullptr;
    QPushButton *OKBitBtn = nullptr;
    QPushButton *AbortBitBtn = nullptr;

    // The settings as the window shows them.
    DelimitedExportSettings settings() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void OKBitBtnClick();

    Workspace &m_ws;
    Exporter m_exporter;
};
