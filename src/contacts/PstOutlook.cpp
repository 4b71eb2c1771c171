/*
 * Answers the folder and item interface from a data file read with libpst. The constructor opens
 * the file, loads its index and checks that a top of folders exists, throwing OutlookError
 * otherwise. GetDefaultFolder then searches the folder tree for the first contacts folder.
 * PstFolder splits a node's children into folder and message nodes once, and parses a child only
 * when Folder or Item asks for it by 1-based index. Every folder and item holds a shared_ptr to
 * the File, so the libpst file stays open until the PstOutlook and the last of them are gone.
 */
#include "contacts/PstOutlook.h"

#include "util/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libpst/libpst.h>

#include <vector>

namespace {

// Node types of the data file's descriptor ids (the low five bits).
constexpr uint64_t NidTypeMask = 0x1f;
// Descriptor ids whose low five bits equal these values are folders or messages; nodes of other
// types are ignored everywhere.
constexpr uint64_t NidFolder = 0x02;
constexpr uint64_t NidMessage = 0x04;
// The MessageAssociated flag bit of an item; Class reports items that have it as class 0.
constexpr int32_t MessageAssociated = 0x40;

QString damaged(const QString &path)
{
    return QStringLiteral("Die Datei %1 ist keine Outlook-Datendatei oder ist beschädigt.")
        .arg(QDir::toNativeSeparators(path));
}

bool isFolderNode(const pst_desc_tree *d)
{
    return (d->d_id & NidTypeMask) == NidFolder;
}

bool isMessageNode(const pst_desc_tree *d)
{
    return (d->d_id & NidTypeMask) == NidMessage;
}

struct ItemDeleter
{
    // Parsed items are freed through libpst, so an ItemPtr releases them on every return and
    // exception path.
    void operator()(pst_item *item) const { pst_freeItem(item); }
};
using ItemPtr = std::unique_ptr<pst_item, ItemDeleter>;

} // namespace

// Owns the libpst handle. open is set only after pst_open succeeds, so the destructor closes only
// an opened file, even when the constructor throws later.
struct PstOutlook::File
{
    pst_file pf{};
    bool open = false;
    ~File()
    {
        if (open)
            pst_close(&pf);
    }
    // Parses one descriptor into a new item owned by the returned pointer, which is null when
    // parsing fails.
    ItemPtr parse(pst_desc_tree *d) { return ItemPtr(pst_parse_item(&pf, d, nullptr)); }
};

namespace {

// An unset string gives "". A string not marked UTF-8 is first converted by libpst; if it is still
// not UTF-8, its bytes go to DecodeImportedText instead.
QString text(pst_item *item, pst_string &s)
{
    if (!s.str)
        return {};
    if (!s.is_utf8)
        pst_convert_utf8(item, &s);
    const QByteArray bytes(s.str);
    return s.is_utf8 ? QString::fromUtf8(bytes) : DecodeImportedText(bytes);
}

class PstItem : public OutlookItem
{
public:
    // Holding the File keeps the libpst file open for as long as the item exists.
    PstItem(std::shared_ptr<PstOutlook::File> file, ItemPtr item)
        : m_file(std::move(file)), m_item(std::move(item))
    {
    }

    int Class() const override
    {
        const pst_item *i = m_item.get();
        if ((i->flags & MessageAssociated) || !i->ascii_type)
            return 0; // hidden configuration items
        // Compared lower-cased by prefix, so "IPM.Contact" and e.g. "IPM.Contact.Custom" both
        // count, provided a contact part was parsed.
        const QByteArray type = QByteArray(i->ascii_type).toLower();
        // Mail items carry contact fields as well: the message class decides.
        if (i->contact && type.startsWith("ipm.contact"))
            return OutlookContactClass;
        if (type.startsWith("ipm.distlist"))
            return OutlookDistListClass;
        return 0;
    }

