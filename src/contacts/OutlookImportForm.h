#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class OutlookFolder;
class OutlookNamespace;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class Workspace;

// "  SendORA Outlook Import": the contacts of the main contacts folder, or
// of one of its direct subfolders, in a preview grid; up to three further
// properties, each to a table field; the import appends the grid's rows.
// Made once; the property boxes keep their choices between showings. The
// window only sees the Outlook calls, never where they are answered from.
class TOutlookImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOutlookImportForm(Workspace &workspace, QWidget *parent = nullptr);
    ~TOutlookImportForm() override;

    // The session's namespace the next showing reads; owned by the caller.
    void setNamespace(OutlookNamespace *ns) { m_namespace = ns; }

    QLabel *Label1 = nullptr; // "Vorschau der Daten aus:"
    QComboBox *cbOutlookFolder = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QLabel *Anzeigelabel = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label6 = nullptr; // "Name ->"
    QLabel *Label7 = nullptr; // "E-Mail ->"
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *Import1Comboxbox = nullptr;
    QComboBox *Import2Comboxbox = nullptr;
    QComboBox *Import3Comboxbox = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QComboBox *ComboBox5 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *StartImportBitBtn = nullptr;
    QPushButton *AbortBitbtn = nullptr;

    // Fills the target boxes from the open table's field definitions.
    void CreateComponents();
    // Reads the current folder into the preview grid.
    void Runit();
    void cbOutlookFolderChange();
    void Import1ComboxboxChange();
    void StartImportBitBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    QComboBox *propertyBox(int slot) const;
    QComboBox *targetBox(int slot) const;

    Workspace &m_ws;
    OutlookNamespace *m_namespace = nullptr;
    std::unique_ptr<OutlookFolder> m_current;
    // The target boxes' display names and the matching field names.
    QStringList m_displayNames;
    QStringList m_fieldNames;
    // Grid column of each slot's values, -1 without one.
    QList<int> m_slotColumns{-1, -1, -1};
    bool m_updating = false;
};
