#pragma once
// The font window (fonts in the general or the printer's own way, with the stored-font list)
// and the user-font window (one font file with its character set, always the general way).
#include "ui/transfer/DownloadWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

class TfrmDLF : public DownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDLF(QWidget *parent);

protected:
    DownloadRequest request() const override;
    void refreshLists() override;
    bool refreshAfterDownload(const PreparedDownload &download) override;

private:
    StoredFiles store() const;
    void buildSample(QGridLayout *grid, int row);
    // Ranges and choices that depend on what the printer said when the window opened.
    void fitSampleToPrinter();
    void printSample();

    QTreeWidget *lvFont = nullptr;
    QLineEdit *edtFontId = nullptr;
    QLineEdit *edtSampleText = nullptr;
    QCheckBox *chkEncoding = nullptr;
    QComboBox *cmbSampleEncoding = nullptr;
    QSpinBox *edtPaperWidth = nullptr;
    QSpinBox *edtPaperHeight = nullptr;
    QSpinBox *edtPaperX = nullptr;
    QSpinBox *edtPaperY = nullptr;
    QPushButton *btnPrintText = nullptr;
};

class TfrmDLUF : public DownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDLUF(QWidget *parent);

protected:
    DownloadRequest request() const override;
    bool acceptsFile(const QString &path) const override;

private:
    QComboBox *cmbEncoding = nullptr;
};

// Registers the four download windows with the window registry.
void RegisterTransferWindows();
