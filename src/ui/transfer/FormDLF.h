#pragma once
// The font window (fonts in the general or the printer's own way, with the stored-font list)
// and the user-font window (one font file with its character set, always the general way).
#include "ui/transfer/DownloadWindow.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

class TfrmDLF : public DownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDLF(QWidget *parent);

protected:
    DownloadRequest request() const override;
    void refreshLists() override;

private:
    StoredFiles store() const;
    QTreeWidget *lvFont = nullptr;
    QLineEdit *edtFontId = nullptr;
};

class TfrmDLUF : public DownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDLUF(QWidget *parent);

protected:
    DownloadRequest request() const override;

private:
    QComboBox *cmbEncoding = nullptr;
};

// Registers the four download windows with the window registry.
void RegisterTransferWindows();
