/*
 * Chooses a reader by the file's first 128 bytes and its size. A file with the SQLite header goes
 * straight to StoreTableReader, and its errors pass through uncaught. Otherwise dBASE and Paradox
 * are tried in an order set by the extension.
 */
#include "TableFileReader.h"

#include "import/DbaseReader.h"
#include "import/ParadoxReader.h"
#include "import/StoreTableReader.h"
#include "import/TableFileText.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<TableFileReader> TableFileReader::open(const QString &path)
{
    QByteArray head;
    qint64 size = 0;
    {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            TableFileText::throwInvalidFormat();
        size = file.size();
        head = file.read(128);
    }
    if (StoreTableReader::looksLike(head))
        return std::make_unique<StoreTableReader>(path);

    // The content decides; the extension only which format is tried first.
    const bool dbaseFirst = QFileInfo(path).suffix().compare(u"dbf", Qt::CaseInsensitive) == 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With dbaseFirst true, attempt 0 tries dBASE and attempt 1 Paradox; for ".db" or any
        // other extension the order is reversed.
        const bool dbase = (attempt == 0) == dbaseFirst;
        try {
            if (dbase && DbaseReader::looksLike(head, size))
                return std::make_unique<DbaseReader>(path);
            if (!dbase && ParadoxReader::looksLike(head, size))
                return std::make_unique<ParadoxReader>(path);
        } catch (const TableFileError &) {
            // Not this format after all; the other one may still fit.
        }
    }
    // Reached when neither check matched or both constructors threw.
    TableFileText::throwInvalidFormat();
}
