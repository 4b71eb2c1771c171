#pragma once

#include "import/DelimitedImport.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;
class QWidget;
class TableFileReader;
class Workspace;

// "Import": brings a delimited text file or a table file (".db", ".dbf")
// into the open table. One column number box per importable field tells
// where its value stands; a preview shows the first lines as they would be
// imported. The boxes are remembered per database in the column mapping
// file. Made once, it keeps the delimiter, header option and preview count
// between showings.
class TImportForm : public QDialog
{
    Q_OBJECT
public:
    using TableFileOpener = std::function<std::unique_ptr<TableFileReader>(const QString &path)>;

    explicit TImportForm(Workspace &workspace, QWidget *parent = nullptr);
    ~TImportForm() override;

    // Imports the delimited text file at path into the open table; false
    // when it stopped with a message.
    bool ImportCVS(const QString &path);
    // Imports every record of the table file at path; false when the file
    // is no table or the import stopped with a message.
    bool ImportDataBase(const QString &path);

    // How table files are opened (TableFileReader::open unless replaced).
    void setTableFileOpener(TableFileOpener opener) { m_openTableFile = std::move(opener); }

    QString chosenPath() const { return m_path; }
    // The text that separates columns, from the delimiter box.
    QString delimiterInForce() const;
    bool previewOpen() const { return m_previewOpen; }

    QLabel *Label1 = nullptr;
    QLineEdit *FilenameEdit = nullptr;
    QPushButton *OpenBitBtn = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QCheckBox *SkipCheckBox = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *DelimiterComboBox = nullptr;
    QLabel *Label12 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QPushButton *ImportBitBtn = nullptr;
    QPushButton *HilfeBitBtn = nullptr;
    QPushButton *AbbrechenBitBtn = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QComboBox *PreviewComboBox = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QTimer *Timer1 = nullptr;       // 250 ms: enabling and preview
    QTimer *RefreshTimer = nullptr; // 100 ms: repaints the mapping rows ten times

    void OpenBitBtnClick();
    void ImportBitBtnClick();
    void BitBtn1Click();
    void Timer1Timer();
    void RefreshTimerTimer();

    void BuildMappingRows();
    void FreeMappingRows();
    void LoadColumnMapping();
    void SaveColumnMapping();
    void RefreshPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isTableFile(const QString &path) const;
    bool allBoxesWhole() const;
    QList<ImportTarget> targets() const;
    QString mappingPath() const;
    void setPreviewOpen(bool open);
    void colourSkipCheckBox();
    // The first lines or records of the chosen file, read again only when
    // the file changed, so the 250 ms preview does not re-read it.
    void loadPreviewSource();
    void showResult(const ImportResult &result);

    Workspace &m_ws;
    TableFileOpener m_openTableFile;
    QList<ImportField> m_fields;
    QList<QWidget *> m_rowWidgets;
    QList<QLineEdit *> m_boxes;
    QWidget *m_rows = nullptr;
    QString m_path;
    bool m_previewOpen = false;
    int m_refreshCount = 0;

    QString m_sourcePath;
    qint64 m_sourceSize = -1;
    QDateTime m_sourceModified;
    bool m_sourceIsTable = false;
    qint64 m_sourceLineCount = 0;
    QList<QStringList> m_sourceRows; // text lines (one entry each) or table records
};
