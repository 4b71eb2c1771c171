/*
 * Drives the form-letter commands end to end against scripted platform doubles. Each test slot
 * builds a fresh World, queues one ModalScript step per modal dialog it expects and any
 * file-dialog answers on the user interface, then calls one FormLetters command. Afterwards it
 * checks which dialogs were shown, which messages appeared, what the scripted shell was asked to
 * start and which files were written. Every World's letters folder starts with three read-only
 * templates plus Vorlagen.ini. Several tests check that commands which rename the templates while
 * a file dialog is open leave them back under their names and modes. Modal steps are consumed in
 * queue order, so each queue must follow the dialog sequence the command opens.
 */
#include "ModalScript.h"
#include "ProgramFolder.h"
#include "TestWorkspace.h"
#include "letters/FormLetters.h"
#include "letters/GrussformelForm.h"
#include "letters/MailquestionsForm.h"
#include "letters/NoSendoraForm.h"
#include "letters/OpenOrNewForm.h"
#include "letters/SerialMail.h"
#include "platform/ScriptedPlatform.h"
#include "util/LineFile.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QQueue>
#include <QtTest>

using Kind = ScriptedUserInterface::Kind;

namespace {

// Every read bit and no write bit; World gives the templates this mode so tests can check that
// commands restore it.
const QFile::Permissions ReadOnly =
    QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;

// Owner, group and others only: the "user" bits describe whoever runs the
// test, and root may always write.
QFile::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}
// The read-only mode as modeOf reports it: ReadOnly without the user bit that modeOf strips, so
// the two compare equal for any account.
const QFile::Permissions ReadOnlyMode = ReadOnly & ~QFile::ReadUser;
// Created read-only in every World's letters folder and listed in this order in Vorlagen.ini.
const QStringList Templates = {QStringLiteral("Brief-Vorlage.doc"),
                               QStringLiteral("Adress-Etikett.doc"),
                               QStringLiteral("Briefumschlag.doc")};
// The information text OpenOwnLetter is expected to show when the folder offers no own letter to
// choose.
const QString NoLetters =
    QStringLiteral("Keine Serienbriefe gefunden! Bitte schreiben Sie zuerst einen Serienbrief!");

// Plain files only, sorted by name, so the result can be compared with a sorted expected list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// QVERIFY in a void helper returns only from the helper; the calling test goes on but is already
// marked failed.
void writeFile(const QString &path, const QByteArray &bytes = "doc")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the marker "<missing>" instead of empty bytes, so an absent file never equals an
// expected empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The letters folder as it shows while the own-documents dialog is up.
class WatchingUserInterface : public ScriptedUserInterface
{
public:
    // Set by World before any command runs; openFileName lists this folder.
    QString lettersFolder;
    // Snapshot of the letters folder taken when the file dialog opens, i.e. while the command has
    // the templates renamed.
    QStringList filesDuringDialog;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        // Captures the folder before delegating, so the snapshot shows what the user would browse
        // in the dialog.
        filesDuringDialog = filesIn(lettersFolder);
        return ScriptedUserInterface::openFileName(caption, folder, filter);
    }
};

// Builds a modal step that clicks the named button; a missing button fails the test with the name
// as its message.
std::function<void(QDialog &)> click(const QString &name)
{
    return [name](QDialog &d) {
        auto *button = d.findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    };
}

} // namespace

// Every slot builds its own World, so no file, table or script state carries from one test into
// the next.
class LettersTest : public QObject
{
    Q_OBJECT

    // One world per test: platform doubles, program folder, letters folder,
    // an address table and the commands.
    // The workspace's open table with the merge fields Anrede and Name.
    struct Addresses
    {
        // Reference into the workspace's open table; it stays valid only while the owning World
        // lives.
        Table &table;
        void add(bool marked, const QStringList &values)
        {
            // The marked flag decides whether the record counts as chosen for the letter commands,
            // as the print and mail tests show.
            TestTable::addMarked(table, marked, values);
        }
    };

    // Members initialise in declaration order: ui must come before ws, which takes its address,
    // and ws before every member that reads from it.
    struct World
    {
        WatchingUserInterface ui;
        TestWorkspace ws{QStringLiteral("SB"), &ui};
        ScriptedPlatform &scripted = ws.scripted;
        ProgramFolder &program = ws.folder;
        // Opens the address table while World is being built, after ws exists.
        Addresses addresses{openAddresses(ws)};
        ModalScript modal;
        QString letters = ws.workspace.folders().lettersFolder;
        // Filled only at the end of the constructor, once the folder, templates, list file and
        // modal runner are in place.
        std::unique_ptr<FormLetters> commands;