    QString property(OutlookProperty p) const override
    {
        pst_item *i = m_item.get();
        pst_item_contact *c = i->contact;
        // Items without a contact part give "" for every property, e-mail addresses included.
        if (!c)
            return {};
        // Outlook's business address is the work address; the
        // PR_BUSINESS_ADDRESS_* fields hold it only in older files.
        const auto work = [&](pst_string &named, pst_string &older) {
            // The named work field wins, and the older field is read only when the named one is
            // empty.
            const QString t = text(i, named);
            return t.isEmpty() ? text(i, older) : t;
        };
        using P = OutlookProperty;
        switch (p) {
        case P::Email1Address:
            return text(i, c->address1);
        case P::Email2Address:
            return text(i, c->address2);
        case P::Email3Address:
            return text(i, c->address3);
        case P::FirstName:
            return text(i, c->first_name);
        case P::LastName:
            return text(i, c->surname);
        case P::Department:
            return text(i, c->department);
        case P::BusinessAddress:
            return text(i, c->business_address);
        case P::BusinessAddressCountry:
            return work(c->work_address_country, c->business_country);
        case P::BusinessAddressCity:
            return work(c->work_address_city, c->business_city);
        case P::BusinessAddressPostalCode:
            return work(c->work_address_postalcode, c->business_postal_code);
        case P::BusinessAddressPostOfficeBox:
            return work(c->work_address_postofficebox, c->business_po_box);
        case P::BusinessAddressState:
            return work(c->work_address_state, c->business_state);
        case P::BusinessAddressStreet:
            return work(c->work_address_street, c->business_street);
        case P::HomeAddress:
            return text(i, c->home_address);
        case P::HomeAddressCountry:
            return text(i, c->home_country);
        case P::HomeAddressCity:
            return text(i, c->home_city);
        case P::HomeAddressPostalCode:
            return text(i, c->home_postal_code);
        case P::HomeAddressPostOfficeBox:
            return text(i, c->home_po_box);
        case P::HomeAddressState:
            return text(i, c->home_state);
        case P::HomeAddressStreet:
            return text(i, c->home_street);
        case P::Title:
            return text(i, c->display_name_prefix);
        case P::Profession:
            return text(i, c->profession);
        case P::OfficeLocation:
            return text(i, c->office_loc);
        case P::BusinessFaxNumber:
            return text(i, c->business_fax);
        case P::HomeFaxNumber:
            return text(i, c->home_fax);
        case P::CompanyName:
            return text(i, c->company_name);
        case P::PrimaryTelephoneNumber:
            return text(i, c->primary_phone);
        case P::MobileTelephoneNumber:
            return text(i, c->mobile_phone);
        case P::FullName:
            return text(i, i->file_as); // PR_DISPLAY_NAME
        case P::AssistantName:
            return text(i, c->assistant_name);
        case P::JobTitle:
            return text(i, c->job_title);
        case P::MailingAddress:
            return text(i, c->def_postal_address);
        case P::NickName:
            return text(i, c->nickname);
        case P::Language:
            return text(i, c->language);
        case P::BusinessHomePage:
            return text(i, c->business_homepage);
        case P::PersonalHomePage:
            return text(i, c->personal_homepage);
        case P::FormDescriptionIcon:
            return {}; // the form's icon is not in the data file
        case P::CallbackTelephoneNumber:
            return text(i, c->callback_phone);
        case P::AssistantTelephoneNumber:
            return text(i, c->assistant_phone);
        }
        // Reached only for a value outside the enum.
        return {};
    }

private:
    std::shared_ptr<PstOutlook::File> m_file;
    ItemPtr m_item;
};

class PstFolder : public OutlookFolder
{
public:
    // The child list is walked once here, keeping folder and message nodes in file order, so the
    // 1-based indexes stay stable for this object.
    PstFolder(std::shared_ptr<PstOutlook::File> file, pst_desc_tree *node, QString name)
        : m_file(std::move(file)), m_name(std::move(name))
    {
        for (pst_desc_tree *d = node->child; d; d = d->next) {
            if (isFolderNode(d))
                m_folders.push_back(d);
            else if (isMessageNode(d))
                m_items.push_back(d);
        }
    }

