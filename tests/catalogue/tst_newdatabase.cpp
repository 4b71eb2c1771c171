/*
 * Qt Test cases for the command that creates a new database and for its input window. The Fixture
 * opens the stock database in a TestWorkspace and replaces the workspace's modal loop with a
 * scripted one. That loop shows the window and lets fill() type and press buttons; it rejects the
 * window if still open, and runs afterAccept() after an accepted close, before anything is
 * written. The slots check the window's first state, every refusal of OK, the files written byte
 * for byte, the catalogue and last-opened file, the opened table and wheel state, that a failure
 * restores the folder, and cancelling, correcting and a second database.
 */
#include "TestWorkspace.h"
#include "catalogue/DatabaseCommands.h"
#include "catalogue/NewDatabaseForm.h"
#include "platform/ScriptedUserInterface.h"
#include "util/LineFile.h"
#include "view/TableModel.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

using Kind = ScriptedUserInterface::Kind;

// Expected message texts, compared exactly with what the scripted user interface recorded.
const QString Created = QStringLiteral("Datenbank wurde erzeugt!");
const QString NameMissing =
    QStringLiteral("Bitte geben Sie einen Namen für die neue Datenbank ein!");
const QString TooLong =
    QStringLiteral("Achtung! Es ist nur Datenbanknamen mit maximal 26 Zeichen zulässig!");
const QString PipeRefused =
    QStringLiteral("Achtung! Das Zeichen „|“ ist in Datenbanknamen nicht zulässig!");

// Expected refusal when the name is taken; it names the derived table name, so typing Database
// gives database.
QString exists(const QString &tableName)
{
    return QStringLiteral("Eine Datenbank mit dem Namen \"") + tableName +
           QStringLiteral("\" existiert bereits. Bitte wählen Sie einen anderen Namen!");
}

// Expected refusal for a repeated field; it names the clashing line as trimmed, such as anrede for
// ' anrede '.
QString duplicate(const QString &field)
{
    return QStringLiteral("Sie haben den Feldnamen ") + field +
           QStringLiteral(" doppelt vergeben! Bitte korrigieren Sie dieses.");
}

// Expected refusal for too many extra fields, naming the number of lines counted.
QString tooMany(int count)
{
    return QStringLiteral("Sie können maximal 170 zusätzliche Datenbankfelder benutzen, Sie haben "
                          "aber ") +
           QString::number(count) + QStringLiteral(" eingegeben!");
}

// count lines "Feld1", "Feld2", ..., every tenth one blank.
QStringList fieldLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << (i % 10 == 0 ? QString() : QStringLiteral("Feld%1").arg(i));
    return lines;
}

QByteArray crlf(const QStringList &lines)
{
    // Latin-1 bytes with CRLF after each line, so written files can be compared exactly.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Every entry below a folder: file contents, or a mark for a folder.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    // Walks the whole tree, hidden entries included, so any file or folder created, removed or
    // changed shows up in a comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Keys are relative to the folder; directories and files that cannot be opened are
        // recorded as <dir>, so a folder standing where a file was differs from that file's
        // content.
        entries.insert(QDir(folder).relativeFilePath(path),
                       it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly) ? QByteArray("<dir>")
                                                                             : f.readAll());
    }
    return entries;
}

// Records whether the wheel translation was on at each message.
class WheelAwareUi : public ScriptedUserInterface
{
public:
    // Stays null until the fixture sets it, and a null wheel counts as off.
    WheelTranslation *wheel = nullptr;
    // One entry per information or error message, in order.
    QList<bool> wheelAtMessage;

    void information(const QString &text) override
    {
        // The wheel state is noted before the message is passed on, so it shows the state at the
        // moment the message appears.
        note();
        ScriptedUserInterface::information(text);
    }
    void error(const QString &text) override
    {
        note();
        ScriptedUserInterface::error(text);
    }

private:
    void note() { wheelAtMessage << (wheel && wheel->isInstalled()); }
};

