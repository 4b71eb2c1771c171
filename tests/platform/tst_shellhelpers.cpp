/*
 * Checks how OpenInBrowser and OpenLocalPage fall back from one shell call to the next. A
 * ScriptedShell records every call and answers from a queue of results, and a MemoryRegistry may
 * hold the browser command. Each data row sets the registry value, the queued answers, the
 * expected calls as "target|parameters" and the overall result. prepare must run before the call
 * under test. Afterwards the recorded calls are compared, and every browser call is checked to
 * pass the address as exactly one argument.
 */
#include "platform/MemoryRegistry.h"
#include "platform/ScriptedShell.h"
#include "platform/Shell.h"
#include "util/ShellHelpers.h"

#include <QProcess>
#include <QTest>

namespace {

// Calls as "target|parameters".
QStringList callTexts(const ScriptedShell &shell)
{
    // An empty parameters part shows as a trailing bar, so "url|" marks a call that opens the
    // address itself with no browser.
    QStringList result;
    for (const ScriptedShell::Call &call : shell.calls())
        result << call.target + QLatin1Char('|') + call.parameters;
    return result;
}

// Whatever the address holds, the browser gets it as its one argument.
void checkBrowserArguments(const ScriptedShell &shell, const QString &address)
{
    // Calls without parameters open a path or address directly, so only browser calls are split;
    // splitCommand undoes the quoting and must give back the address as a single element.
    for (const ScriptedShell::Call &call : shell.calls())
        if (!call.parameters.isEmpty())
            QCOMPARE(QProcess::splitCommand(call.parameters), QStringList{address});
}

// The command is written under BrowserCommandKey with an empty value name only when registered is
// set, which lets rows test a missing key. The rows rely on queued answers being used in call
// order, and the false default makes any extra call fail.
void prepare(ScriptedShell &shell, MemoryRegistry &registry, bool registered,
             const QString &command, const QList<bool> &results)
{
    if (registered)
        QVERIFY(registry.setValue(QString::fromLatin1(BrowserCommandKey), {}, command));
    for (bool result : results)
        shell.queueResult(result);
    shell.setDefaultResult(false);
}

// Quoted program path followed by options and a %1 placeholder; the rows expect only the quoted
// path as target, with -osint -url dropped.
const QString firefox =
    QStringLiteral("\"C:\\Programme\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"");

} // namespace

class TestShellHelpers : public QObject
{
    Q_OBJECT

private slots:
    void openInBrowser_data();
    void openInBrowser();
    void openLocalPage_data();
    void openLocalPage();
};

// The program is the text inside the first pair of quotes, or the whole value when no pair closes.
// With empty quotes or no key, the address goes straight to the shell. A failed browser call is
// followed by opening the address itself, and false comes only when both fail.
void TestShellHelpers::openInBrowser_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("opened");

    const QString url = QStringLiteral("https://www.example.de/");
    const QString quoted = QLatin1Char('"') + url + QLatin1Char('"');
    const QString browser = QStringLiteral("C:\\Programme\\Mozilla Firefox\\firefox.exe");
    QTest::newRow("quoted browser") << url << true << firefox << QList<bool>{true}
                                    << QStringList{browser + "|" + quoted} << true;
    // Without quotes nothing is split off, so even %u stays in the target while the address is
    // still passed quoted.
    QTest::newRow("unquoted: whole value")
        << url << true << QStringLiteral("/usr/bin/firefox %u") << QList<bool>{true}
        << QStringList{"/usr/bin/firefox %u|" + quoted} << true;
    QTest::newRow("single quote: whole value")
        << url << true << QStringLiteral("\"/usr/bin/firefox %u") << QList<bool>{true}
        << QStringList{"\"/usr/bin/firefox %u|" + quoted} << true;
    QTest::newRow("text around the quotes")
        << url << true << QStringLiteral("start \"/opt/web/browser\" \"%1\"") << QList<bool>{true}
        << QStringList{"/opt/web/browser|" + quoted} << true;
    QTest::newRow("browser fails: the address itself")
        << url << true << firefox << QList<bool>{false, true}
        << QStringList{browser + "|" + quoted, url + "|"} << true;
    QTest::newRow("both fail") << url << true << firefox << QList<bool>{false, false}
                               << QStringList{browser + "|" + quoted, url + "|"} << false;
    QTest::newRow("missing key") << url << false << QString() << QList<bool>{true}
                                 << QStringList{url + "|"} << true;
    // The quotes enclose nothing, so there is no program and only the direct call is made.
    QTest::newRow("empty quotes") << url << true << QStringLiteral("\"\" %1") << QList<bool>{true}
                                  << QStringList{url + "|"} << true;
    // A value from a file must not bring the browser options of its own.
    const QString hostile =
        QStringLiteral("https://example.de/a b\" --renderer-cmd-prefix=\"touch /tmp/x");
    // The blank and quotes in this address would end the argument early if copied raw. The
    // expected parameters come from QuoteCommandArgument, and checkBrowserArguments confirms they
    // split back into the whole address.
    QTest::newRow("blanks and quotes stay one argument")
        << hostile << true << firefox << QList<bool>{true}
        << QStringList{browser + "|" + QuoteCommandArgument(hostile)} << true;
}

