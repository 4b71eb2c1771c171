/*
 * Tests three maintenance commands against a TestWorkspace: duplicate removal, record transfer
 * from a second database, and the repair-tool hand-off. The workspace's modal dialogs are answered
 * by steps queued in a ModalScript, and its messages are recorded by the scripted user interface.
 * A test fills the open table, and for transfers a second database "Quelle", then enqueues one
 * step per dialog it expects to open and calls the command. Afterwards it checks the recorded
 * texts, the table's columns and the working files. The kill test reruns this executable as a
 * child, chosen in main by an environment variable; the child runs TransferRecords and pauses
 * after its 1000th record so the parent can kill it while the transfer is under way.
 */
#include "ChildRun.h"
#include "ModalScript.h"
#include "TestTable.h"
#include "TestWorkspace.h"
#include "catalogue/Table.h"
#include "maintenance/DeleteAdressesWizardForm.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MigrationForm.h"
#include "maintenance/SelectiveDuplicateForm.h"
#include "maintenance/Transfer.h"
#include "util/Cp1252.h"
#include "util/LineFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>

// The duplicates window, the transfer window and the repair hand-off, driven
// through the main window's maintenance commands.

namespace {

// Field name used for the key column in every fixture, mapping and column check.
const QString kName = QStringLiteral("Name");
using Kind = ScriptedUserInterface::Kind;

// Members are built in declaration order, so ui is bound only after ws exists. The modal runner is
// installed before MaintenanceCommands is created, so every dialog the commands open is handed to
// the next queued step in modal.
struct World
{
    TestWorkspace ws;
    ScriptedUserInterface &ui = ws.scripted.ui();
    ModalScript modal;
    std::unique_ptr<MaintenanceCommands> commands;

    World()
    {
        // The runner captures this, so it refers to this World object for as long as the workspace
        // uses it.
        ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
        commands = std::make_unique<MaintenanceCommands>(ws.workspace);
    }
    // Dereferences the workspace's open table, so it is only meaningful after ws.openWith has run.
    Table &table() { return *ws.database.table(); }
    // The migration form belongs to commands; tests read it both inside a modal step and after it
    // has closed.
    TMigrationForm &migration() { return *commands->MigrationForm(); }
    QComboBox *row(const QString &field)
    {
        // Rows are found by object name "Combo_" plus the target field name; a field without a row
        // yields null, which the transfer test checks.
        return migration().findChild<QComboBox *>(QStringLiteral("Combo_") + field);
    }
};

QList<TestTable::Record> named(const QStringList &names)
{
    // One record per name, holding only the Name field, in the order given.
    QList<TestTable::Record> out;
    for (const QString &n : names)
        out << TestTable::Record{{kName, n}};
    return out;
}

// Ten source records: Name N1.., Vorname V1.., Str S1.., Ort O1..; marked
// are the third, sixth and eighth.
QList<TestTable::Record> sourceRecords()
{
    QList<TestTable::Record> out;
    // For example, i = 3 gives N3, V3, S3, O3 and Selected "Wahr"; every other record outside 3, 6
    // and 8 gets "Falsch".
    for (int i = 1; i <= 10; ++i)
        out << TestTable::Record{{kName, QStringLiteral("N%1").arg(i)},
                                 {QStringLiteral("Vorname"), QStringLiteral("V%1").arg(i)},
                                 {QStringLiteral("Str"), QStringLiteral("S%1").arg(i)},
                                 {QStringLiteral("Ort"), QStringLiteral("O%1").arg(i)},
                                 {QStringLiteral("Selected"),
                                  QLatin1String(i == 3 || i == 6 || i == 8 ? "Wahr" : "Falsch")}};
    return out;
}

// A second database "Quelle" holding records.
void addSource(World &w, const QList<TestTable::Record> &records)
{
    // The database is registered first, then its table file is created under the data folder; the
    // local Table only serves the creation.
    w.ws.addDatabase(QStringLiteral("Quelle"), QStringLiteral("Quelle"));
    Table t;
    TestTable::create(t, w.ws.folder.dataPath() + QStringLiteral("Quelle.DB"), records);
}

} // namespace