// The database commands on a fresh program folder with the stock database
// open and the wheel translation installed. The new-database window is
// scripted: fill() types into it and presses its buttons; afterAccept()
// runs once it has closed with "OK", before the database is written.
struct Fixture
{
    // ui is declared before ws because ws is built with its address; commands and form follow ws
    // for the same reason.
    WheelAwareUi ui;
    TestWorkspace ws{QStringLiteral("SB"), &ui};
    DatabaseCommands commands{ws.workspace};
    // The command's window is kept as one object, so what was typed is still there when it is
    // shown again.
    TNewDatabaseForm &form = commands.NewDatabaseForm();
    // Runs while the window is shown; when empty, nothing is typed and the window is rejected.
    std::function<void()> fill;
    // Runs after an accepted close and before the command writes anything.
    std::function<void()> afterAccept;
    QList<bool> wheelWhileShown;
    int showings = 0;

    Fixture()
    {
        // The stock database is opened first, then the wheel translation is installed; the command
        // starts from this state.
        ws.open();
        ui.wheel = &ws.workspace.wheelTranslation();
        ws.workspace.wheelTranslation().install();
        // The runner stands in for a blocking dialog loop. It records the wheel state, shows the
        // window without blocking and lets fill() act. If the window is still open it rejects it,
        // so the command never waits, and it returns the result to the command.
        ws.workspace.setModalRunner([this](QDialog &d) {
            ++showings;
            wheelWhileShown << ws.workspace.wheelTranslation().isInstalled();
            d.show();
            if (fill)
                fill();
            if (d.isVisible())
                d.reject();
            // afterAccept runs only for an accepted close.
            if (d.result() == QDialog::Accepted && afterAccept)
                afterAccept();
            return d.result();
        });
    }
    // Removes the wheel translation the constructor installed.
    ~Fixture() { ws.workspace.wheelTranslation().remove(); }

    void type(const QString &name, const QStringList &lines)
    {
        // Edit1 takes the display name and Memo2 the extra field lines, one per line.
        form.Edit1->setText(name);
        form.Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // BitBtn1 is OK; a real mouse click runs the same checks as a user's click.
    void clickOk() { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }
    // Types name and lines into the window and presses "OK" when it is shown.
    void answer(const QString &name, const QStringList &lines)
    {
        // Captures name and lines by value, since fill runs later, inside the command.
        fill = [this, name, lines] {
            type(name, lines);
            clickOk();
        };
    }
    QString data(const QString &name) const { return ws.folder.dataPath() + name; }
};

} // namespace

class NewDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // The window as created: a tool window without a close button, an empty name, the 17 base
    // fields shown read-only and disabled, and two offered extra fields.
    void windowAtStart()
    {
        Fixture f;
        TNewDatabaseForm &w = f.form;
        QCOMPARE(w.windowTitle(), QStringLiteral("Neue Datenbank"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w.Edit1->text(), QString());
        // ID appears padded with blanks, yet the checks still treat a typed ID as a duplicate of
        // it.
        QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"ID            ", "Selected", "Invalid", "LetztesMail", "Mail",
                              "Anrede", "Betreff", "Name", "Vorname", "Ansprechpartner", "Str",
                              "PLZ", "Ort", "Land", "Tel", "Fax", "Kategorie"}));
        QVERIFY(!w.Memo1->isEnabled());
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Memo2->toPlainText(), QStringLiteral("Gewinnspielfrage\nBestellnummer"));
        // Lines are never wrapped, so each text line is one field.
        QCOMPARE(w.Memo2->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void checks_data()
    {
        // Rows give the typed name and lines, an entry placed in Data first, the expected message
        // and the expected table name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        // An entry put into the Data folder first; ending in "/" a folder.
        QTest::addColumn<QString>("dataEntry");
        QTest::addColumn<QString>("message"); // "" when the window closes
        QTest::addColumn<QString>("tableName");

        const QStringList two{"Gewinnspielfrage", "Bestellnummer"};
        const QString a26(26, QLatin1Char('A'));
        // A name of blanks only counts as no name.
        QTest::newRow("no name") << "" << two << "" << NameMissing << "";
        QTest::newRow("blanks only") << "   " << two << "" << NameMissing << "";
        // The limit is 26 characters, and the table name is the name in lower case.
        QTest::newRow("26 characters") << a26 << two << ""
                                       << "" << QString(26, QLatin1Char('a'));
        QTest::newRow("27 characters") << a26 + "B" << two << "" << TooLong << "";
        // Outer blanks are trimmed before the length check but still go into the table name as
        // underscores: two leading blanks and one trailing blank give __ before and _ after the 26
        // a.
        QTest::newRow("outer blanks do not count") << "  " + a26 + " " << two << ""
                                                   << ""
                                                   << "__" + QString(26, QLatin1Char('a')) + "_";
        // Blanks become underscores and ü becomes ue.
        QTest::newRow("umlaut") << "Verein Süd" << two << ""
                                << ""
                                << "verein_sued";
        QTest::newRow("trailing blank") << "Verein Süd " << two << ""
                                        << ""
                                        << "verein_sued_";
        // A pipe is refused wherever it stands in the name.
        QTest::newRow("pipe inside") << "Verein|Süd" << two << "" << PipeRefused << "";
        QTest::newRow("pipe at the end") << "Verein |" << two << "" << PipeRefused << "";
        // 170 lines are allowed even though 17 of them are blank; 171 are not.
        QTest::newRow("170 lines, some blank") << "Viele" << fieldLines(170) << ""
                                               << ""
                                               << "viele";
        QTest::newRow("171 lines, some blank")
            << "Viele" << fieldLines(171) << "" << tooMany(171) << "";
        // A final line break adds no 171st line.
        QTest::newRow("170 lines and a final line break")
            << "Viele" << fieldLines(170) + QStringList{""} << ""
            << ""
            << "viele";
        // Field names are trimmed and compared with the base fields and with each other,
        // regardless of case; the message names the later of two clashing lines.
        QTest::newRow("base field in other case")
            << "Neu" << QStringList{"Farbe", " anrede "} << "" << duplicate("anrede") << "";
        QTest::newRow("ID with its blanks")
            << "Neu" << QStringList{"ID"} << "" << duplicate("ID") << "";
        QTest::newRow("same name twice, other case")
            << "Neu" << QStringList{"Farbe", "Größe", "FARBE"} << "" << duplicate("FARBE") << "";
        // Blank lines never clash with each other.
        QTest::newRow("blank lines are no duplicates")
            << "Neu" << QStringList{"", "Farbe", "  ", ""} << ""
            << ""
            << "neu";
        // A name is taken when the Data folder holds a file or folder whose name up to the first
        // dot equals the table name in any case. The stock database counts, whether typed as
        // Database or database.
        QTest::newRow("stock database") << "Database" << two << "" << exists("database") << "";
        QTest::newRow("template name") << "database" << two << "" << exists("database") << "";
        QTest::newRow("a folder of that name")
            << "Kunden" << two << "kunden/" << exists("kunden") << "";
        QTest::newRow("first part of a file name")
            << "Kunden" << two << "KUNDEN.alt.txt" << exists("kunden") << "";
        // kunden_alt is a different name up to its dot, so Kunden is free.
        QTest::newRow("longer file name is no match") << "Kunden" << two << "kunden_alt.DB"
                                                      << ""
                                                      << "kunden";
    }

    // The checks of "OK" and of closing, through the window itself.
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(QString, dataEntry);
        QFETCH(QString, message);
        QFETCH(QString, tableName);
        Fixture f;
        // An entry ending in / is made as a folder, any other as a one-line file.
        if (dataEntry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(f.data(dataEntry)));
        else if (!dataEntry.isEmpty())
            f.ws.folder.writeLines("Data/" + dataEntry, {"x"});
        // The snapshot is taken after the setup, so only what the window itself writes would
        // differ.
        const auto before = snapshot(f.ws.folder.path());

        // The window is shown directly, without the command, so OK only checks the input and
        // closes the window.
        f.form.show();
        f.type(name, lines);
        f.clickOk();

        QCOMPARE(f.ui.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Each refusal is a plain information message, shown outside any wait state.
        for (const auto &e : f.ui.entries()) {
            QCOMPARE(e.kind, Kind::Information);
            QCOMPARE(e.waitDepth, 0);
        }
        QCOMPARE(f.ui.waitDepth(), 0);
        QCOMPARE(f.form.isVisible(), !message.isEmpty()); // a refusal keeps the window open
        if (message.isEmpty()) {
            // An accepted window keeps the typed name, untrimmed, as DisplayName, along with the
            // derived TableName.
            QCOMPARE(f.form.result(), int(QDialog::Accepted));
            QCOMPARE(f.form.DisplayName, name);
            QCOMPARE(f.form.TableName, tableName);
        } else {
            // The contents stay for the correction.
            QCOMPARE(f.form.Edit1->text(), name);
            QCOMPARE(f.form.Memo2->toPlainText(), lines.join(QLatin1Char('\n')));
        }
        QCOMPARE(snapshot(f.ws.folder.path()), before); // the window writes nothing
    }

    // Rows give the typed name and lines, the derived table name, the definition lines expected
    // after the template, the extra field names, their titles and the label text.
    void creating_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QStringList>("proLines"); // appended to the 18 template lines
        QTest::addColumn<QStringList>("fields");   // after the 17 base fields
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("label");

        // Each typed line becomes SpalteN: a string field of size 60, not required, with an index
        // of its own name, sortable, and the typed text as display name. The line keeps the padded
        // column widths shown.
        QTest::newRow("offered fields")
            << "Kunden 2026" << QStringList{"Gewinnspielfrage", "Bestellnummer"} << "kunden_2026"
            << QStringList{"Spalte1| ftString   | False      |60     | Spalte1 | Spalte1    |     "
                           "                | TRUE        | Gewinnspielfrage",
                           "Spalte2| ftString   | False      |60     | Spalte2 | Spalte2    |     "
                           "                | TRUE        | Bestellnummer"}
            << QStringList{"Spalte1", "Spalte2"} << QStringList{"Gewinnspielfrage", "Bestellnummer"}
            << "Kunden 2026";
        // N counts typed lines, blank ones included: Farbe, a blank line and Größe give Spalte1
        // and Spalte3.
        QTest::newRow("a blank line uses up its number")
            << "Verein Süd" << QStringList{"Farbe", "", "Größe"} << "verein_sued"
            << QStringList{"Spalte1| ftString   | False      |60     | Spalte1 | Spalte1    |     "
                           "                | TRUE        | Farbe",
                           "Spalte3| ftString   | False      |60     | Spalte3 | Spalte3    |     "
                           "                | TRUE        | Größe"}
            << QStringList{"Spalte1", "Spalte3"} << QStringList{"Farbe", "Größe"} << "Verein Süd";
        // Display names lose their dots, so Best.-Nr. becomes Best-Nr. The label shows the name
        // without its trailing blank, while the table name keeps it as _.
        QTest::newRow("trailing blank in the name")
            << "Verein Süd " << QStringList{"Best.-Nr."} << "verein_sued_"
            << QStringList{"Spalte1| ftString   | False      |60     | Spalte1 | Spalte1    |     "
                           "                | TRUE        | Best-Nr"}
            << QStringList{"Spalte1"} << QStringList{"Best-Nr"} << "Verein Süd";
        QTest::newRow("cleaned names")
            << "Sauber" << QStringList{" a:b\\c/d*e ", " ... ", "x|y"} << "sauber"
            << QStringList{"Spalte1| ftString   | False      |60     | Spalte1 | Spalte1    |     "
                           "                | TRUE        | abcde",
                           "Spalte3| ftString   | False      |60     | Spalte3 | Spalte3    |     "
                           "                | TRUE        | xy"}
            << QStringList{"Spalte1", "Spalte3"} << QStringList{"abcde", "xy"} << "Sauber";
        // With no lines, only the template is copied and the table has just the base fields.
        QTest::newRow("no additional fields")
            << "Schlicht" << QStringList{} << "schlicht" << QStringList{} << QStringList{}
            << QStringList{} << "Schlicht";
    }

    // The whole command: files with their exact bytes, catalogue, last
    // opened, the open database with its fields, wheel and menus.
    void creating()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(QString, tableName);
        QFETCH(QStringList, proLines);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, titles);
        QFETCH(QString, label);
        Fixture f;
        // Counts the databaseCreated signals.
        QSignalSpy created(&f.commands, &DatabaseCommands::databaseCreated);
        const QByteArray catalogue = f.ws.folder.readBytes("Buttons.ini");
        const QByteArray proTemplate = f.ws.folder.readBytes("Data/database.pro");
        // Answers the window when the command shows it.
        f.answer(name, lines);

        // The menu command shows the window through the scripted runner, then writes and opens the
        // new database.
        f.commands.NeueDatenbankerzeugen1Click();

        QCOMPARE(f.ui.texts(), QStringList{Created});
        QCOMPARE(f.ui.entries().first().kind, Kind::Information);
        QCOMPARE(f.wheelWhileShown, QList<bool>{true});           // on while the window is up
        QCOMPARE(f.ui.wheelAtMessage, QList<bool>{false});        // off afterwards ...
        QVERIFY(f.ws.workspace.wheelTranslation().isInstalled()); // ... and on again
        QCOMPARE(created.count(), 1);

        const QString t = tableName;
        // The descriptor holds the header and one line naming the table, each ended by CRLF.
        QCOMPARE(f.ws.folder.readBytes("Data/" + t + ".ini"),
                 crlf({"TABLE        TABELNAME", "Table1      |" + t}));
        // The combo list and filter files are byte copies of the stock ones.
        QCOMPARE(f.ws.folder.readBytes("Data/" + t + ".cb"),
                 f.ws.folder.readBytes("Data/database.cb"));
        QCOMPARE(f.ws.folder.readBytes("Data/" + t + ".fil"),
                 f.ws.folder.readBytes("Data/database.fil"));
        // Splitting at '\n' leaves any '\r' at the end of each template line, so adding '\n' back
        // gives the template's first 18 lines exactly; the new lines follow with CRLF.
        const QList<QByteArray> templateLines = proTemplate.split('\n');
        QByteArray pro;
        for (int i = 0; i < 18; ++i)
            pro += templateLines.at(i) + '\n';
        for (const QString &line : proLines)
            pro += line.toLatin1() + "\r\n";
        QCOMPARE(f.ws.folder.readBytes("Data/" + t + ".pro"), pro);
        // The catalogue gets one line appended: the name as typed, the fixed picture entry and the
        // descriptor file.
        QCOMPARE(f.ws.folder.readBytes("Buttons.ini"),
                 catalogue + name.toLatin1() + "| cddrive.bmp|" + t.toLatin1() + ".ini\r\n");
        // LastopenDB.inc names only the new descriptor.
        QCOMPARE(f.ws.folder.readBytes("LastopenDB.inc"), t.toLatin1() + ".ini\r\n");

        // Opening made the table from the definitions.
        QVERIFY(QFile::exists(f.data(t + ".DB")));
        QVERIFY(QFile::exists(f.data(t + ".log")));
        QCOMPARE(f.ws.database.descriptorName(), t + ".ini");
        // The stock catalogue's two lines plus the new one.
        QCOMPARE(f.ws.database.catalogueLines().size(), 3);
        QCOMPARE(f.ws.databaseLabel->text(), "Geöffnete Datenbank: " + label);
        Table *table = f.ws.database.openTable();
        QVERIFY(table);
        QStringList names;
        for (const FieldDef &d : table->fieldDefs())
            names << d.name;
        // The 17 base fields come first in template order; the new fields follow from column 17.
        QCOMPARE(names.mid(0, 17),
                 (QStringList{"ID", "Selected", "Invalid", "LetztesMail", "Mail", "Anrede",
                              "Betreff", "Name", "Vorname", "Ansprechpartner", "Str", "PLZ", "Ort",
                              "Land", "Tel", "Fax", "Kategorie"}));
        QCOMPARE(names.mid(17), fields);
        for (int i = 0; i < fields.size(); ++i) {
            const int column = 17 + i;
            const FieldDef &d = table->fieldDefs().at(column);
            QCOMPARE(d.type, FieldType::String);
            QCOMPARE(d.size, 60);
            QVERIFY(!d.required);
            QCOMPARE(f.ws.view.model()->title(column), titles.at(i));
            // Each new field must have a non-primary index named after it that covers just that
            // field.
            bool indexed = false;
            for (const IndexDef &x : table->indexDefs())
                indexed |= x.name == d.name && x.fields == QStringList{d.name} && !x.primary;
            QVERIFY2(indexed, qPrintable(d.name));
        }
    }

    void failureLeavesNothing_data()
    {
        // Rows give the Data files removed before the command, the files placed and the obstacle
        // created after OK, and the expected error text with {data} and {program} still to be
        // filled in.
        QTest::addColumn<QStringList>("removed"); // Data files removed before
        QTest::addColumn<QStringList>("placed");  // Data files "name=content" placed before
        QTest::addColumn<QString>("obstacle");    // appears after "OK"; ending in "/" a folder
        QTest::addColumn<QString>("message");     // with {data} and {program} for the folders

        const QString inTheWay =
            QStringLiteral("Die Datei „{data}neu.{ext}“ kann nicht geschrieben "
                           "werden (ein Ordner gleichen Namens ist im Weg). "
                           "Die Datenbank wurde nicht erzeugt.");
        // One row per written file: a folder created under that file's name after OK makes its
        // write fail.
        for (const char *ext : {"cb", "fil", "ini", "pro"})
            QTest::newRow(qPrintable(QStringLiteral("folder at neu.") + ext))
                << QStringList{} << QStringList{} << QStringLiteral("Data/neu.%1/").arg(ext)
                << QString(inTheWay).replace("{ext}", ext);
        // Buttons.ini is replaced by a folder of that name, so the catalogue cannot be read.
        QTest::newRow("catalogue unreadable") << QStringList{} << QStringList{} << "Buttons.ini"
                                              << "Die Datei „{program}Buttons.ini“ fehlt oder kann "
                                                 "nicht gelesen werden. Die Datenbank "
                                                 "wurde nicht erzeugt.";
        // Both spellings of the template name are removed, so neither is found.
        QTest::newRow("combo list template missing")
            << QStringList{"database.cb", "Database.cb"} << QStringList{} << ""
            << "Die Datei „{data}database.cb“ fehlt oder kann nicht gelesen werden. Die Datenbank "
               "wurde nicht erzeugt.";
        QTest::newRow("definition template missing")
            << QStringList{"database.pro", "Database.pro"} << QStringList{} << ""
            << "Die Datei „{data}database.pro“ fehlt oder kann nicht gelesen werden. Die Datenbank "
               "wurde nicht erzeugt.";
        // A template of a header and one field line is shorter than the header plus the 17 base
        // fields the command needs.
        QTest::newRow("definition template too short")
            << QStringList{} << QStringList{"database.pro=FELDNAME|FELDTYP\r\nID|ftAutoInc"} << ""
            << "Die Felddefinitionsdatei „{data}database.pro“ enthält nicht die Kopfzeile und die "
               "17 "
               "Grundfelder. Die Datenbank wurde nicht erzeugt.";
        // Files of that name that appeared meanwhile are used, and kept.
        QTest::newRow("companion there before is kept")
            << QStringList{} << QStringList{"neu.cb=Eigene Liste"} << "Data/neu.ini/"
            << QString(inTheWay).replace("{ext}", "ini");
        // neu.pro, placed after OK, must hold its own 18 lines again after the catalogue fails.
        QTest::newRow("replaced definitions come back")
            << QStringList{}
            << QStringList{"neu.pro=" + QStringLiteral("Eigene Definition\r\n").repeated(18)}
            << "Buttons.ini"
            << "Die Datei „{program}Buttons.ini“ fehlt oder kann nicht gelesen werden. Die "
               "Datenbank "
               "wurde nicht erzeugt.";
    }

    void failureLeavesNothing()
    {
        QFETCH(QStringList, removed);
        QFETCH(QStringList, placed);
        QFETCH(QString, obstacle);
        QFETCH(QString, message);
        Fixture f;
        QSignalSpy created(&f.commands, &DatabaseCommands::databaseCreated);
        // Removing a file that is not there fails the check, so every listed file must exist at
        // the start.
        for (const QString &name : removed)
            QVERIFY(QFile::remove(f.data(name)));
        QMap<QString, QByteArray> before;
        // Always answers Neu with the one field Farbe; only the obstacles differ between rows.
        f.answer(QStringLiteral("Neu"), {"Farbe"});
        // Runs after OK and before any write: places files, creates the obstacle and takes the
        // snapshot the folder must match afterwards.
        f.afterAccept = [&] {
            for (const QString &p : placed)
                f.ws.folder.writeBytes("Data/" + p.section('=', 0, 0),
                                       p.section('=', 1).toLatin1());
            // Buttons.ini exists, so it is removed before a folder takes its name.
            if (obstacle == QLatin1String("Buttons.ini")) {
                QVERIFY(QFile::remove(f.ws.folder.filePath(obstacle)));
                QVERIFY(QDir().mkpath(f.ws.folder.filePath(obstacle)));
            } else if (!obstacle.isEmpty()) {
                QVERIFY(QDir().mkpath(f.ws.folder.filePath(obstacle)));
            }
            before = snapshot(f.ws.folder.path());
        };

        f.commands.NeueDatenbankerzeugen1Click();

        // The placeholders become the folder paths the command puts into its message.
        message.replace("{data}", f.ws.folder.dataPath()).replace("{program}", f.ws.folder.path());
        QCOMPARE(f.ui.texts(), QStringList{message});
        QCOMPARE(f.ui.entries().first().kind, Kind::Error);
        // An empty snapshot would mean afterAccept never ran.
        QVERIFY(!before.isEmpty());
        QCOMPARE(snapshot(f.ws.folder.path()), before); // catalogue and Data folder alike
        // LastopenDB.inc is not written, and the stock database stays open.
        QVERIFY(!QFile::exists(f.ws.folder.filePath("LastopenDB.inc")));
        QCOMPARE(f.ws.database.descriptorName(), QStringLiteral("Database.ini"));
        QVERIFY(f.ws.database.openTable());
        QCOMPARE(created.count(), 0);
        // The wheel translation is on again even after a failure.
        QVERIFY(f.ws.workspace.wheelTranslation().isInstalled());
    }

    // Cancelling writes nothing; the window keeps what was typed.
    void cancellingAndCorrecting()
    {
        Fixture f;
        QSignalSpy created(&f.commands, &DatabaseCommands::databaseCreated);
        const auto before = snapshot(f.ws.folder.path());
        // The pipe in the name is reported, the duplicate Farbe and farbe lines are not, so only
        // one message appears; BitBtn2 then cancels.
        f.fill = [&] {
            f.type(QStringLiteral("Vereinsmitglieder|2026"), {"Farbe", "farbe"});
            f.clickOk();
            QVERIFY(f.form.isVisible());
            QTest::mouseClick(f.form.BitBtn2, Qt::LeftButton);
        };
        f.commands.NeueDatenbankerzeugen1Click();
        QCOMPARE(f.ui.texts(), QStringList{PipeRefused});
        // Cancelling wrote nothing.
        QCOMPARE(snapshot(f.ws.folder.path()), before);
        QCOMPARE(created.count(), 0);

        // Shown again: the contents are still there; corrected step by step.
        f.ui.clear();
        // Second showing: the typed contents are still in the same window. Fixing the name first
        // brings the duplicate message for farbe, and fixing the lines then creates the database.
        f.fill = [&] {
            QCOMPARE(f.form.Edit1->text(), QStringLiteral("Vereinsmitglieder|2026"));
            QCOMPARE(f.form.Memo2->toPlainText(), QStringLiteral("Farbe\nfarbe"));
            f.form.Edit1->setText(QStringLiteral("Vereinsmitglieder 2026"));
            f.clickOk();
            QVERIFY(f.form.isVisible());
            f.form.Memo2->setPlainText(QStringLiteral("Farbe\nGröße"));
            f.clickOk();
        };
        f.commands.NeueDatenbankerzeugen1Click();
        QCOMPARE(f.ui.texts(), (QStringList{duplicate("farbe"), Created}));
        // The window was shown once per command.
        QCOMPARE(f.showings, 2);
        QCOMPARE(created.count(), 1);
        // The descriptor follows the corrected name: the blank becomes an underscore and the name
        // is in lower case.
        QCOMPARE(f.ws.database.descriptorName(), QStringLiteral("vereinsmitglieder_2026.ini"));
    }

    // A second database: its name is taken now, and the newest comes last.
    void aSecondDatabase()
    {
        Fixture f;
        // Creates Kunden first, so that its files exist for the next attempt.
        f.answer(QStringLiteral("Kunden"), {"Farbe"});
        f.commands.NeueDatenbankerzeugen1Click();
        f.ui.clear();
        // KUNDEN now clashes with the files of kunden, whatever the case; the window stays open
        // and Lieferanten is accepted.
        f.fill = [&] {
            f.type(QStringLiteral("KUNDEN"), {"Farbe"});
            f.clickOk();
            QVERIFY(f.form.isVisible());
            f.form.Edit1->setText(QStringLiteral("Lieferanten"));
            f.clickOk();
        };
        f.commands.NeueDatenbankerzeugen1Click();
        QCOMPARE(f.ui.texts(), (QStringList{exists("kunden"), Created}));
        // After the two stock lines the created databases follow in creation order, and the
        // catalogue in memory matches the file.
        const QStringList catalogue = ReadLineFile(f.ws.folder.filePath("Buttons.ini"));
        QCOMPARE(catalogue.mid(2), (QStringList{"Kunden| cddrive.bmp|kunden.ini",
                                                "Lieferanten| cddrive.bmp|lieferanten.ini"}));
        QCOMPARE(f.ws.database.catalogueLines(), catalogue);
        // LastopenDB.inc and the open table now name the newest database.
        QCOMPARE(ReadLineFile(f.ws.folder.filePath("LastopenDB.inc")),
                 QStringList{"lieferanten.ini"});
        QCOMPARE(f.ws.database.tableName(), QStringLiteral("lieferanten"));
    }
};

// A full application is needed for the window and the mouse clicks.
QTEST_MAIN(NewDatabaseTest)
#include "tst_newdatabase.moc"
