#pragma once

#include "import/DelimitedImport.h"

#include <QList>
#include <QPair>
#include <QString>

class Table;

// One record of a contacts import: field name and text, in the order they
// are set. Fields the table lacks are left out by the caller.
using ContactRecord = QList<QPair<QString, QString>>;

// Appends one marked record (Selected true, LetztesMail empty) per contact
// and posts it, with the table's bound controls suspended; progress gets
// "Import: k von n". A value the store refuses stops the import: the record
// being filled is cancelled, the records before stay, and the message says
// which contact and how many were imported.
ImportResult AppendContactRecords(Table &table, const QList<ContactRecord> &records,
                                  const ImportProgress &progress = {});
