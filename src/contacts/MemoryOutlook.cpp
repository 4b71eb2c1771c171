/*
 * Wraps the in-memory folders and items of the test double in OutlookFolder and OutlookItem
 * objects. Folder and item indexes are 1-based: each lookup subtracts one before at(). With the
 * default failAtItem of 0, no 1-based item index triggers the failure.
 */
#include "contacts/MemoryOutlook.h"

namespace {

class MemoryItem : public OutlookItem
{
public:
    explicit MemoryItem(MemoryOutlook::Item item) : m_item(std::move(item)) {}
    int Class() const override { return m_item.itemClass; }
    QString property(OutlookProperty p) const override { return m_item.properties.value(p); }

private:
    MemoryOutlook::Item m_item;
};

class MemoryFolder : public OutlookFolder
{
public:
    // Shares the folder rather than copying it, so changes the test makes later are seen through
    // this object.
    explicit MemoryFolder(std::shared_ptr<MemoryOutlook::Folder> folder) : m_f(std::move(folder)) {}
    QString Name() const override { return m_f->name; }
    int FolderCount() override { return int(m_f->folders.size()); }
    std::unique_ptr<OutlookFolder> Folder(int index) override
    {
        return std::make_unique<MemoryFolder>(m_f->folders.at(index - 1));
    }
    int ItemCount() override { return int(m_f->items.size()); }
    std::unique_ptr<OutlookItem> Item(int index) override
    {
        if (index == m_f->failAtItem)
            throw OutlookError(
                QStringLiteral("Der Eintrag %1 kann nicht gelesen werden.").arg(index));
        return std::make_unique<MemoryItem>(m_f->items.at(index - 1));
    }

private:
    std::shared_ptr<MemoryOutlook::Folder> m_f;
};

} // namespace

std::unique_ptr<OutlookFolder> MemoryOutlook::GetDefaultFolder(int kind)
{
    // Counted before the checks, so calls that return no folder are counted too.
    ++defaultFolderCalls;
    if (kind != OutlookDefaultContactsFolder || !hasContacts)
        return nullptr;
    return std::make_unique<MemoryFolder>(contacts);
}
