#pragma once

#include "import/TableFileReader.h"
#include "import/TableFileText.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <vector>

struct px_doc;

// A Paradox table (".db") read through pxlib; memos come from the ".mb" file
// next to it, read here because pxlib's own blob reading is not safe to use.
class ParadoxReader : public TableFileReader
{
public:
    // Whether the first bytes of a file of that size are a Paradox table header.
    static bool looksLike(const QByteArray &head, qint64 fileSize);

    // Throws TableFileError when pxlib cannot open the file as a table.
    explicit ParadoxReader(const QString &path);
    ~ParadoxReader() override;
    ParadoxReader(const ParadoxReader &) = delete;
    ParadoxReader &operator=(const ParadoxReader &) = delete;

    QStringList fieldNames() const override { return m_names; }
    qint64 recordCount() const override { return m_recordCount; }
    bool next(QStringList &values) override;

private:
    struct Field
    {
        int type = 0;
        int size = 0;
        int decimals = 0;
        int offset = 0;
    };

    void close();
    QString valueText(const Field &field, char *data);
    QString memoText(const char *data, int size, bool formatted);
    QByteArray readBlob(const char *data, int size);
    QByteArray readMemoFile(qint64 position, qint64 length);

    QString m_path;
    FILE *m_file = nullptr;
    px_doc *m_doc = nullptr;
    std::vector<Field> m_fields;
    QStringList m_names;
    qint64 m_recordCount = 0;
    qint64 m_next = 0;
    QByteArray m_record;
    TableFileText::CodePageDecoder m_text;
    QFile m_memoFile; // open only when a usable ".mb" file exists
    qint64 m_memoSize = 0;
};
