#pragma once

#include "contacts/OutlookSession.h"

#include <QString>

#include <memory>

// The Outlook namespace of one Outlook data file (.pst, .ost), read through
// libpst. Only the file's index is read when it opens; folders list their
// entries from it and an item is read when it is asked for, so a large file
// is never held in memory whole.
class PstOutlook : public OutlookNamespace
{
public:
    // Throws OutlookError with a German message naming the file when it
    // cannot be read or is no Outlook data file.
    explicit PstOutlook(const QString &path);
    ~PstOutlook() override;

    QString path() const { return m_path; }
    // The first folder holding contacts ("Kontakte", "Contacts"), else null.
    std::unique_ptr<OutlookFolder> GetDefaultFolder(int kind) override;

    struct File;

private:
    QString m_path;
    std::shared_ptr<File> m_file;
};
