/*
 * Declares the main window class, which keeps the loaded printer rows, the model names of the
 * current selection, the interface language choices and a remembered row. It also holds each child
 * widget, action and menu by a raw pointer that starts as nullptr. From outside, only the
 * constructor and two read accessors, for the selected model and the remembered row, are public.
 * All other steps go through private creation helpers and click handlers.
 */
#pragma once
// The main window: the printer list with its buttons, the function page whose buttons follow
// the selected printer's model, and the system-options page with the interface language.
// Creating it runs the window's start-up steps; its first show completes the set-up.
#include "session/ModelSession.h"
#include "functions/FunctionDispatch.h"
#include "functions/PrinterList.h"
#include <QMainWindow>
#include <QMap>

// Forward declarations are enough here because the class only holds pointers to these types and
// takes CommandLine by const reference. Code that dereferences them must include the full headers.
struct CommandLine;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class T_frmPrinterManage_Label;
class QWidget;

class T_frmMain_Label : public QMainWindow {
    Q_OBJECT
public:
    // Explicit, so a CommandLine never converts implicitly into a window. The parent defaults to
    // nullptr, which in Qt makes the widget a top-level window.
    explicit T_frmMain_Label(const CommandLine &commandLine, QWidget *parent = nullptr);

    // The names the last selection resolved (PrtDefName, PrtBasName, the map model).
    const SelectedModel &selectedModel() const { return selected_; }
    // Returns 0 until rememberedRow_ is changed from its initial value.
    int rememberedRow() const { return rememberedRow_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Pairs a language id with its display name. languages_ keeps these in a QList, in the order
    // they are appended.
    struct LanguageEntry {
        QString id, name;
    };

    void FormCreate();
    void createPrinterListArea(QWidget *column);
    void createFunctionPage();
    void createSysParaPage();
    void createBottomButtons(QWidget *row);
    void createMenus();
    void FormShow();
    void captionControls();
    void fillLanguageEntries();

    void restoreWindowGeometry();
    void LoadPrinterList();
    void fitListColumns();
    void selectRow(int row);
    void reselectRememberedRow();
    void lvPrinterListClick();
    void showSelection();
    void SetBtnPosi();
    void enableDeleteButton();
    void reloadAndSelect(int row);

    void btnAddPrinterClick();
    void btnModifyPrinterClick();
    void btnDeletePrinterClick();
    void btnIPMessageClick();
    void btnConnectTestClick();
    void btnGetProtocolTypeClick();
    void sbtnFunctionClick();
    void sbtnSysParaClick();
    void btnSetToolLangOrOtherClick();
    void btnGetToolLangOrOtherClick();
    void selectLanguage(const QString &langId);
    void applyLanguage(const QString &langId);
    void MouseClick(const QString &button);
    SelectedModelContext functionContext();
    // Takes the button name that MouseClick also receives, together with a context of the type
    // functionContext returns.
    void openAfterPrologue(const QString &button, const SelectedModelContext &ctx);
    void btnDFUClick();
    void mitemGetPrtBasNameClick();
    void mitemAboutClick();

    QPushButton *addButton(QWidget *parent, const char *objectName);
    QPushButton *functionButton(const QString &objectName) const;

    bool shown_ = false;
    bool loading_ = false;
    int rememberedRow_ = 0;
    SelectedModel selected_;
    QList<PrinterRow> rows_;
    QStringList companyModels_;
    QList<LanguageEntry> languages_;

    // Starts null. Only its class name is known in this header, through the forward declaration
    // above.
    T_frmPrinterManage_Label *printerDialog_ = nullptr;
    QLabel *lblPrinterList_ = nullptr;
    QLabel *lblSelectedPrinter_ = nullptr;
    QTreeWidget *lvPrinterList_ = nullptr;
    QPushButton *btnAddPrinter_ = nullptr, *btnModifyPrinter_ = nullptr, *btnDeletePrinter_ = nullptr;
    QPushButton *btnConnectTest_ = nullptr;
    QToolButton *sbtnFunction_ = nullptr, *sbtnSysPara_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QGroupBox *gpbFunction_ = nullptr;
    QScrollArea *sboxSysPara_ = nullptr;
    // Keyed by the buttons' object names, so functionButton can look a button up by its name
    // string. QMap orders the keys by string comparison, not by the order the buttons were
    // created.
    QMap<QString, QPushButton *> functionButtons_;
    QPushButton *btnLabelSensorPrintImage_ = nullptr, *btnDFU_ = nullptr, *btnDFU2_ = nullptr;
    QPushButton *btnFWAllUpdate_ = nullptr, *btnQuit_ = nullptr, *btnMore_ = nullptr;
    QMenu *PMenuMore_ = nullptr; // developer menu behind btnMore
    QMenu *mnuFile_ = nullptr, *mnuHelp_ = nullptr;
    QAction *mitemFleet_ = nullptr, *mitemQuit_ = nullptr, *mitemAbout_ = nullptr;

    QPlainTextEdit *mmoInfo_ = nullptr;
    QLineEdit *edtInfo_PrtName_ = nullptr, *edtInfo_PrtVpid_ = nullptr, *txtLangID_ = nullptr;
    QLineEdit *txtMap_ = nullptr, *txtProtocolType_ = nullptr, *edtPrtBasName_ = nullptr;
    QLineEdit *txtPrtVpidS_ = nullptr, *txtPrtVpidTemp_ = nullptr;
    QComboBox *cmbToolLang_ = nullptr;
    QLabel *txtlbl_ToolLang_ = nullptr, *txtlbl_LangID_ = nullptr, *lblMap_ = nullptr;
    QLabel *lblProtocolType_ = nullptr, *lblPrtBasName_ = nullptr;
    QPushButton *btnGetProtocolType_ = nullptr, *btnVpidMg_ = nullptr;
    QPushButton *btnSetToolLangOrOther_ = nullptr, *btnGetToolLangOrOther_ = nullptr;
};
