/*
 * Dialog that lists the contact files of a folder with check boxes and turns the checked ones into
 * table records. Each program-initiated show resets the folder to defaultFolder and relists it.
 * The folder button and the start button run through the workspace's run wrapper. Import reads
 * every checked file first and only then appends all records in one call, so a file that fails to
 * read leaves the table untouched. On success the table is refreshed, the former current record is
 * restored and the dialog closes.
 */
#include "contacts/WMImport.h"

#include "app/SystemInfo.h"
#include "app/Workspace.h"
#include "catalogue/Table.h"
#include "contacts/ContactRecords.h"
#include "contacts/WindowsContacts.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"
#include "util/Paths.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString withSeparator(const QString &folder)
{
    // Ensures the folder ends in a separator so file names can be appended directly:
    // "/home/u/contacts" becomes "/home/u/contacts/", while a path ending in '\' is left as it is.
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))
               ? folder
               : folder + QLatin1Char('/');
}

} // namespace

TWMImport::TWMImport(Workspace &workspace, QWidget *parent) : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TWMImport"));
    setWindowTitle(QStringLiteral("Import von Windows Mail"));
    resize(520, 480);

    Label1 = new QLabel(QStringLiteral("Import von Windows Mail Kontakten"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label1->setFont(heading);
    Label2 = new QLabel(QStringLiteral("Aktueller Importpfad"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Loadbutton = new QToolButton(this);
    Loadbutton->setObjectName(QStringLiteral("Loadbutton"));
    Loadbutton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Loadbutton->setToolTip(QStringLiteral("Anderen Import Ordner wählen"));
    chklst1 = new QListWidget(this);
    chklst1->setObjectName(QStringLiteral("chklst1"));

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Without auto-default, pressing Enter in the dialog does not start an import.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Alle auswählen"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Auswahl aufheben"));
    startbutton = button("startbutton", QStringLiteral("Import starten"));
    // The folder and import actions run through the workspace's run; selecting or clearing all
    // check marks only touches the list and is connected directly.
    connect(Loadbutton, &QToolButton::clicked, this,
            [this] { m_ws.run([this] { LoadbuttonClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &TWMImport::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TWMImport::BitBtn2Click);
    connect(startbutton, &QPushButton::clicked, this,
            [this] { m_ws.run([this] { startbuttonClick(); }); });

    auto *path = new QHBoxLayout;
    path->addWidget(Edit1, 1);
    path->addWidget(Loadbutton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(startbutton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(path);
    layout->addWidget(chklst1, 1);
    layout->addLayout(buttons);
}

bool TWMImport::windowsLiveMail() const
{
    Platform &p = m_ws.platform();
    // Computed anew on each call from the platform's folders and registry, so the start button and
    // defaultFolder see the current installation state.
    return WindowsLiveMailInstalled(SystemInfo::Compute(p.folders, p.registry).programFiles);
}

QString TWMImport::defaultFolder() const
{
    const QString home = withSeparator(m_ws.platform().folders.home());
    if (windowsLiveMail())
        return home +
               QStringLiteral(
                   "Local Settings/Application Data/Microsoft/Windows Live Mail/Contacts/Default/");
    return home + QStringLiteral("contacts/");
}

void TWMImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows that the program asks for reset folder and list; a spontaneous show, such as
    // restoring the window from the window system, keeps the user's folder and check marks.
    if (!event->spontaneous())
        FormActivate();
}

void TWMImport::FormActivate()
{
    setFolder(defaultFolder());
    Liststuff();
}

void TWMImport::setFolder(const QString &folder)
{
    m_folder = withSeparator(folder);
    Edit1->setText(QDir::toNativeSeparators(m_folder));
}

void TWMImport::LoadbuttonClick()
{
    const QString picked =
        m_ws.ui().folder(QStringLiteral("Bitte Kontakte-Ordner wählen"), m_folder);
    // A cancelled choice keeps the current folder, but the list is still rebuilt from disk.
    if (!picked.isEmpty())
        setFolder(picked);
    Liststuff();
}

void TWMImport::Liststuff()
{
    chklst1->clear();
    // The listed names carry no extension: startbuttonClick adds ".contact" to each checked name
    // to rebuild the path.
    for (const QString &entry : ListContactFiles(m_folder)) {
        auto *item = new QListWidgetItem(entry, chklst1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TWMImport::BitBtn1Click()
{
    for (int i = 0; i < chklst1->count(); ++i)
        chklst1->item(i)->setCheckState(Qt::Checked);
}

void TWMImport::BitBtn2Click()
{
    for (int i = 0; i < chklst1->count(); ++i)
        chklst1->item(i)->setCheckState(Qt::Unchecked);
}

void TWMImport::startbuttonClick()
{
    QStringList files;
    for (int i = 0; i < chklst1->count(); ++i)
        if (chklst1->item(i)->checkState() == Qt::Checked)
            files << m_folder + chklst1->item(i)->text() + QStringLiteral(".contact");
    if (files.isEmpty()) {
        m_ws.ui().plainMessage(
            QStringLiteral("Bitte wählen Sie zuerst Datensätze zum Importieren aus!"));
        return;
    }
    // requireTable returns null when there is no table to import into; the dialog then stays open
    // and unchanged.
    Table *table = m_ws.requireTable();
    if (!table)
        return;

    ImportResult result;
    {
        // The wait cursor and status guard end with this block, before the table is refreshed and
        // messages are shown.
        const WaitCursor wait(m_ws.ui());
        const StatusCleared cleared(m_ws);
        m_ws.setStatusText(QString());
        // Every file is read before the first record is added, so a file
        // that cannot be read leaves the table as it was.
        const bool live = windowsLiveMail();
        QList<ContactRecord> records;
        for (const QString &file : files) {
            QString text, error;
            // The first unreadable file aborts the whole import with its error, before any record
            // has been appended.
            if (!ReadContactFileText(file, &text, &error)) {
                m_ws.ui().error(error + QStringLiteral("\nEs wurde nichts importiert."));
                return;
            }
            // The Windows Live Mail flag is read once above and passed to ReadWindowsContact for
            // every file.
            const WindowsContact c = ReadWindowsContact(text, live);
            records << ContactRecord{{QStringLiteral("Name"), c.name},
                                     {QStringLiteral("Mail"), c.mail}};
        }
        // Progress texts from the append go to the workspace's status display.
        result = AppendContactRecords(*table, records,
                                      [this](const QString &text) { m_ws.showProgress(text); });
    }
    // Back to the record that was current, on a freshly read table.
    const Bookmark mark = table->bookmark();
    table->refresh();
    if (mark && table->bookmarkValid(mark))
        table->gotoBookmark(mark);
    m_ws.showRecordCount();
    // A failed append keeps the dialog open after the error, so the user can retry.
    if (result.failed) {
        m_ws.ui().error(result.message);
        return;
    }
    m_ws.ui().plainMessage(
        result.imported > 1
            ? QStringLiteral("Es wurden %1 Datensätze erfolgreich importiert!").arg(result.imported)
            : QStringLiteral("Es wurde ein Datensatz erfolgreich importiert!"));
    accept();
}
