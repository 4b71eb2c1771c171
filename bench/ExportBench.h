#pragma once

#include <QString>

struct AddressSchema;
struct BenchResult;

// The export and print lines of the benchmark. Each reads the base table
// (left as it is) and writes its file below work.

// The delimited export's bytes (every field, header, padded, ";") made by a
// plain SQLite scan in key order, written to file: the reference line.
BenchResult BenchRawDelimited(const QString &baseTable, const AddressSchema &schema,
                              const QString &file);
// The delimited export as "OK" and the save dialog run it: column widths
// from the definition lines, the walk, the file written in one step. Its
// bytes are compared with rawFile; rawSeconds (0: not measured) gives the
// factor in the note.
BenchResult BenchDelimitedExport(const QString &baseTable, const AddressSchema &schema,
                                 const QString &work, const QString &rawFile, double rawSeconds);
// The grid's 17 columns to a workbook. The 97-2003 format holds 65,535
// records, so xls takes the records with ID up to 65,535 (a filter).
BenchResult BenchSpreadsheet(const QString &baseTable, const QString &work, bool xlsx, int records);
// The print view's report of every record.
BenchResult BenchReport(const QString &baseTable, const QString &work, int records);