        World()
        {
            // Created here because the templates are written into it next.
            QDir().mkpath(letters);
            ui.lettersFolder = letters;
            for (const QString &name : Templates) {
                writeFile(letters + name);
                // Read-only so the tests can check that a command hands back both the file and its
                // mode.
                QFile::setPermissions(letters + name, ReadOnly);
            }
            WriteLineFile(letters + QStringLiteral("Vorlagen.ini"), Templates);
            // Routes every modal dialog the workspace opens to ModalScript, whose queued steps act
            // on it and whose shown list records it.
            ws.workspace.setModalRunner([this](QDialog &d) { return modal(d); });
            commands = std::make_unique<FormLetters>(ws.workspace);
        }

        static Table &openAddresses(TestWorkspace &ws)
        {
            const QList<FieldDef> fields =
                TestTable::fieldsWith({QStringLiteral("Anrede"), QStringLiteral("Name")});
            // Opens an empty table whose fields include the merge fields Anrede and Name.
            return ws.openWith({}, fields, TestTable::idIndex(),
                               TestTable::definitionLines(fields));
        }

        QString dataFile()
        {
            // The data file sits under the scripted home folder, apart from the letters folder.
            return scripted.folders().home() + QStringLiteral("/MyLetters/Serienbrief.txt");
        }
    };

    // Checks that every template is back under its name and read-only, and that no .bak copy is
    // left behind.
    static void verifyTemplatesBack(const QString &letters)
    {
        for (const QString &name : Templates) {
            QVERIFY2(QFile::exists(letters + name), qPrintable(name));
            QCOMPARE(modeOf(letters + name), ReadOnlyMode);
        }
        QVERIFY(QDir(letters).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
    }

private slots:
    // Loading keeps the blanks around the bar, and saving trims both sides and writes all eight
    // rows.
    void greetingWindowLoadsAndSaves()
    {
        World w;
        // Another editor's blanks around "|", and only three lines.
        w.program.writeLines(QStringLiteral("Grussformel.txt"),
                             {QStringLiteral("Herr | Sehr geehrter Herr"),
                              QStringLiteral("|Sehr geehrte Damen und Herren"),
                              QStringLiteral("Frau|Sehr geehrte Frau")});
        TGrussformelForm &form = *w.commands->GrussformelForm();
        // Edit8 is filled before the dialog opens; the step then expects it empty, which shows
        // that loading sets all eight rows.
        form.findChild<QLineEdit *>(QStringLiteral("Edit8"))->setText(QStringLiteral("vorher"));

        // Loading traced: "Herr | Sehr geehrter Herr" shows as "Herr " and " Sehr geehrter Herr".
        // "|Sehr geehrte Damen und Herren" lands in Edit2 with Edit_2 left empty. Rows 4 to 8 have
        // no lines and stay blank.
        w.modal.steps.enqueue([](QDialog &d) {
            const auto edit = [&d](const QString &name) { return d.findChild<QLineEdit *>(name); };
            QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("Herr "));
            QCOMPARE(edit(QStringLiteral("Edit_1"))->text(), QStringLiteral(" Sehr geehrter Herr"));
            QCOMPARE(edit(QStringLiteral("Edit2"))->text(),
                     QStringLiteral("Sehr geehrte Damen und Herren"));
            QCOMPARE(edit(QStringLiteral("Edit_2"))->text(), QString());
            QCOMPARE(edit(QStringLiteral("Edit3"))->text(), QStringLiteral("Frau"));
            for (int n = 4; n <= 8; ++n) {
                QCOMPARE(edit(QStringLiteral("Edit%1").arg(n))->text(), QString());
                QCOMPARE(edit(QStringLiteral("Edit_%1").arg(n))->text(), QString());
            }
            edit(QStringLiteral("Edit5"))->setText(QStringLiteral("  Familie "));
            edit(QStringLiteral("Edit_5"))->setText(QStringLiteral(" Liebe Familie"));
            edit(QStringLiteral("Edit7"))->setText(QStringLiteral("Firma"));
            click(QStringLiteral("OKBitBtn"))(d);
        });
        // Opens the form modally; the queued step runs while it is shown.
        w.commands->Grussormel1Click();

        QCOMPARE(w.modal.shown, QStringList{QStringLiteral("GrussformelForm")});
        // Loading and saving a three-line file raises no message.
        QVERIFY(w.ui.entries().isEmpty());
        // Eight CRLF lines with trimmed sides; "  Familie " becomes "Familie", and each empty row
        // becomes a bare "|".
        QCOMPARE(w.program.readBytes(QStringLiteral("Grussformel.txt")),
                 QByteArray("Herr|Sehr geehrter Herr\r\n"
                            "Sehr geehrte Damen und Herren|\r\n"
                            "Frau|Sehr geehrte Frau\r\n"
                            "|\r\n"
                            "Familie|Liebe Familie\r\n"
                            "|\r\n"
                            "Firma|\r\n"
                            "|\r\n"));
    }