    QString Name() const override { return m_name; }
    int FolderCount() override { return int(m_folders.size()); }
    std::unique_ptr<OutlookFolder> Folder(int index) override
    {
        // index is 1-based, and at() throws std::out_of_range outside 1 to FolderCount.
        pst_desc_tree *d = m_folders.at(size_t(index - 1));
        ItemPtr item = m_file->parse(d);
        QString name;
        // A child that cannot be parsed still becomes a folder, with an empty name.
        if (item)
            name = text(item.get(), item->file_as);
        return std::make_unique<PstFolder>(m_file, d, name);
    }
    int ItemCount() override { return int(m_items.size()); }
    std::unique_ptr<OutlookItem> Item(int index) override
    {
        // An unparsable message yields null, which ReadOutlookContacts skips.
        ItemPtr item = m_file->parse(m_items.at(size_t(index - 1)));
        if (!item)
            return nullptr;
        return std::make_unique<PstItem>(m_file, std::move(item));
    }

private:
    std::shared_ptr<PstOutlook::File> m_file;
    QString m_name;
    std::vector<pst_desc_tree *> m_folders;
    std::vector<pst_desc_tree *> m_items;
};

} // namespace

PstOutlook::PstOutlook(const QString &path) : m_path(path), m_file(std::make_shared<File>())
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw OutlookError(QStringLiteral("Die Outlook-Datendatei %1 wurde nicht gefunden.")
                               .arg(QDir::toNativeSeparators(path)));
    // encodeName gives the path in the local file-system encoding that libpst's char path expects.
    const QByteArray local = QFile::encodeName(path);
    // ANSI data files leave the code page of some strings open.
    if (pst_open(&m_file->pf, local.constData(), "windows-1252") != 0)
        throw OutlookError(damaged(path));
    m_file->open = true;
    // A file without an index or head node gets the same message as a failed open.
    if (pst_load_index(&m_file->pf) != 0 || !m_file->pf.d_head)
        throw OutlookError(damaged(path));
    pst_load_extended_attributes(&m_file->pf);
    // The top of folders is checked here only to reject damaged files; GetDefaultFolder finds it
    // again on each call.
    ItemPtr root = m_file->parse(m_file->pf.d_head);
    if (!root || !pst_getTopOfFolders(&m_file->pf, root.get()))
        throw OutlookError(damaged(path));
}

PstOutlook::~PstOutlook() = default;

std::unique_ptr<OutlookFolder> PstOutlook::GetDefaultFolder(int kind)
{
    // Only the contacts kind is answered; every other kind gives null.
    if (kind != OutlookDefaultContactsFolder)
        return nullptr;
    ItemPtr root = m_file->parse(m_file->pf.d_head);
    pst_desc_tree *top = root ? pst_getTopOfFolders(&m_file->pf, root.get()) : nullptr;
    if (!top)
        return nullptr;
    // Depth first, in the file's order: the first folder of contacts.
    std::vector<pst_desc_tree *> stack{top};
    // A damaged index could link folders in a ring; a real file has far fewer.
    int budget = 100000;
    // Each pass pops one folder node, and budget caps the nodes visited. All children of a node
    // are parsed and tested before any is descended into, and they are pushed in reverse, so the
    // first child is popped next.
    while (!stack.empty() && --budget > 0) {
        pst_desc_tree *node = stack.back();
        stack.pop_back();
        std::vector<pst_desc_tree *> children;
        for (pst_desc_tree *d = node->child; d; d = d->next)
            if (isFolderNode(d))
                children.push_back(d);
        for (pst_desc_tree *d : children) {
            ItemPtr item = m_file->parse(d);
            // A child counts only as a folder item of contact type, and the folder returned is
            // named from its file_as string.
            if (item && item->type == PST_TYPE_CONTACT && item->folder)
                return std::make_unique<PstFolder>(m_file, d, text(item.get(), item->file_as));
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    // Null when no contacts folder is found or the budget runs out.
    return nullptr;
}