// Each slot builds its own World, so no table, queued step or recorded message carries over
// between tests or data rows.
class TransferTest : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ duplicates

    void duplicatesWindowRunsTheWizardsChoice_data()
    {
        QTest::addColumn<QString>("option"); // wizard: delete-oldest, delete-newest, mark, cancel
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("messages");
        // Koch, koch and KOCH sit at positions 0, 2 and 4 and count as one value regardless of
        // case; Lange, at index 3, is the record the test body marks.
        const QStringList names{"Koch", "Wolf", "koch", "Lange", "KOCH"};
        QTest::newRow("delete, keep the oldest")
            << "delete-oldest" << QStringList{"Koch", "Wolf", "Lange"} << QStringList{"Lange"}
            << QStringList{"Prüfung abgeschlossen. 2 doppelte Datensätze gelöscht!"};
        QTest::newRow("delete, keep the newest")
            << "delete-newest" << QStringList{"Wolf", "Lange", "KOCH"} << QStringList{"Lange"}
            << QStringList{"Prüfung abgeschlossen. 2 doppelte Datensätze gelöscht!"};
        // Marking ends with only the three Koch records marked, so Lange's earlier mark is
        // cleared; nothing is deleted.
        QTest::newRow("mark") << "mark" << names << QStringList{"Koch", "koch", "KOCH"}
                              << QStringList{
                                     "Prüfung abgeschlossen. Doppelte Datensätze markiert!"};
        // Cancelling deletes nothing and shows no message, Lange keeps its mark, and the
        // duplicates form is still visible afterwards.
        QTest::newRow("wizard cancelled")
            << "cancel" << names << QStringList{"Lange"} << QStringList{};
    }
    void duplicatesWindowRunsTheWizardsChoice()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, messages);
        World w;
        QList<TestTable::Record> records = named({"Koch", "Wolf", "koch", "Lange", "KOCH"});
        // Gives Lange an existing mark, to show which options keep or clear marks.
        records[3].insert(QStringLiteral("Selected"), QStringLiteral("Wahr"));
        w.ws.openWith(records);
        QStringList captions;
        bool formStillOpen = false;
        // First step, the duplicates form: it collects the field captions and expects index 1 to
        // be preselected. It then picks Name by its position in fieldNames(), which assumes the
        // combo and that list share indices. Clicking btnDo runs the check and opens the wizard,
        // the second step, inside this click; formStillOpen records afterwards whether the form
        // closed.
        w.modal.steps.enqueue([&](QDialog &d) {
            auto &form = static_cast<TSelectiveDuplicateForm &>(d);
            for (int i = 0; i < form.cbDB->count(); ++i)
                captions << form.cbDB->itemText(i);
            QCOMPARE(form.cbDB->currentIndex(), 1);
            form.cbDB->setCurrentIndex(form.fieldNames().indexOf(kName));
            form.btnDo->click();
            formStillOpen = form.isVisible();
        });
        // Second step, the wizard: immediate deletion is preselected. Cancel presses Abort, "mark"
        // switches to manual marking, and otherwise combo index 0 keeps the oldest and 1 the
        // newest before Weiter is pressed.
        w.modal.steps.enqueue([&](QDialog &d) {
            auto &wizard = static_cast<TDeleteAdressesWizardForm &>(d);
            QVERIFY(wizard.DeleteSofortRadioButton->isChecked()); // chosen on first showing
            if (option == QLatin1String("cancel")) {
                wizard.AbortBitBtn->click();
                return;
            }
            if (option == QLatin1String("mark"))
                wizard.ManuellDeleteRadioButton->click();
            else
                wizard.ComboBox1->setCurrentIndex(option == QLatin1String("delete-newest") ? 1 : 0);
            wizard.WeiterBitBtn->click();
        });
        // The command drains both queued steps in order before it returns.
        w.commands->SelektivesLschendoppelterDatenstze1Click();
        // Mail, the first four definitions left out.
        QCOMPARE(captions.mid(0, 4), (QStringList{"E-Mail", "Anrede", "Betreff", "Name"}));
        QCOMPARE(w.ui.texts(Kind::Information), messages);
        QCOMPARE(formStillOpen, option == QLatin1String("cancel"));
        Table &t = w.table();
        // Clearing the index name reads records in physical order, so the survivors are listed in
        // insertion order.
        t.setIndexName(QString());
        QCOMPARE(TestTable::column(t, kName), remaining);
        QCOMPARE(TestTable::markedNames(t), marked);
        // Every wait state begun during the check was ended again.
        QCOMPARE(w.ui.waitDepth(), 0);
        // The working files: every value, then the result list.
        const QString temp = w.ws.scripted.folders().temp() + QLatin1Char('/');
        // The value file holds each record's chosen value lower-cased, in record order, for every
        // option including cancel, because it is written before the wizard opens.
        QCOMPARE(ReadLineFile(temp + QStringLiteral("Dubletten1.txt")),
                 (QStringList{"koch", "wolf", "koch", "lange", "koch"}));
        // Only "koch" has duplicates, so the result file is one line, 4 letters plus CR LF, which
        // is 6 bytes; a file that cannot be opened yields -1 and fails the comparison.
        QCOMPARE(QFile(temp + QStringLiteral("Dubletten_Ergebnis.txt")).open(QIODevice::ReadOnly)
                     ? QFile(temp + QStringLiteral("Dubletten_Ergebnis.txt")).size()
                     : -1,
                 qint64(6)); // "koch\r\n"
    }

    void duplicatesCountTheDeletedRecords()
    {
        // Three records with the same value and no other duplicates: two go.
        World w;
        // "a", "A" and "a " count as one value, so case and trailing blanks are ignored. 4 records
        // minus 2 deleted leaves "a" and "b", with the wizard left on its default choice.
        w.ws.openWith(named({"a", "b", "A", "a "}));
        w.modal.steps.enqueue([](QDialog &d) {
            auto &form = static_cast<TSelectiveDuplicateForm &>(d);
            form.cbDB->setCurrentIndex(form.fieldNames().indexOf(kName));
            form.btnDo->click();
        });
        w.modal.steps.enqueue(
            [](QDialog &d) { static_cast<TDeleteAdressesWizardForm &>(d).WeiterBitBtn->click(); });
        w.commands->SelektivesLschendoppelterDatenstze1Click();
        QCOMPARE(w.ui.texts(Kind::Information),
                 QStringList{"Prüfung abgeschlossen. 2 doppelte Datensätze gelöscht!"});
        QCOMPARE(w.table().recordCount(), 2);
    }

    void duplicatesNeedAnOpenDatabase()
    {
        World w;
        // With no database open, btnDo only reports the missing database. The wizard never opens,
        // so modal.shown lists only the duplicates form, and texts() without a kind gathers every
        // message.
        w.modal.steps.enqueue(
            [](QDialog &d) { static_cast<TSelectiveDuplicateForm &>(d).btnDo->click(); });
        w.commands->SelektivesLschendoppelterDatenstze1Click();
        QCOMPARE(w.ui.texts(), QStringList{"Zuerst Datenbank öffnen!"});
        QCOMPARE(w.modal.shown, QStringList{"SelectiveDuplicateForm"});
    }

    // ------------------------------------------------------------ transfer

    void percentRoundsHalvesToEven_data()
    {
        // TransferStatusText(k, n) rounds k·100/n half to even: 12.5 becomes 12, 37.5 becomes 38,
        // 0.5 becomes 0 and 1.5 becomes 2. Non-half values round to the nearest, as 66.7 does to
        // 67.
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 of 8: 12.5") << 1 << 8 << "1 Datensäte von 8 (12 Prozent)";
        QTest::newRow("3 of 8: 37.5") << 3 << 8 << "3 Datensäte von 8 (38 Prozent)";
        QTest::newRow("5 of 8: 62.5") << 5 << 8 << "5 Datensäte von 8 (62 Prozent)";
        QTest::newRow("1 of 200: 0.5") << 1 << 200 << "1 Datensäte von 200 (0 Prozent)";
        QTest::newRow("3 of 200: 1.5") << 3 << 200 << "3 Datensäte von 200 (2 Prozent)";
        QTest::newRow("2 of 3: 66.7") << 2 << 3 << "2 Datensäte von 3 (67 Prozent)";
        QTest::newRow("all") << 7 << 7 << "7 Datensäte von 7 (100 Prozent)";
    }
    void percentRoundsHalvesToEven()
    {
        QFETCH(int, k);
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(TransferStatusText(k, n), text);
    }

    void mappableFieldsBeginWithTheTenthLine()
    {
        // The first nine definition lines are skipped, so fields.at(i) comes from lines[i + 9]:
        // index 3 is lines[12] and index 4 is lines[13].
        QStringList lines = TestTable::definitionLines();
        // A blank display part falls back to the field name after trimming, so "PLZ" is shown; a
        // non-blank one, such as "Wohnort", is shown instead of the name.
        lines[12] = QStringLiteral("PLZ|ftString|False|10| | | |False|   "); // no display name
        lines[13] = QStringLiteral("Ort|ftString|False|50| | | |False|Wohnort");
        const QList<TransferField> fields = MappableFields(lines);
        QCOMPARE(fields.first().name, QStringLiteral("Vorname"));
        QCOMPARE(fields.at(3).shown, QStringLiteral("PLZ"));
        QCOMPARE(fields.at(4).shown, QStringLiteral("Wohnort"));
        QCOMPARE(fields.size(), lines.size() - 9);
    }

    // Mapping "target=source" pairs by shown name; the target's columns
    // afterwards, in ID order.
    void transferCopiesPositionalAndMappedFields_data()
    {
        QTest::addColumn<bool>("onlyMarked");
        QTest::addColumn<QStringList>("mapping");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QStringList>("vornamen");
        QTest::addColumn<QStringList>("orte");
        QTest::addColumn<QStringList>("strassen");
        // For example, series("N", {3, 6, 8}) gives N3, N6, N8.
        const auto series = [](const char *prefix, QList<int> numbers) {
            QStringList out;
            for (int i : numbers)
                out << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
            return out;
        };
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const QList<int> marked{3, 6, 8};
        QStringList allMarks;
        for (int i : all)
            allMarks << QLatin1String(marked.contains(i) ? "Wahr" : "Falsch");
        const QStringList emptyTen(10, QString());
        // Every record is copied with its Selected value. Vorname, the ninth field, is copied by
        // position, Ort comes through the Ort mapping, and Str, which nothing maps, stays empty.
        QTest::newRow("all, marks travel, ninth field by position")
            << false << QStringList{"Ort=Ort"} << series("N", all) << allMarks << series("V", all)
            << series("O", all) << emptyTen;
        // Only records 3, 6 and 8 are transferred, so every transferred record arrives marked.
        QTest::newRow("3 of 10 marked")
            << true << QStringList{"Ort=Ort"} << series("N", marked)
            << QStringList{"Wahr", "Wahr", "Wahr"} << series("V", marked) << series("O", marked)
            << QStringList(3, QString());
        // A mapping onto Vorname replaces its positional copy with the source's Ort values, and
        // the target Ort is then left empty.
        QTest::newRow("ninth field mapped overrides its copy")
            << false << QStringList{"Vorname=Ort"} << series("N", all) << allMarks
            << series("O", all) << emptyTen << emptyTen;
        // One source field, shown as "Straße", may feed two target rows; both Ort and Str receive
        // S1 to S10.
        QTest::newRow("two rows on one source field")
            << false << QStringList{"Ort=Straße", "Str=Straße"} << series("N", all) << allMarks
            << series("V", all) << series("S", all) << series("S", all);
    }
    void transferCopiesPositionalAndMappedFields()
    {
        QFETCH(bool, onlyMarked);
        QFETCH(QStringList, mapping);
        QFETCH(QStringList, names);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, vornamen);
        QFETCH(QStringList, orte);
        QFETCH(QStringList, strassen);
        World w;
        // The target starts empty; the source holds the ten records of sourceRecords.
        w.ws.openWith({});
        addSource(w, sourceRecords());
        QList<int> percents;
        QString status;
        // The single confirmation question of the transfer is answered yes.
        w.ui.queueConfirm(true);
        // Start stays disabled until a source is chosen, and ComboBox2 is fixed to the open
        // database. ComboBox1Change is called explicitly after the index change; index 1 is
        // "Quelle", while index 0 is the open database itself, as the refusal test shows.
        w.modal.steps.enqueue([&](QDialog &) {
            TMigrationForm &f = w.migration();
            QVERIFY(!f.StartBitBtn->isEnabled());
            QCOMPARE(f.ComboBox2->currentText(), QStringLiteral("Adressen (Standard)"));
            QVERIFY(!f.ComboBox2->isEnabled());
            f.ComboBox1->setCurrentIndex(1);
            f.ComboBox1Change();
            QVERIFY(f.StartBitBtn->isEnabled());
            for (const QString &pair : mapping) {
                QComboBox *box = w.row(pair.section(QLatin1Char('='), 0, 0));
                QVERIFY(box);
                box->setCurrentIndex(box->findText(pair.section(QLatin1Char('='), 1)));
                // Index 0 is "Nichts", so a positive index proves the shown source name was found.
                QVERIFY(box->currentIndex() > 0);
            }
            (onlyMarked ? f.SeletctierteRadioButton : f.AlleRadioButton)->click();
            // The form is the connection's context, so the collecting lambda is disconnected when
            // the form is destroyed.
            connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int v) { percents << v; });
            // The whole transfer runs inside this click, so the status label read next is already
            // final.
            f.StartBitBtn->click();
            status = f.StatusLabel->text();
        });
        w.commands->Datentransfer1Click();
        // The question names the number of records to be copied: 10 for all, 3 for marked only.
        QCOMPARE(
            w.ui.texts(Kind::Confirm),
            QStringList{QStringLiteral("Es werden %1 Datensätze aus der Datenbank \"Quelle\" in "
                                       "die Datenbank \"Adressen (Standard) \" übernommen.\n"
                                       "Wollen Sie den Transfer starten?")
                            .arg(names.size())});
        QVERIFY(!w.migration().isVisible());
        QVERIFY(w.migration().mayClose());
        Table &t = w.table();
        QCOMPARE(TestTable::column(t, kName), names);
        QCOMPARE(TestTable::column(t, QStringLiteral("Selected")), marks);
        QCOMPARE(TestTable::column(t, QStringLiteral("Vorname")), vornamen);
        QCOMPARE(TestTable::column(t, QStringLiteral("Ort")), orte);
        QCOMPARE(TestTable::column(t, QStringLiteral("Str")), strassen);
        QCOMPARE(percents.last(), 100);
        QCOMPARE(status, TransferStatusText(names.size(), names.size()));
        // What the grid shows is in the file.
        Table reopened;
        // A separate Table opened from the same file shows that the records were written, not just
        // held in the open table.
        reopened.setTableName(t.tableName());
        reopened.open();
        QCOMPARE(reopened.recordCount(), names.size());
    }

    void progressOfEightRecords()
    {
        World w;
        w.ws.openWith({});
        // Eight records give one progress value each: 12.5 to 12, 25, 37.5 to 38, 50, 62.5 to 62,
        // 75, 87.5 to 88 and 100. The values all differ, so valueChanged fires for every record.
        addSource(w, sourceRecords().mid(0, 8));
        QList<int> percents;
        w.ui.queueConfirm(true);
        w.modal.steps.enqueue([&](QDialog &) {
            TMigrationForm &f = w.migration();
            f.ComboBox1->setCurrentIndex(1);
            f.ComboBox1Change();
            // Index 1 is the first source field after "Nichts", which gives Start a mapping to
            // work with.
            w.row(QStringLiteral("Ort"))->setCurrentIndex(1);
            f.AlleRadioButton->click();
            connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int v) { percents << v; });
            f.StartBitBtn->click();
        });
        w.commands->Datentransfer1Click();
        QCOMPARE(percents, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    }

    void transferRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("startEnabled");
        // Picking the open database itself as the source leaves Start disabled and shows the
        // identity message.
        QTest::newRow("source is the open database")
            << "same"
            << QStringList{"Quell und Zieldatenbank identisch! Datensätze können nicht "
                           "in sich selbst übernommen werden!"}
            << false;
        // Start is enabled, but pressing it with no row mapped only warns and copies nothing.
        QTest::newRow("no field mapped")
            << "unmapped" << QStringList{"Bitte treffen Sie zuerst eine Zuordnung für die Felder!"}
            << true;
        // With a row mapped, the queued "no" to the confirmation stops the transfer without any
        // message.
        QTest::newRow("confirmation declined") << "declined" << QStringList{} << true;
    }
    void transferRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, messages);
        QFETCH(bool, startEnabled);
        World w;
        w.ws.openWith({});
        addSource(w, sourceRecords());
        bool enabled = false;
        bool visibleAfterEscape = false;
        // The queued "no" is only consumed in the declined case; the other cases never ask.
        w.ui.queueConfirm(false);
        w.modal.steps.enqueue([&](QDialog &) {
            TMigrationForm &f = w.migration();
            f.ComboBox1->setCurrentIndex(situation == QLatin1String("same") ? 0 : 1);
            f.ComboBox1Change();
            if (situation == QLatin1String("declined"))
                w.row(QStringLiteral("Ort"))->setCurrentIndex(2);
            // In the "same" case Start is disabled, so it is not pressed.
            if (f.StartBitBtn->isEnabled())
                f.StartBitBtn->click();
            enabled = f.StartBitBtn->isEnabled();
            QTest::keyClick(&f, Qt::Key_Escape);
            visibleAfterEscape = f.isVisible();
            // Abort is what closes the form and lets Datentransfer1Click return.
            f.AbortBitBtn->click();
        });
        w.commands->Datentransfer1Click();
        QCOMPARE(w.ui.texts(Kind::Information), messages);
        QCOMPARE(enabled, startEnabled);
        QVERIFY(visibleAfterEscape); // Escape alone does not close it yet
        // No case adds a record to the target.
        QCOMPARE(w.table().recordCount(), 0);
    }

    void sourceFieldWithoutDisplayNameIsListedByName()
    {
        World w;
        w.ws.openWith({});
        addSource(w, sourceRecords());
        QStringList pro = ReadLineFile(w.ws.folder.dataPath() + QStringLiteral("Quelle.pro"));
        // Index 13 of the source's definition file is checked to be the Ort line before its
        // display part is blanked.
        QStringList parts = pro[13].split(QLatin1Char('|'));
        QCOMPARE(parts.first().trimmed(), QStringLiteral("Ort"));
        parts.last() = QStringLiteral("   ");
        pro[13] = parts.join(QLatin1Char('|'));
        // The edited definitions are written back before the form is opened, so the form reads the
        // blanked display name.
        w.ws.folder.writeLines(QStringLiteral("Data/Quelle.pro"), pro);
        QStringList items;
        QString label;
        w.modal.steps.enqueue([&](QDialog &) {
            TMigrationForm &f = w.migration();
            f.ComboBox1->setCurrentIndex(1);
            f.ComboBox1Change();
            QComboBox *box = w.row(QStringLiteral("Ort"));
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            label = f.findChild<QLabel *>(QStringLiteral("Label_Ort"))->text();
            f.AbortBitBtn->click();
        });
        w.commands->Datentransfer1Click();
        // "Nichts" comes first, then source fields by shown name; Ort, now without a display name,
        // is listed under its field name.
        QCOMPARE(items.mid(0, 2), (QStringList{"Nichts", "Vorname"}));
        QVERIFY(items.contains(QStringLiteral("Ort")));
        QCOMPARE(label, QStringLiteral("----->  wird übernommen in das Feld \"Ort\""));
    }

    // A transfer killed half way adds nothing, and the table opens.
    void killedTransferAddsNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Ziel.DB"));
        const QString source = dir.filePath(QStringLiteral("Quelle.DB"));
        {
            Table t;
            TestTable::create(t, target, named({"schon da"}));
            // 3000 records, so the child is still far from done when it pauses after 1000.
            QList<TestTable::Record> many;
            for (int i = 0; i < 3000; ++i)
                many << TestTable::Record{{kName, QStringLiteral("Q%1").arg(i)}};
            Table s;
            TestTable::create(s, source, many);
        }
        // The child is this same executable with the variable set to "target|source"; main sends
        // it to runTransferChild.
        ChildRun child(QStringLiteral("LORVANE_TRANSFER_CHILD"),
                       target + QLatin1Char('|') + source);
        QVERIFY(child.started());
        // readUntil waits for the child's "1000" line. The kill comes before the check, so the
        // child is killed whether or not the line arrived.
        const bool midway = child.readUntil("1000\n");
        child.kill();
        QVERIFY(midway);
        Table t;
        t.setTableName(target);
        t.open();
        // Only the record that was there before the transfer remains.
        QCOMPARE(TestTable::column(t, kName), QStringList{"schon da"});
    }

    // ------------------------------------------------------------ repair hand-off

    void repairHandOff_data()
    {
        // With no registry entry the shell opens RepairToolPage. With InstallLocation set and the
        // program present, the program is started, quit is requested and the table is closed. With
        // the location set but no program, nothing is opened.
        QTest::addColumn<QString>("installed"); // "", "with-program", "without-program"
        QTest::addColumn<QStringList>("shellTargets");
        QTest::addColumn<bool>("quits");
        QTest::newRow("not registered: the maker's page")
            << "" << QStringList{MaintenanceCommands::RepairToolPage} << false;
        QTest::newRow("registered with its program")
            << "with-program" << QStringList{"PROGRAM"} << true;
        QTest::newRow("registered, program missing") << "without-program" << QStringList{} << false;
    }
    void repairHandOff()
    {
        QFETCH(QString, installed);
        QFETCH(QStringList, shellTargets);
        QFETCH(bool, quits);
        World w;
        w.ws.openWith(named({"x"}));
        QTemporaryDir tool;
        const QString program = tool.filePath(QStringLiteral("TABMEND.exe"));
        if (!installed.isEmpty())
            w.ws.scripted.registry().setValue(MaintenanceCommands::RepairToolKey,
                                              QStringLiteral("InstallLocation"), tool.path());
        if (installed == QLatin1String("with-program"))
            QFile(program).open(QIODevice::WriteOnly);
        // The program's path is only known at run time, so the placeholder in the data row is
        // replaced here.
        shellTargets.replaceInStrings(QStringLiteral("PROGRAM"), program);
        // The spy must exist before the command runs to count the emitted signal.
        QSignalSpy quit(w.commands.get(), &MaintenanceCommands::quitRequested);
        w.commands->DatenbankWartungReparatur1Click();
        QStringList targets;
        for (const auto &call : w.ws.scripted.shell().calls())
            targets << call.target;
        QCOMPARE(targets, shellTargets);
        QCOMPARE(quit.count(), quits ? 1 : 0);
        QCOMPARE(w.ui.texts(Kind::Plain),
                 quits ? QStringList{"ACHTUNG! Lorvane muss jetzt beendet und nach der Reparatur "
                                     "gestartet werden!"}
                       : QStringList{});
        // The open table is closed exactly when the program is about to quit.
        QCOMPARE(w.ws.database.openTable() == nullptr, quits);
    }
};