    void greetingWindowClosesWithoutWriting_data()
    {
        QTest::addColumn<QString>("closeWith");
        QTest::newRow("Abbrechen") << QStringLiteral("AbbrechenBitBtn");
        // An empty name makes the step click nothing, which is the Escape case.
        QTest::newRow("Escape") << QString();
    }

    void greetingWindowClosesWithoutWriting()
    {
        QFETCH(QString, closeWith);
        World w;
        const QByteArray before = w.program.readBytes(QStringLiteral("Grussformel.txt"));
        // World's program folder already holds a greeting file; there must be content for the
        // comparison to mean anything.
        QVERIFY(!before.isEmpty());
        w.modal.steps.enqueue([closeWith](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Damen"));
            if (!closeWith.isEmpty())
                click(closeWith)(d);
        });
        w.commands->Grussormel1Click();
        // Byte-identical: closing without OK writes nothing, even after a field was edited.
        QCOMPARE(w.program.readBytes(QStringLiteral("Grussformel.txt")), before);
    }

    void openOwnLetterWithoutOwnDocuments_data()
    {
        QTest::addColumn<QStringList>("ownFiles");
        QTest::addColumn<QStringList>("expectedFiles");
        // What the folder must hold afterwards: the templates and the list file.
        const QStringList back = QStringList(Templates) << QStringLiteral("Vorlagen.ini");
        QTest::newRow("only the templates") << QStringList() << back;
        // A user's leftover .bak file is turned back into a .doc, so the folder ends with "Mein
        // Brief.doc" and no .bak.
        QTest::newRow("a .bak of the user's")
            << QStringList{QStringLiteral("Mein Brief.bak")}
            << QStringList(back) + QStringList{QStringLiteral("Mein Brief.doc")};
    }

    void openOwnLetterWithoutOwnDocuments()
    {
        QFETCH(QStringList, ownFiles);
        QFETCH(QStringList, expectedFiles);
        World w;
        for (const QString &name : ownFiles)
            writeFile(w.letters + name, "eigener Brief");
        w.addresses.add(true, {QStringLiteral("Herr"), QStringLiteral("Muster")});

        w.commands->OpenOwnLetter();

        // No own letter to choose: exactly one message, an information, and the shell is never
        // asked to start anything.
        QCOMPARE(w.ui.texts(), QStringList{NoLetters});
        QCOMPARE(w.ui.entries().first().kind, Kind::Information);
        QVERIFY(w.scripted.shell().calls().isEmpty());
        // Sorted so it matches filesIn, which sorts by name.
        expectedFiles.sort();
        QCOMPARE(filesIn(w.letters), expectedFiles);
        verifyTemplatesBack(w.letters);
        for (const QString &name : ownFiles) {
            const QString doc = w.letters + QString(name).replace(QStringLiteral(".bak"), ".doc");
            // The user's restored file also ends up read-only, with its content unchanged.
            QCOMPARE(modeOf(doc), ReadOnlyMode);
            QCOMPARE(readAll(doc), QByteArray("eigener Brief"));
        }
        // The data file is written all the same.
        QCOMPARE(readAll(w.dataFile()),
                 QByteArray("Anrede|Name|\r\nSehr geehrter Herr|Muster|\r\n"));
    }

    void openOwnLetterHidesTemplatesWhileChoosing_data()
    {
        QTest::addColumn<bool>("shellStarts");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("word processor starts") << true << QStringList();
        QTest::newRow("word processor fails")
            << false << QStringList{QStringLiteral("Unable to start Word!")};
    }

