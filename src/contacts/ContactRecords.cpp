/*
 * Appends and posts one new record per contact, counting each successful post in result.imported.
 * The first TableError ends the walk with a message built from that count.
 */
#include "contacts/ContactRecords.h"

#include "catalogue/Table.h"
#include "catalogue/TableError.h"

namespace {

// Resumes the bound controls however the walk ends.
class ControlsSuspended
{
public:
    explicit ControlsSuspended(Table &t) : m_t(t) { m_t.disableControls(); }
    ~ControlsSuspended() { m_t.enableControls(); }
    ControlsSuspended(const ControlsSuspended &) = delete;
    ControlsSuspended &operator=(const ControlsSuspended &) = delete;

private:
    Table &m_t;
};

} // namespace

ImportResult AppendContactRecords(Table &table, const QList<ContactRecord> &records,
                                  const ImportProgress &progress)
{
    ImportResult result;
    // The guard resumes the controls on every way out, including exceptions other than TableError
    // that pass through.
    const ControlsSuspended suspended(table);
    const qsizetype total = records.size();
    for (qsizetype r = 0; r < total; ++r) {
        try {
            table.append();
            // Set before the contact's own values, so a contact carrying Selected or LetztesMail
            // overwrites them.
            table.fieldByName(QStringLiteral("Selected")).setAsBoolean(true);
            table.fieldByName(QStringLiteral("LetztesMail")).setAsString(QString());
            for (const auto &[field, value] : records.at(r))
                table.fieldByName(field).setAsString(value);
            table.post();
        } catch (const TableError &e) {
            // Cancels only when append got as far as entering Insert or Edit.
            if (table.state() == Table::State::Insert || table.state() == Table::State::Edit)
                table.cancel();
            result.failed = true;
            // Example: the third contact is refused after two posts, so the message reads "beim 3.
            // Kontakt" and "2 Datensätze".
            result.message = QStringLiteral("Der Import wurde beim %1. Kontakt abgebrochen: %2\n"
                                            "%3 Datensätze wurden importiert.")
                                 .arg(r + 1)
                                 .arg(e.message())
                                 .arg(result.imported);
            return result;
        }
        ++result.imported;
        if (progress)
            progress(QStringLiteral("Import: %1 von %2").arg(r + 1).arg(total));
    }
    return result;
}
