/*
 * A tool dialog for finding records that share a value in one chosen column. On each show it
 * refills the column list, and on "Anwenden" it collects the matching records and writes their
 * values and the result list to two files in the temporary folder. It then opens the wizard, whose
 * ProceedChosen, DeleteChosen and keepIndex decide whether to stop, delete the duplicates or mark
 * them. The combo box captions and m_fieldNames are filled together, so runDuplicates can read the
 * field name by the combo's current index.
 */
#include "maintenance/SelectiveDuplicateForm.h"

#include "app/Workspace.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "maintenance/DeleteAdressesWizardForm.h"
#include "maintenance/Duplicates.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"
#include "util/LineFile.h"
#include "util/Words.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSelectiveDuplicateForm::TSelectiveDuplicateForm(Workspace &workspace,
                                                 TDeleteAdressesWizardForm &wizard, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_ws(workspace), m_wizard(wizard)
{
    setObjectName(QStringLiteral("SelectiveDuplicateForm"));
    setWindowTitle(QStringLiteral("Selektives Löschen doppelter Datensätze"));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral(
        "Mit dieser Funktion können Sie Datensätze, die in einen von Ihnen aus-\n"
        "gewählten Feld den gleichen Inhalt haben, löschen lassen. Bitte beachten \n"
        "Sie, dass die Feldinhalte zu 100% übereinstimmen müssen, um als Duplikate \n"
        "behandelt zu werden!"));
    lbl1 = new QLabel(QStringLiteral("Datenbankspalte:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    cbDB = new QComboBox(this);
    cbDB->setObjectName(QStringLiteral("cbDB"));
    lbl1->setBuddy(cbDB);
    btnDo = new QPushButton(QStringLiteral("Anwenden"), this);
    btnDo->setObjectName(QStringLiteral("btnDo"));
    btnDo->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnDo, &QPushButton::clicked, this, &TSelectiveDuplicateForm::btnDoClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *column = new QHBoxLayout;
    column->addWidget(lbl1);
    column->addWidget(cbDB, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDo);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addLayout(column);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

QString TSelectiveDuplicateForm::valueFilePath() const
{
    return QDir(m_ws.platform().folders.temp()).filePath(QStringLiteral("Dubletten1.txt"));
}

QString TSelectiveDuplicateForm::resultFilePath() const
{
    return QDir(m_ws.platform().folders.temp()).filePath(QStringLiteral("Dubletten_Ergebnis.txt"));
}

void TSelectiveDuplicateForm::showEvent(QShowEvent *event)
{
    fillColumns();
    QDialog::showEvent(event);
}

// Both lists are cleared and refilled on every show, so they reflect the field definitions as they
// are now.
void TSelectiveDuplicateForm::fillColumns()
{
    cbDB->clear();
    m_fieldNames.clear();
    // The first four definitions (ID, mark, invalid flag, last mail) are
    // never offered.
    const QStringList &lines = m_ws.database().fieldDefinitionLines();
    for (int i = 5; i < lines.size(); ++i) {
        // A line with an empty field name is skipped for both lists, which keeps caption i and
        // m_fieldNames[i] naming the same field.
        if (FieldAt(lines.at(i), 1).isEmpty())
            continue;
        // The caption is the ninth comma field of the line and the stored name is the first.
        cbDB->addItem(FieldAt(lines.at(i), 9));
        m_fieldNames << FieldAt(lines.at(i), 1);
    }
    // With two or more entries the second is preselected. With one entry index 0 is chosen, and
    // with none the index is -1, so no entry is selected.
    cbDB->setCurrentIndex(cbDB->count() > 1 ? 1 : cbDB->count() - 1);
}

void TSelectiveDuplicateForm::btnDoClick()
{
    m_ws.run([this] { runDuplicates(); });
}

void TSelectiveDuplicateForm::runDuplicates()
{
    Table *table = m_ws.requireTable();
    if (!table)
        return;
    UserInterface &ui = m_ws.ui();
    const StatusCleared cleared(m_ws);
    const auto progress = [this](const QString &text) { m_ws.showProgress(text); };
    // value() returns an empty string for an index outside the list, for example -1 when the box
    // is empty.
    const QString field = m_fieldNames.value(cbDB->currentIndex());

    DuplicateScan scan;
    {
        const WaitCursor wait(ui);
        scan = CollectDuplicates(*table, field, progress);
        QString error;
        // Both files are written before the wizard asks anything. A failed write reports the path
        // with native separators and returns before the table is changed.
        if (!WriteLineFile(valueFilePath(), scan.values, &error)) {
            ui.error(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(valueFilePath()), error));
            return;
        }
        // The result list is built from the collected values and kept in scan, where
        // DeleteDuplicates and MarkDuplicates read it later.
        scan.result = DuplicateResultList(scan.values, progress);
        if (!WriteLineFile(resultFilePath(), scan.result, &error)) {
            ui.error(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(resultFilePath()), error));
            return;
        }
    }

    m_ws.execModal(m_wizard);
    // If the wizard is left without proceeding, the method returns without accept(), so this
    // dialog stays open.
    if (!m_wizard.ProceedChosen)
        return;

    if (m_wizard.DeleteChosen) {
        // keepIndex 1 keeps the newest record of each group, and any other index keeps the oldest.
        const KeepRecord keep = m_wizard.keepIndex() == 1 ? KeepRecord::Newest : KeepRecord::Oldest;
        int deleted = 0;
        {
            const WaitCursor wait(ui);
            // The table's controls stay suspended only while the deletion runs; they are back
            // before the status and the record count are updated.
            const SuspendedControls suspended(*table);
            deleted = DeleteDuplicates(*table, scan, keep, progress);
        }
        m_ws.setStatusText(QString());
        m_ws.showRecordCount();
        // The number of records deleted: the count of result entries would
        // report 1 after deleting two of three equal records.
        ui.information(
            QStringLiteral("Prüfung abgeschlossen. %1 doppelte Datensätze gelöscht!").arg(deleted));
    } else {
        {
            const WaitCursor wait(ui);
            const SuspendedControls suspended(*table);
            MarkDuplicates(*table, scan, progress);
        }
        m_ws.setStatusText(QString());
        m_ws.showRecordCount();
        ui.information(QStringLiteral("Prüfung abgeschlossen. Doppelte Datensätze markiert!"));
    }
    // The dialog closes only after a completed delete or mark run.
    accept();
}