    // While the file dialog is open, the templates exist only as .bak copies and the own letter
    // keeps its .doc name. Afterwards everything is restored whether or not the shell starts.
    void openOwnLetterHidesTemplatesWhileChoosing()
    {
        QFETCH(bool, shellStarts);
        QFETCH(QStringList, messages);
        World w;
        writeFile(w.letters + QStringLiteral("Einladung.doc"));
        w.addresses.add(true, {QStringLiteral("Frau"), QStringLiteral("Muster")});
        // Decides whether the shell reports a successful start; a failure is expected to show one
        // plain message.
        w.scripted.shell().setDefaultResult(shellStarts);
        w.ui.queueOpenFileName(w.letters + QStringLiteral("Einladung.doc"));

        w.commands->OpenOwnLetter();

        // The snapshot taken inside the dialog, sorted by name: three .bak copies, the own letter
        // and the list file.
        QCOMPARE(
            w.ui.filesDuringDialog,
            (QStringList{QStringLiteral("Adress-Etikett.bak"), QStringLiteral("Brief-Vorlage.bak"),
                         QStringLiteral("Briefumschlag.bak"), QStringLiteral("Einladung.doc"),
                         QStringLiteral("Vorlagen.ini")}));
        const ScriptedUserInterface::Entry dialog = w.ui.entries().first();
        QCOMPARE(dialog.kind, Kind::OpenFile);
        // The dialog opens in the letters folder with a *.doc filter.
        QCOMPARE(dialog.details.at(0), w.letters);
        QCOMPARE(dialog.details.at(1), QStringLiteral("Eigene Word Dokumente|*.doc"));
        QCOMPARE(w.scripted.shell().calls().size(), 1);
        QCOMPARE(w.scripted.shell().calls().first().target, w.letters + "Einladung.doc");
        QCOMPARE(w.ui.texts(Kind::Plain), messages);
        verifyTemplatesBack(w.letters);
        // The command leaves the address table unfiltered whatever the shell reports.
        QVERIFY(!w.addresses.table.isFiltered());
    }

    // With no marked record the command stops at one information message, before any dialog or
    // data file.
    void printWithoutMarkedRecords()
    {
        World w;
        w.addresses.add(false, {QStringLiteral("Herr"), QStringLiteral("Alt")});
        w.commands->MailBitBtnClick();
        QCOMPARE(w.ui.texts(Kind::Information),
                 QStringList{QStringLiteral("Keine Datensätze zum versenden markiert! \rKlicken "
                                            "Sie doppelt auf die Spalte \"Selected\" um "
                                            "Datensätze zu markieren!")});
        QVERIFY(w.modal.shown.isEmpty());
        QVERIFY(!QFile::exists(w.dataFile()));
    }

    // The cursor starts on the second record (position 1). Counting for the dialog must not move
    // it, but after the whole command the table sits at position 0.
    void printRoadWritesDataAndOpensLetter()
    {
        World w;
        w.addresses.add(false, {QStringLiteral("Herr"), QStringLiteral("Alt")});
        // A non-ASCII name, written to the data file in a single-byte encoding.
        w.addresses.add(true, {QStringLiteral("Frau"), QString::fromUtf8("Größe")});
        w.addresses.add(true, {QStringLiteral("Herr Dr."), QStringLiteral("Klug")});
        w.addresses.table.moveTo(1);
        writeFile(w.letters + QStringLiteral("Einladung.doc"));
        w.ui.queueOpenFileName(w.letters + QStringLiteral("Einladung.doc"));
        QString label;
        w.modal.steps.enqueue([&label, &w](QDialog &d) {
            // Read while the dialog is up, together with the table state at that moment.
            label = d.findChild<QLabel *>(QStringLiteral("NoOfMailsLabel"))->text();
            // Counting left the table where it was.
            QVERIFY(!w.addresses.table.isFiltered());
            QCOMPARE(w.addresses.table.position(), 1);
            click(QStringLiteral("WeiterBitBtn"))(d);
        });

        w.commands->MailBitBtnClick();

        QCOMPARE(w.modal.shown, QStringList{QStringLiteral("MailquestionsForm")});
        // Two of the three records are marked; the unmarked "Alt" is not counted.
        QCOMPARE(label, QStringLiteral("Serienbrief wird für 2 markierte Datensätze erzeugt."));
        QCOMPARE(w.commands->markedRecordCount(), 2);
        // Only marked records, in table order, with each Anrede value written as its greeting.
        QCOMPARE(readAll(w.dataFile()), QByteArray("Anrede|Name|\r\n"
                                                   "Sehr geehrte Frau|Gr\xf6\xdf"
                                                   "e|\r\n"
                                                   "Sehr geehrter Herr Dr.|Klug|\r\n"));
        QCOMPARE(w.scripted.shell().calls().size(), 1);
        QCOMPARE(w.scripted.shell().calls().first().target, w.letters + "Einladung.doc");
        QVERIFY(!w.addresses.table.isFiltered());
        QCOMPARE(w.addresses.table.position(), 0);
    }

