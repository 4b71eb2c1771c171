/*
 * Builds each of the three contact import windows once, parented to the workspace's dialog parent,
 * and shows them modally on request. The Outlook path goes through outlookNamespace, which opens
 * the data file named in the registry or asks the user for one, and caches the opened namespace.
 * forgetDataFile drops that cache and blanks the registry value, so the next showing asks for a
 * file again. It runs when opening throws and when the namespace has no default contacts folder.
 */
#include "contacts/ContactImports.h"

#include "app/Workspace.h"
#include "contacts/OutlookImportForm.h"
#include "contacts/PstOutlook.h"
#include "contacts/WMImport.h"
#include "contacts/WabForm.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFileInfo>

ContactImports::ContactImports(Workspace &workspace)
    : m_ws(workspace),
      m_opener([](const QString &path) { return std::make_unique<PstOutlook>(path); }),
      m_outlook(new TOutlookImportForm(workspace, workspace.dialogParent())),
      m_wab(new TWabForm(workspace, workspace.dialogParent())),
      m_wm(new TWMImport(workspace, workspace.dialogParent()))
{
}

ContactImports::~ContactImports()
{
    // Only windows without a QObject parent are deleted here, since a parent deletes its own
    // children; a window already destroyed reads as null through its QPointer.
    for (QDialog *d : std::initializer_list<QDialog *>{m_outlook, m_wab, m_wm})
        if (d && !d->parent())
            delete d;
}

void ContactImports::forgetDataFile()
{
    m_namespace.reset();
    m_ws.platform().registry.setValue(QString::fromLatin1(OutlookDataFileKey),
                                      QString::fromLatin1(OutlookDataFileValue), QString());
}

OutlookNamespace *ContactImports::outlookNamespace()
{
    if (m_namespace)
        return m_namespace.get();
    Registry &registry = m_ws.platform().registry;
    const QString key = QString::fromLatin1(OutlookDataFileKey);
    const QString name = QString::fromLatin1(OutlookDataFileValue);
    QString path = registry.value(key, name);
    // A remembered path that is empty or no longer a regular file counts as unknown. Cancelling
    // the file dialog returns nullptr and stores nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        path = m_ws.ui().openFileName(QStringLiteral("Outlook-Datendatei wählen"),
                                      m_ws.platform().folders.home(),
                                      QStringLiteral("Outlook-Datendatei (*.pst *.ost)"));
        if (path.isEmpty())
            return nullptr;
    }
    try {
        const WaitCursor wait(m_ws.ui());
        m_namespace = m_opener(path);
    } catch (const OutlookError &e) {
        // Clears the registry value even when the path came from it, so a file that broke is not
        // reopened next time.
        forgetDataFile();
        m_ws.ui().error(e.message());
        return nullptr;
    }
    // The path is stored only after the opener succeeded, so an unreadable choice is never
    // remembered.
    registry.setValue(key, name, path);
    return m_namespace.get();
}

void ContactImports::ShowOutlookImport()
{
    const QString path = m_ws.platform().registry.value(QString::fromLatin1(OutlookDataFileKey),
                                                        QString::fromLatin1(OutlookDataFileValue));
    OutlookNamespace *ns = outlookNamespace();
    if (!ns)
        return;
    // The message names the registry value read now, falling back to the path read before opening
    // when that is empty.
    if (!ns->GetDefaultFolder(OutlookDefaultContactsFolder)) {
        const QString file = m_ws.platform().registry.value(
            QString::fromLatin1(OutlookDataFileKey), QString::fromLatin1(OutlookDataFileValue));
        forgetDataFile();
        m_ws.ui().error(QStringLiteral("Die Outlook-Datendatei %1 enthält keinen Kontakte-Ordner. "
                                       "Bitte wählen Sie beim nächsten Mal eine andere Datei.")
                            .arg(QDir::toNativeSeparators(file.isEmpty() ? path : file)));
        return;
    }
    m_outlook->setNamespace(ns);
    m_ws.execModal(*m_outlook);
}

void ContactImports::ShowAddressBookImport()
{
    // The address book window is shown only when its copy could be opened.
    if (!m_wab->OpenAddressBookCopy())
        return;
    m_ws.execModal(*m_wab);
}

void ContactImports::ShowWindowsMailImport()
{
    m_ws.execModal(*m_wm);
}
