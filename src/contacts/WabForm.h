#pragma once

#include "contacts/VCard.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
class Workspace;

// "Outlook Express Addressbook": the entries of the address book with check
// boxes; the checked contacts become marked records. On Linux the address
// book is a vCard file whose path the registry adapter keeps at the key of
// the Windows Address Book; the window reads a working copy ("CopyOf" +
// name, beside it) and never touches the user's file.
class TWabForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWabForm(Workspace &workspace, QWidget *parent = nullptr);

    // The working copy of an address book file: same folder, "CopyOf" + name.
    static QString WorkingCopyPath(const QString &addressBookFile);

    // Finds the address book (asking for it with a file dialog when the
    // registry names none, or a missing one), copies it and reads the copy
    // into the list. False, after a message where something went wrong or
    // the user cancelled: the window is then not shown.
    bool OpenAddressBookCopy();

    QTreeWidget *AdrBookListView = nullptr;
    QPushButton *AlleButton = nullptr;
    QPushButton *ImportButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void AlleButtonClick();
    void ImportButtonClick();
    void CloseButtonClick();

protected:
    void done(int result) override;

private:
    QString askForAddressBook();
    void ReadAddressBookEntries(const QList<AddressBookEntry> &entries);
    void ReleaseAddressBook();

    Workspace &m_ws;
    QList<AddressBookEntry> m_entries; // one per list row
    bool m_importedThisShowing = false;
};