    // The first Weiter without a choice must keep the wizard open and show a hint. Choosing the
    // letter then leads to the template wizard and the template file dialog.
    void writeRoadFromTemplate()
    {
        World w;
        w.addresses.add(true, {QStringLiteral("Herr"), QStringLiteral("Muster")});
        w.ui.queueOpenFileName(w.letters + QStringLiteral("Brief-Vorlage.doc"));
        w.modal.steps.enqueue([&w](QDialog &d) {
            // "Weiter" without a choice keeps the wizard open.
            click(QStringLiteral("WeiterBitBtn"))(d);
            // The dialog is still visible after Weiter, so the missing choice did not close it.
            QVERIFY(d.isVisible());
            QCOMPARE(w.ui.texts(),
                     QStringList{QStringLiteral("Bitte zuerst eine Auswahl treffen!")});
            d.findChild<QAbstractButton *>(QStringLiteral("BriefRadioButton"))->setChecked(true);
            click(QStringLiteral("WeiterBitBtn"))(d);
        });
        // Second step: the template wizard is passed with Weiter.
        w.modal.steps.enqueue(click(QStringLiteral("WeiterBitBtn")));

        w.commands->VorlageerstellenBitBtnClick();

        QCOMPARE(w.modal.shown,
                 (QStringList{QStringLiteral("OpenOrNewForm"), QStringLiteral("VorlageWizzard")}));
        const ScriptedUserInterface::Entry dialog = w.ui.entries().last();
        QCOMPARE(dialog.kind, Kind::OpenFile);
        // The template dialog opens in the letters folder, filtered to names starting with
        // Brief-Vorlage.
        QCOMPARE(dialog.details,
                 (QStringList{w.letters, QStringLiteral("Brief-Vorlagen|Brief-Vorlage*")}));
        QCOMPARE(w.scripted.shell().calls().size(), 1);
        QCOMPARE(w.scripted.shell().calls().first().target, w.letters + "Brief-Vorlage.doc");
        QCOMPARE(readAll(w.dataFile()),
                 QByteArray("Anrede|Name|\r\nSehr geehrter Herr|Muster|\r\n"));
        // The choice stays for the next showing.
        QCOMPARE(w.commands->OpenOrNewForm()->choice(), TOpenOrNewForm::Choice::Letter);
    }

    // Each registry key may carry an InstallLocation. When both are set the first key wins, and a
    // folder without a trailing separator gets one before the program's file name.
    void serialMailProgram_data()
    {
        QTest::addColumn<QString>("first");  // InstallLocation of the first key
        QTest::addColumn<QString>("second"); // InstallLocation of the second key
        QTest::addColumn<QString>("program");
        // Both keys are set, so the second key's folder is ignored.
        QTest::newRow("both installed: the first wins") << "C:\\Programme\\Sendora\\"
                                                        << "C:\\Programme\\Sendora Client\\"
                                                        << "C:\\Programme\\Sendora\\SENDORA.EXE";
        QTest::newRow("only the client") << ""
                                         << "/opt/sendora-client/"
                                         << "/opt/sendora-client/SENDORA_CLIENT.EXE";
        // "/opt/sendora" lacks the separator; the target gains "/" before the file name.
        QTest::newRow("folder without a separator") << "/opt/sendora"
                                                    << ""
                                                    << "/opt/sendora/SENDORA.EXE";
    }

