#pragma once

#include "import/TableFileReader.h"
#include "import/TableFileText.h"

#include <QFile>

#include <shapefil.h>

#include <vector>

// A dBASE III/IV/V or (Visual) FoxPro table (".dbf") read through shapelib;
// memos come from the ".dbt" or ".fpt" file next to it, read here because
// shapelib has no memo support. Deleted records and FoxPro's hidden
// _NullFlags field are left out.
class DbaseReader : public TableFileReader
{
public:
    // Whether the first bytes of a file of that size are a dBASE header of a
    // version this reader can read (not dBASE II, not dBASE 7).
    static bool looksLike(const QByteArray &head, qint64 fileSize);

    // Throws TableFileError when the file cannot be opened as a table.
    explicit DbaseReader(const QString &path);
    ~DbaseReader() override;
    DbaseReader(const DbaseReader &) = delete;
    DbaseReader &operator=(const DbaseReader &) = delete;

    QStringList fieldNames() const override { return m_names; }
    qint64 recordCount() const override { return m_recordCount; }
    bool next(QStringList &values) override;

private:
    enum class MemoKind { None, Dbase3, Dbase4, FoxPro };
    struct Field
    {
        char type = 'C';
        int offset = 0;
        int size = 0;
        int nullBit = -1; // bit in _NullFlags that marks the value empty
    };

    void close();
    void openMemoFile(const QString &path, int version);
    QString valueText(const Field &field, const char *record);
    QString memoText(const char *data, int size);
    QByteArray readMemo(quint32 block);
    QByteArray readMemoFile(qint64 position, qint64 length);

    QString m_path;
    DBFHandle m_dbf = nullptr;
    std::vector<Field> m_fields;
    QStringList m_names;
    bool m_visualFoxPro = false;
    int m_nullFlagsOffset = -1;
    int m_nullFlagsSize = 0;
    int m_rawCount = 0; // records in the file, deleted ones included
    int m_rawNext = 0;
    qint64 m_recordCount = 0;
    TableFileText::CodePageDecoder m_text;
    MemoKind m_memoKind = MemoKind::None;
    QFile m_memoFile;
    qint64 m_memoSize = 0;
    qint64 m_memoBlockSize = 512;
};
