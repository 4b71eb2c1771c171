#pragma once

#include "util/UserError.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

// The Outlook automation calls the contacts import relies on, as an
// interface: on Linux they are answered from an Outlook data file through
// libpst (PstOutlook), on Windows the real automation can stand behind the
// same calls. Indexes are 1-based, as in the automation model.

// The contact properties the import reads.
enum class OutlookProperty {
    Email1Address,
    Email2Address,
    Email3Address,
    FirstName,
    LastName,
    Department,
    BusinessAddress,
    BusinessAddressCountry,
    BusinessAddressCity,
    BusinessAddressPostalCode,
    BusinessAddressPostOfficeBox,
    BusinessAddressState,
    BusinessAddressStreet,
    HomeAddress,
    HomeAddressCountry,
    HomeAddressCity,
    HomeAddressPostalCode,
    HomeAddressPostOfficeBox,
    HomeAddressState,
    HomeAddressStreet,
    Title,
    Profession,
    OfficeLocation,
    BusinessFaxNumber,
    HomeFaxNumber,
    CompanyName,
    PrimaryTelephoneNumber,
    MobileTelephoneNumber,
    FullName,
    AssistantName,
    JobTitle,
    MailingAddress,
    NickName,
    Language,
    BusinessHomePage,
    PersonalHomePage,
    FormDescriptionIcon, // FormDescription, then its Icon
    CallbackTelephoneNumber,
    AssistantTelephoneNumber,
};

// Item classes of the automation model.
inline constexpr int OutlookContactClass = 40;          // olContact
inline constexpr int OutlookDistListClass = 69;         // olDistributionList
inline constexpr int OutlookDefaultContactsFolder = 10; // olFolderContacts

// A failed call; the message is German and meant for the user.
class OutlookError : public UserError
{
public:
    using UserError::UserError;
};

class OutlookItem
{
public:
    virtual ~OutlookItem() = default;
    // 40 for a contact; other classes (distribution lists, mail, hidden
    // configuration items) are not contacts.
    virtual int Class() const = 0;
    // The property as text, "" when not set.
    virtual QString property(OutlookProperty property) const = 0;
};

class OutlookFolder
{
public:
    virtual ~OutlookFolder() = default;
    virtual QString Name() const = 0;
    // Direct subfolders.
    virtual int FolderCount() = 0;
    virtual std::unique_ptr<OutlookFolder> Folder(int index) = 0;
    virtual int ItemCount() = 0;
    // Null when the item cannot be read.
    virtual std::unique_ptr<OutlookItem> Item(int index) = 0;
};

// The "MAPI" namespace of a session.
class OutlookNamespace
{
public:
    virtual ~OutlookNamespace() = default;
    // kind 10: the default contacts folder; null when there is none.
    virtual std::unique_ptr<OutlookFolder> GetDefaultFolder(int kind) = 0;
};
