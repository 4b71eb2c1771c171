#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Table;

// Duplicate detection on one column of the open table. The value of a
// record is the text form of the field, line breaks as blanks, trimmed,
// lower-cased for a-z only. Records are duplicates when their values are
// equal; empty values never are.
//
// The result list is what comparing every value with every other gives and
// then collapsing the k * (k - 1) hits of a value held by k records, in
// record order: a value enters the result list at each record of a repeated
// value that follows a record of another repeated value ("a, b, a, b" stays
// "a, b, a, b"). It is computed in one pass over a hash of the values.

using DuplicateProgress = std::function<void(const QString &text)>;

// The value of a record's text form.
QString DuplicateValue(const QString &text);

struct DuplicateScan
{
    bool fieldFound = false;
    QStringList values; // one per record, in the table's order
    QList<qint64> keys; // the records' keys, parallel to values
    QStringList result; // the collapsed result list
};

// Collects the values of the field (located as FieldIndexOf does) over all
// records, with the filter switched off, in the table's current order.
// Reports "Get Data: i von n". A field that is not there gives empty lists.
DuplicateScan CollectDuplicates(Table &table, const QString &fieldName,
                                const DuplicateProgress &progress = {});

// The collapsed result list of a value list; reports "Check doublettes: i von n".
QStringList DuplicateResultList(const QStringList &values, const DuplicateProgress &progress = {});

// The same list by the literal rule, every value against every other value
// (quadratic): the reference the tests and the bench hold the fast one to.
QStringList PairwiseDuplicateResultList(const QStringList &values);

enum class KeepRecord { Oldest, Newest };

// Deletes every record of each result value's group but the first (Oldest)
// or the last (Newest) in the order of the scan; the record kept as newest
// ends unmarked. One transaction: a failure or a killed process deletes
// nothing. Reports "Delete doublettes: j von m". Returns the number deleted.
int DeleteDuplicates(Table &table, const DuplicateScan &scan, KeepRecord keep,
                     const DuplicateProgress &progress = {});

// Clears every mark of the table, then marks every record of each result
// value's group. One transaction. Reports "Select doublettes: j von m".
// Returns the number marked.
int MarkDuplicates(Table &table, const DuplicateScan &scan, const DuplicateProgress &progress = {});