void TestShellHelpers::openInBrowser()
{
    QFETCH(QString, address);
    QFETCH(bool, registered);
    QFETCH(QString, command);
    QFETCH(QList<bool>, results);
    QFETCH(QStringList, calls);
    QFETCH(bool, opened);

    ScriptedShell shell;
    MemoryRegistry registry;
    prepare(shell, registry, registered, command, results);
    QCOMPARE(OpenInBrowser(shell, registry, address), opened);
    QCOMPARE(callTexts(shell), calls);
    checkBrowserArguments(shell, address);
}

void TestShellHelpers::openLocalPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("opened");

    const QString page = QStringLiteral("/opt/Lorvane/helpSB/Hilfe Seite.html");
    const QString browser = QStringLiteral("C:\\Programme\\Mozilla Firefox\\firefox.exe");
    const QString address = QStringLiteral("file:///opt/Lorvane/helpSB/Hilfe Seite.html");
    const QString quoted = QLatin1Char('"') + address + QLatin1Char('"');
    QTest::newRow("shell opens the page")
        << page << true << QList<bool>{true} << QStringList{page + "|"} << true;
    QTest::newRow("page fails: browser gets the file address")
        << page << true << QList<bool>{false, true}
        << QStringList{page + "|", browser + "|" + quoted} << true;
    QTest::newRow("browser fails too: the address itself")
        << page << true << QList<bool>{false, false, true}
        << QStringList{page + "|", browser + "|" + quoted, address + "|"} << true;
    QTest::newRow("nothing opens")
        << page << true << QList<bool>{false, false, false}
        << QStringList{page + "|", browser + "|" + quoted, address + "|"} << false;
    QTest::newRow("no browser registered") << page << false << QList<bool>{false, true}
                                           << QStringList{page + "|", address + "|"} << true;
    QTest::newRow("drive path") << QStringLiteral("C:\\Lorvane\\helpSB\\help.html") << true
                                << QList<bool>{false, true}
                                << QStringList{"C:\\Lorvane\\helpSB\\help.html|",
                                               browser +
                                                   "|\"file:///C:\\Lorvane\\helpSB\\help.html\""}
                                << true;
}

void TestShellHelpers::openLocalPage()
{
    QFETCH(QString, path);
    QFETCH(bool, registered);
    QFETCH(QList<bool>, results);
    QFETCH(QStringList, calls);
    QFETCH(bool, opened);

    ScriptedShell shell;
    MemoryRegistry registry;
    // Every row uses the firefox command; with registered false it is never written, which gives
    // the row with no browser.
    prepare(shell, registry, registered, firefox, results);
    QCOMPARE(OpenLocalPage(shell, registry, path), opened);
    QCOMPARE(callTexts(shell), calls);
    QString tail = path;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    checkBrowserArguments(shell, QStringLiteral("file:///") + tail);
}

QTEST_GUILESS_MAIN(TestShellHelpers)
#include "tst_shellhelpers.moc"