// The child of the killed transfer: reports each record and waits after the
// 1000th, with the transaction open, to be killed.
static int runTransferChild(const QString &job)
{
    Table target, source;
    // Everything before the first '|' is the target path; the rest is the source path.
    target.setTableName(job.section(QLatin1Char('|'), 0, 0));
    target.open();
    source.setTableName(job.section(QLatin1Char('|'), 1));
    source.open();
    QFile out;
    // stdout is wrapped in a QFile so that each line can be flushed at once; exit code 2 means
    // stdout could not be opened.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    // One pair maps the target's Name to the source's Name by field index. After each record the
    // callback writes k and flushes, so the parent sees the count at once; at k = 1000 it sleeps
    // long enough to be killed mid-transfer.
    TransferRecords(target, source, {{target.fieldIndex(kName), source.fieldIndex(kName)}},
                    [&](int k, int) {
                        out.write(QByteArray::number(k) + '\n');
                        out.flush();
                        if (k == 1000)
                            QThread::sleep(60);
                    });
    return 0;
}

int main(int argc, char **argv)
{
    // A set variable selects child mode, which needs only QCoreApplication. The tests need
    // QApplication because they create widgets.
    const QString job = qEnvironmentVariable("LORVANE_TRANSFER_CHILD");
    if (!job.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runTransferChild(job);
    }
    QApplication app(argc, argv);
    TransferTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transfer.moc"
