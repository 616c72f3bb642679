#pragma once
// The file window (pictures, templates, auto templates) and its reduced twin, which offers
// only the general way, fixed command sets and BMP pictures.
#include "ui/transfer/DownloadWindow.h"

class QComboBox;
class QListWidget;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TfrmDLFile : public DownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDLFile(QWidget *parent, bool reduced = false);

protected:
    DownloadRequest request() const override;
    void refreshLists() override;
    bool refreshAfterDownload(const PreparedDownload &download) override;
    QString storedAs() const override;

private:
    DownloadKind kind() const;
    // The picture list, and in the full window the list of the kind shown as well.
    void refreshListsFor(StoredKind shown);
    // The rows the window shows for a kind.
    QList<StoredFile> shownFiles(StoredKind kind) const;
    StoredFiles store(DownloadKind kind) const;
    void buildLists(class QGridLayout *grid, int row);
    // The direct-way picture print's size and offsets (TSPL and DPL only), or the reduced
    // window's start position.
    int buildPrintFields(class QGridLayout *grid, int row);
    void showPrintFields();
    void printPicture();
    void readAutoTemplates();
    void deleteRow(QTreeWidget *list, StoredKind kind);
    void deleteAll(QTreeWidget *list, StoredKind kind);

    bool reduced_;
    QComboBox *cmbFileType = nullptr;
    QComboBox *cmbCommandSet = nullptr;
    QComboBox *cmbScale = nullptr;
    QTreeWidget *lvPicture = nullptr;
    QTreeWidget *lvTemplate = nullptr;
    QListWidget *lbAutoform = nullptr;
    QPushButton *btnSwitchAutoform = nullptr;
    QWidget *gbPrintArea = nullptr;
    QSpinBox *edtPrintWidth = nullptr;
    QSpinBox *edtPrintHeight = nullptr;
    QSpinBox *edtPrintX = nullptr;
    QSpinBox *edtPrintY = nullptr;
    QLabel *lblPrintUnit = nullptr;
    QSpinBox *edtPicStartPos = nullptr;
    QStringList autoTemplateNames_;
};

class TfrmDLFile_Oak : public TfrmDLFile {
    Q_OBJECT
public:
    explicit TfrmDLFile_Oak(QWidget *parent) : TfrmDLFile(parent, true) {}
};
