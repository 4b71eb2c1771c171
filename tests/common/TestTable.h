#pragma once

#include "AddressTable.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// The one builder of the tests' tables: a table file with the given fields
// and indexes (the address fields by default) holding the given records.
namespace TestTable {

// A record's values by field name, as text ("Wahr"/"Falsch" for booleans).
using Record = QMap<QString, QString>;

// Creates the table file at path, posts the records (IDs from 1) and leaves
// table open on its first record.
inline void create(Table &table, const QString &path, const QList<Record> &records = {},
                   const QList<FieldDef> &fields = addressFields(),
                   const QList<IndexDef> &indexes = addressIndexes())
{
    Table::create(path, fields, indexes);
    table.setTableName(path);
    table.open();
    for (const Record &r : records)
        addRecord(table, r);
    table.first();
}

// Field definition lines (".pro") for the fields, header first: text fields
// of their size, booleans, the counter; no indexes, display name = field name.
inline QStringList definitionLines(const QList<FieldDef> &fields = addressFields())
{
    QStringList lines{QStringLiteral(
        "FELDNAME|FELDTYP|PFLICHT|GROESSE|INDEXNAME|INDEXFELDER|PRIMAER|SORTIERBAR|ANZEIGE")};
    for (const FieldDef &f : fields) {
        const QString type = f.type == FieldType::AutoInc   ? QStringLiteral("ftAutoInc")
                             : f.type == FieldType::Boolean ? QStringLiteral("ftBoolean")
                                                            : QStringLiteral("ftString");
        lines << QStringLiteral("%1|%2|False|%3| | | |False|%1")
                     .arg(f.name, type, QString::number(f.type == FieldType::String ? f.size : 0));
    }
    return lines;
}

// The values of one field over the records the table shows, in its order.
inline QStringList column(Table &table, const QString &field)
{
    QStringList out;
    const int index = table.fieldIndex(field);
    for (int i = 0; i < table.recordCount(); ++i)
        out << table.textAt(i, index);
    return out;
}

// The stock leading fields (ID, Selected, Invalid, LetztesMail, Mail)
// followed by text fields of 80 characters, as a merge data file sees them.
inline QList<FieldDef> fieldsWith(const QStringList &textFields)
{
    QList<FieldDef> fields = addressFields().mid(0, 5);
    for (const QString &name : textFields)
        fields.append({name, FieldType::String, 80, false});
    return fields;
}

// The primary index on ID alone.
inline QList<IndexDef> idIndex()
{
    return {{QStringLiteral("ID"), {QStringLiteral("ID")}, true}};
}

// A few addresses: name, town, and the mark ("" leaves it empty, which
// reads as neither "Wahr" nor "Falsch").
struct Person
{
    const char *name;
    const char *ort;
    const char *selected;
};

inline const QList<Person> &people()
{
    static const QList<Person> list = {
        {"Meier", "Berlin", "Falsch"},  {"Müller", "Hamburg", "Falsch"},
        {"MüLLER", "Bremen", "Falsch"}, {"MÜLLER", "Köln", "Falsch"},
        {"Schulz", "Berlin", "Wahr"},   {"Bauer", "München", ""},
        {"Zimmer", "Berlin", "Falsch"}, {"Lange", "Bonn", "Wahr"},
    };
    return list;
}

inline QList<Record> records(const QList<Person> &list)
{
    QList<Record> out;
    for (const Person &p : list)
        out << Record{{QStringLiteral("Name"), QString::fromUtf8(p.name)},
                      {QStringLiteral("Ort"), QString::fromUtf8(p.ort)},
                      {QStringLiteral("Selected"), QString::fromUtf8(p.selected)}};
    return out;
}

// The names of the marked records, in the table's order.
inline QStringList markedNames(Table &table)
{
    QStringList out;
    const int name = table.fieldIndex(QStringLiteral("Name"));
    const int mark = table.fieldIndex(QStringLiteral("Selected"));
    for (int i = 0; i < table.recordCount(); ++i)
        if (table.textAt(i, mark) == QLatin1String("Wahr"))
            out << table.textAt(i, name);
    return out;
}

// Turns a field of a closed table file into a required one, so that a
// record holding it empty can no longer be posted: a walk then fails half
// way through.
inline void makeRequired(const QString &path, const QString &field)
{
    SqliteConnection db;
    db.open(path, false);
    SqliteStatement st = db.prepare(QStringLiteral("UPDATE lv_fields SET required=1 WHERE name=?"));
    st.bind(1, field);
    st.exec();
}

} // namespace TestTable

// A table in a temporary folder of its own, standing on its first record.
class TempTable
{
    QTemporaryDir m_dir; // outlives the table

public:
    using Record = TestTable::Record;

    explicit TempTable(const QList<Record> &records = {},
                       const QList<FieldDef> &fields = addressFields(),
                       const QList<IndexDef> &indexes = addressIndexes())
    {
        TestTable::create(table, path(), records, fields, indexes);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Adressen.DB")); }
    QString currentId() { return table.fieldByName(QStringLiteral("ID")).asString(); }
    QStringList column(const QString &field) { return TestTable::column(table, field); }

    Table table;
};

// Appends and posts a record with its mark; values go to the fields after
// the first five (the stock ones), in order.
namespace TestTable {
inline void addMarked(Table &table, bool marked, const QStringList &values)
{
    table.append();
    table.fieldByName(QStringLiteral("Selected")).setAsBoolean(marked);
    for (int i = 0; i < values.size(); ++i)
        table.field(5 + i).setAsString(values.at(i));
    table.post();
}
} // namespace TestTable

// An empty table of the stock leading fields and the given text fields, with
// its field definition lines, for merge data files.
class MergeTable : public TempTable
{
public:
    explicit MergeTable(const QStringList &textFields)
        : TempTable({}, TestTable::fieldsWith(textFields), TestTable::idIndex()),
          definitions(TestTable::definitionLines(TestTable::fieldsWith(textFields)))
    {
    }

    // Appends a record; values go to the text fields in order.
    void add(bool marked, const QStringList &values)
    {
        TestTable::addMarked(table, marked, values);
    }

    void add(bool marked, const QString &mail)
    {
        table.append();
        table.fieldByName(QStringLiteral("Selected")).setAsBoolean(marked);
        table.fieldByName(QStringLiteral("Mail")).setAsString(mail);
        table.post();
    }

    QStringList definitions;
};
