#pragma once

#include "contacts/OutlookSession.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// Outlook double for tests: folders of items held in memory. The default
// contacts folder is `contacts`; items read as given. failAtItem makes the
// item with that index throw, as a data file that breaks while it is read.
class MemoryOutlook : public OutlookNamespace
{
public:
    struct Item
    {
        int itemClass = OutlookContactClass;
        QHash<OutlookProperty, QString> properties;
    };
    struct Folder
    {
        QString name;
        QList<Item> items;
        QList<std::shared_ptr<Folder>> folders;
        int failAtItem = 0;
    };

    std::shared_ptr<Folder> contacts = std::make_shared<Folder>(Folder{QStringLiteral("Kontakte")});
    bool hasContacts = true;
    // How often GetDefaultFolder was asked.
    int defaultFolderCalls = 0;

    std::unique_ptr<OutlookFolder> GetDefaultFolder(int kind) override;
};
