#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Table;

// Copying the records of another database into the open one.

// A field a mapping row offers: its name and the name shown (the display
// name, or the field name where that is empty).
struct TransferField
{
    QString name;
    QString shown;
};

// The mappable fields of a field definition file: its definition lines from
// the tenth line of the file on (header and the first eight definitions are
// copied by position), in file order.
QList<TransferField> MappableFields(const QStringList &definitionLines);

// The table positions (0-based) the transfer copies without a mapping:
// the second to the ninth field.
inline constexpr int kFirstPositionalField = 1;
inline constexpr int kLastPositionalField = 8;
// Mapping row r feeds the target field at position 8 + r; box entry e >= 1
// names the source field at position 7 + e.
inline constexpr int kFirstMappableField = 8;

struct TransferMapping
{
    int targetField; // 0-based position in the target table
    int sourceField; // 0-based position in the source table
};

// round(k / n * 100) with halves to even; 0 for n = 0.
int HalfEvenPercent(qint64 k, qint64 n);
// k + " Datensäte von " + n + " (" + percent + " Prozent)".
QString TransferStatusText(int k, int n);

// Appends one record to target for each record source shows (from its
// first, in its order): the positional fields, then the mappings in order,
// each set from the source field's text form. One transaction: a value the
// target refuses, or a killed process, adds no record at all. After each
// record progress(k, n) is called. Returns the number of records added.
int TransferRecords(Table &target, Table &source, const QList<TransferMapping> &mappings,
                    const std::function<void(int k, int n)> &progress = {});
