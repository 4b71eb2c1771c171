#pragma once

#include <QString>

struct BenchResult;

// The data maintenance lines of the benchmark: each works on copies of the
// base table in a folder of its own below work, so the base stays as it is.
// records is the number of records the base table holds.

// Duplicates on the column Name: the values, the result list and the two
// working files, as "Anwenden" makes them. Up to 10,000 records the result
// is checked against comparing every value with every other.
BenchResult BenchDuplicates(const QString &baseTable, const QString &work, int records);

// Transfer of every record of a copy of the base table into an empty table
// of the same fields: positional fields and the fields after the ninth mapped
// one to one. rawSeconds: the raw-sqlite-commits line of this size (0: none).
BenchResult BenchTransfer(const QString &baseTable, const QString &work, int records,
                          double rawSeconds);

// A backup set of a Data folder holding a copy of the base table.
BenchResult BenchBackup(const QString &baseTable, const QString &work, int records);
