#pragma once

#include "contacts/OutlookImportForm.h"
#include "contacts/WMImport.h"
#include "contacts/WabForm.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class OutlookNamespace;
class Workspace;

// Where the Outlook data file of the session is remembered (registry adapter).
inline constexpr const char *OutlookDataFileKey = "HKEY_CURRENT_USER\\Software\\Lorvane\\Outlook";
inline constexpr const char *OutlookDataFileValue = "DataFile";

// The contact imports the import chooser leads to: the Outlook contacts
// window over the session's Outlook namespace, the address book window and
// the Windows Mail window. Each window is made once and keeps its settings.
class ContactImports : public QObject
{
    Q_OBJECT
public:
    using NamespaceOpener = std::function<std::unique_ptr<OutlookNamespace>(const QString &path)>;

    explicit ContactImports(Workspace &workspace);
    ~ContactImports() override;

    // How a data file becomes a namespace (PstOutlook unless replaced).
    void setNamespaceOpener(NamespaceOpener opener) { m_opener = std::move(opener); }

    // The first time without a known data file it is asked for and
    // remembered; a file that cannot be read or holds no contacts folder is
    // reported and forgotten, so the next showing asks again.
    void ShowOutlookImport();
    void ShowAddressBookImport();
    void ShowWindowsMailImport();

    TOutlookImportForm *OutlookImportForm() const { return m_outlook; }
    TWabForm *WabForm() const { return m_wab; }
    TWMImport *WMImport() const { return m_wm; }

private:
    OutlookNamespace *outlookNamespace();
    void forgetDataFile();

    Workspace &m_ws;
    NamespaceOpener m_opener;
    std::unique_ptr<OutlookNamespace> m_namespace;
    QPointer<TOutlookImportForm> m_outlook;
    QPointer<TWabForm> m_wab;
    QPointer<TWMImport> m_wm;
};