    void serialMailProgram()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, program);
        // Each row runs twice, with the shell starting and failing. The shell is called exactly
        // once either way, and only the failure shows a message.
        for (bool starts : {true, false}) {
            World w;
            MemoryRegistry &registry = w.scripted.registry();
            // An empty column means the key is absent from the registry.
            if (!first.isEmpty())
                registry.setValue(QString::fromLatin1(SerialMailKey),
                                  QStringLiteral("InstallLocation"), first);
            if (!second.isEmpty())
                registry.setValue(QString::fromLatin1(SerialMailClientKey),
                                  QStringLiteral("InstallLocation"), second);
            // A registered program whose file is gone: the shell cannot start it.
            w.scripted.shell().setDefaultResult(starts);

            w.commands->SerienmailBitBtnClick();

            QCOMPARE(w.scripted.shell().calls().size(), 1);
            QCOMPARE(w.scripted.shell().calls().first().target, program);
            QVERIFY(w.modal.shown.isEmpty());
            QCOMPARE(w.ui.texts(),
                     starts
                         ? QStringList()
                         : QStringList{QStringLiteral("Unable to start program! Make sure you "
                                                      "have it properly set-up on your system!")});
        }
    }

    void serialMailNotInstalled_data()
    {
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<bool>("pageOpened");
        QTest::newRow("OK opens the page") << QStringLiteral("BitBtn1") << true;
        QTest::newRow("Escape opens nothing") << QString() << false;
    }

    // When no key gives an InstallLocation, the NoSendoraForm dialog appears; only its OK button
    // opens the profile's page through the shell.
    void serialMailNotInstalled()
    {
        QFETCH(QString, closeWith);
        QFETCH(bool, pageOpened);
        World w;
        // A key without "InstallLocation" counts as not installed.
        w.scripted.registry().setValue(QString::fromLatin1(SerialMailKey),
                                       QStringLiteral("DisplayName"), QStringLiteral("Sendora"));
        // An empty name queues no step, which is the Escape case.
        if (!closeWith.isEmpty())
            w.modal.steps.enqueue(click(closeWith));

        w.commands->SerienmailBitBtnClick();

        QCOMPARE(w.modal.shown, QStringList{QStringLiteral("NoSendoraForm")});
        QStringList targets;
        for (const ScriptedShell::Call &call : w.scripted.shell().calls())
            targets << call.target;
        // Either the single page from the profile or no shell call at all.
        QCOMPARE(targets,
                 pageOpened ? QStringList{w.ws.workspace.profile().serialMailPage} : QStringList());
        QVERIFY(w.ui.entries().isEmpty());
    }

    void eMailToCurrentRecord_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("target");
        // The whole address is lowered, and "-", "_" and "." pass unchanged.
        QTest::newRow("plain address, lowered") << "Max.Muster-Mann_1@Example.de"
                                                << "mailto:max.muster-mann_1@example.de";
        // Commas and semicolons stay as they are; the blank becomes %20.
        QTest::newRow("several recipients stay") << "a@b.de, c@d.de;e@f.de"
                                                 << "mailto:a@b.de,%20c@d.de;e@f.de";
        // A stored value must not attach files, add headers or write the text.
        QTest::newRow("attachment and headers are encoded")
            << "a@b.de?attach=/etc/passwd&cc=x@y.de#z"
            << "mailto:a@b.de%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dx@y.de%23z";
        // CR and LF become %0D%0A, the text is lowered ("Bcc" to "bcc"), and "%" itself becomes
        // %25, so "%41" reaches the target literally.
        QTest::newRow("line breaks and percent") << "a@b.de\r\nBcc: x@y.de %41"
                                                 << "mailto:a@b.de%0D%0Abcc%3A%20x@y.de%20%2541";
    }

    void eMailToCurrentRecord()
    {
        QFETCH(QString, mail);
        QFETCH(QString, target);
        World w;
        // The record appended here supplies the Mail value the command sends to.
        Table &t = *w.ws.database.table();
        t.append();
        t.fieldByName(QStringLiteral("Mail")).setAsString(mail);
        t.post();
        w.scripted.shell().setDefaultResult(true);

        w.commands->OutlookEMailBitBtnClick();

        QCOMPARE(w.scripted.shell().calls().size(), 1);
        QCOMPARE(w.scripted.shell().calls().first().target, target);
        // A successful start shows no message.
        QVERIFY(w.ui.entries().isEmpty());
    }
};

// QTEST_MAIN creates a GUI application, which the dialogs these tests open need.
QTEST_MAIN(LettersTest)
#include "tst_letters.moc"
