/*
 * Dialog that shows an address book read from a vCard file and appends the checked contacts as
 * records. OpenAddressBookCopy finds the file (saved path or user's choice), copies it to a
 * "CopyOf" working file, parses that copy and fills the list. Row i of the list and m_entries[i]
 * always describe the same entry, which is how ImportButtonClick finds an entry's data. Every way
 * of closing passes through done, which empties both.
 */
#include "contacts/WabForm.h"

#include "app/SystemInfo.h"
#include "app/Workspace.h"
#include "catalogue/Table.h"
#include "contacts/ContactRecords.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

bool isWabFile(const QString &path)
{
    // The check is by extension only, case-insensitive, so "BOOK.WAB" counts.
    return path.endsWith(QLatin1String(".wab"), Qt::CaseInsensitive);
}

QString wabExplanation(const QString &path)
{
    return QStringLiteral(
               "Die Datei %1 ist ein Windows-Adressbuch (.wab). Dieses Format kann unter Linux "
               "nicht gelesen werden.\n\n"
               "So übernehmen Sie Ihre Adressen: Öffnen Sie das Adressbuch unter Windows "
               "(Outlook Express: „Extras › Adressbuch“, Windows-Kontakte: „Exportieren“) und "
               "exportieren Sie die Kontakte als vCard (Visitenkarten, .vcf). Thunderbird, "
               "Evolution, Apple und Google Kontakte speichern ihre Adressbücher ebenfalls als "
               "vCard. Wählen Sie danach hier die .vcf-Datei.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

TWabForm::TWabForm(Workspace &workspace, QWidget *parent) : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TWabForm"));
    setWindowTitle(QStringLiteral("Outlook Express Addressbook"));
    // No close box: "Schließen" or Escape end the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(640, 480);

    AdrBookListView = new QTreeWidget(this);
    AdrBookListView->setObjectName(QStringLiteral("AdrBookListView"));
    AdrBookListView->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Email address"), QStringLiteral("Home page")});
    AdrBookListView->setRootIsDecorated(false);
    AdrBookListView->setUniformRowHeights(true);
    AdrBookListView->header()->setSectionResizeMode(QHeaderView::Interactive);
    AdrBookListView->setColumnWidth(0, 220);
    AdrBookListView->setColumnWidth(1, 220);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    AlleButton = button("AlleButton", QStringLiteral("Alle auswählen"));
    ImportButton = button("ImportButton", QStringLiteral("Ausgewählte Adressen importieren"));
    CloseButton = button("CloseButton", QStringLiteral("Schließen"));
    connect(AlleButton, &QPushButton::clicked, this, &TWabForm::AlleButtonClick);
    connect(ImportButton, &QPushButton::clicked, this,
            [this] { m_ws.run([this] { ImportButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &TWabForm::CloseButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AlleButton);
    buttons->addWidget(ImportButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdrBookListView, 1);
    layout->addLayout(buttons);
}

QString TWabForm::WorkingCopyPath(const QString &addressBookFile)
{
    const QFileInfo info(addressBookFile);
    // The copy sits next to the original: "/home/u/book.vcf" gives "/home/u/CopyOfbook.vcf".
    return QDir(info.absolutePath()).filePath(QStringLiteral("CopyOf") + info.fileName());
}

QString TWabForm::askForAddressBook()
{
    return m_ws.ui().openFileName(
        QStringLiteral("Adressbuch wählen"), m_ws.platform().folders.home(),
        QStringLiteral("vCard-Adressbuch (*.vcf *.vcard);;Windows-Adressbuch (*.wab);;"
                       "Alle Dateien (*)"));
}

bool TWabForm::OpenAddressBookCopy()
{
    // Reset on each opening, so the closing notice refers only to imports done since then.
    m_importedThisShowing = false;
    ReleaseAddressBook();
    Registry &registry = m_ws.platform().registry;
    const QString key = QString::fromLatin1(AddressBookKey);
    QString path = registry.value(key);
    bool asked = false;
    // A saved path that no longer names a file is reported, then the user is asked for a new one.
    if (!path.isEmpty() && !QFileInfo(path).isFile())
        m_ws.ui().error(QStringLiteral("Addressbook not found"));
    // A saved .wab path gets the vCard export explanation before the file dialog opens.
    if (!path.isEmpty() && QFileInfo(path).isFile() && isWabFile(path))
        m_ws.ui().error(wabExplanation(path));
    if (path.isEmpty() || !QFileInfo(path).isFile() || isWabFile(path)) {
        path = askForAddressBook();
        asked = true;
        // Cancelling the file dialog ends without a message; the list stays empty.
        if (path.isEmpty())
            return false;
        if (isWabFile(path)) {
            m_ws.ui().error(wabExplanation(path));
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            m_ws.ui().error(QStringLiteral("Addressbook not found"));
            return false;
        }
    }

    const QString copy = WorkingCopyPath(path);
    if (QFileInfo(copy).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        m_ws.ui().error(QStringLiteral("Die Datei %1 kann nicht zugleich Adressbuch und "
                                       "Arbeitskopie sein.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The copy is made writable before removal so a read-only copy from an earlier opening can be
    // replaced.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(copy);
    QFile source(path);
    if (!source.copy(copy)) {
        m_ws.ui().error(QStringLiteral("Die Arbeitskopie %1 kann nicht angelegt werden: %2")
                            .arg(QDir::toNativeSeparators(copy), source.errorString()));
        return false;
    }
    // A copy of a read-only file is read-only too; the next opening replaces it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);

    QList<AddressBookEntry> entries;
    QString error;
    {
        const WaitCursor wait(m_ws.ui());
        if (!ReadVCardFile(copy, &entries, &error)) {
            // Messages from the parser name the copy; the copy's path is swapped for the
            // original's, so the user sees the file they chose.
            m_ws.ui().error(
                error.replace(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(path)));
            return false;
        }
    }
    // The chosen path is saved only after it was copied and read successfully, so a failing file
    // is never remembered.
    if (asked)
        registry.setValue(key, QString(), path);
    ReadAddressBookEntries(entries);
    return true;
}

void TWabForm::ReadAddressBookEntries(const QList<AddressBookEntry> &entries)
{
    // The entries are stored in list order, so each row's index matches its entry.
    m_entries = entries;
    QList<QTreeWidgetItem *> items;
    items.reserve(entries.size());
    for (const AddressBookEntry &e : entries) {
        auto *item = new QTreeWidgetItem({e.displayName, e.email, e.homePage});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // Groups are listed in grey; ImportButtonClick skips them.
        if (e.objectType == AddressBookGroup)
            for (int c = 0; c < 3; ++c)
                item->setForeground(c, QBrush(Qt::gray));
        items << item;
    }
    AdrBookListView->addTopLevelItems(items);
    // No row starts current or selected; only check marks drive the import.
    AdrBookListView->setCurrentItem(nullptr);
    AdrBookListView->clearSelection();
}

void TWabForm::ReleaseAddressBook()
{
    AdrBookListView->clear();
    m_entries.clear();
}

void TWabForm::AlleButtonClick()
{
    for (int i = 0; i < AdrBookListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = AdrBookListView->topLevelItem(i);
        // Rows are both selected and checked, but the import reads only the check state.
        item->setSelected(true);
        item->setCheckState(0, Qt::Checked);
    }
}

void TWabForm::ImportButtonClick()
{
    Table *table = m_ws.requireTable();
    if (!table)
        return;
    const WaitCursor wait(m_ws.ui());
    // Optional fields are checked once per import. A table without Kategorie, Str, PLZ or Ort
    // simply gets records without them.
    const auto has = [table](const char *field) {
        return table->findField(QLatin1String(field)).isValid();
    };
    const bool kategorie = has("Kategorie");
    const bool str = has("Str");
    const bool plz = has("PLZ");
    const bool ort = has("Ort");

    QList<ContactRecord> records;
    QList<QTreeWidgetItem *> importedRows;
    for (int i = 0; i < AdrBookListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = AdrBookListView->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        // Valid only because row i and m_entries[i] were filled from the same list in the same
        // order.
        const AddressBookEntry &e = m_entries.at(i);
        if (e.objectType != AddressBookContact) {
            item->setCheckState(0, Qt::Unchecked); // groups add nothing
            continue;
        }
        const auto either = [](const QString &a, const QString &b) {
            const QString v = a.isEmpty() ? b : a;
            // Business value first, then home. If both are empty the field gets a single space
            // rather than an empty string.
            return v.isEmpty() ? QStringLiteral(" ") : v;
        };
        ContactRecord r{{QStringLiteral("Anrede"), QString()},
                        {QStringLiteral("Mail"), e.email},
                        {QStringLiteral("Name"), e.displayName}};
        if (kategorie)
            r.append({QStringLiteral("Kategorie"), QStringLiteral("Windows Addressbook")});
        if (str)
            r.append({QStringLiteral("Str"), either(e.street, e.homeStreet)});
        if (plz)
            r.append({QStringLiteral("PLZ"), either(e.postalCode, e.homePostalCode)});
        if (ort)
            r.append({QStringLiteral("Ort"), either(e.locality, e.homeCity)});
        records << r;
        importedRows << item;
    }

    ImportResult result;
    {
        const StatusCleared cleared(m_ws);
        result = AppendContactRecords(*table, records,
                                      [this](const QString &text) { m_ws.showProgress(text); });
    }
    // After a partial failure, the first result.imported collected rows, in list order, lose their
    // check marks; the rest stay checked for a retry.
    for (int i = 0; i < result.imported; ++i)
        importedRows.at(i)->setCheckState(0, Qt::Unchecked);
    if (result.imported > 0)
        m_importedThisShowing = true;
    m_ws.showRecordCount();
    if (result.failed) {
        m_ws.ui().error(result.message);
        return;
    }
    // Reached only when the append did not fail, so the closing notice will be shown.
    m_importedThisShowing = true;
    m_ws.ui().information(QStringLiteral("Importvorgang war erfolgreich!"));
}

void TWabForm::CloseButtonClick()
{
    // The reminder appears only if something was imported since the address book was opened.
    if (m_importedThisShowing)
        m_ws.ui().information(QStringLiteral(
            "Die Datensätze wurden nur mit den im Windows Adressbuch zur Verfügung stehenden "
            "Daten importiert. Zusätzliche Informationen wie z.B. die Anrede müssen selbst "
            "ergänzt werden."));
    accept();
}

void TWabForm::done(int result)
{
    // done runs for accept and reject alike, Escape included, so the entries and rows are cleared
    // on every close.
    ReleaseAddressBook();
    QDialog::done(result);
}
