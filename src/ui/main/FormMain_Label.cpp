/*
 * Builds and drives the main window. At the top is the printer list with its edit buttons; two
 * checkable tab buttons switch a stacked page between the function buttons and the system
 * parameters; a bottom row holds the firmware and quit buttons. Construction only creates the
 * widgets. The first show runs FormShow, which reads the options, language and catalogues,
 * captions every control and loads the list. Selecting a row binds that printer through
 * SelectPrinter into selected_, relabels the window and lays out the function buttons for it.
 * rows_ mirrors the list shown, and rememberedRow_ is the row that actions fall back on. Clicks
 * reach MouseClick by button name, which opens a registered window or runs a function with a
 * SelectedModelContext built from selected_.
 */
#include "ui/main/FormMain_Label.h"
#include "caps/Capabilities.h"
#include "core/BuildSettings.h"
#include "caps/EditionFiles.h"
#include "caps/ModelList.h"
#include "caps/PrinterMap.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/OemRules.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/Catalogue.h"
#include "lang/LangChange.h"
#include "lang/LangText.h"
#include "lang/SharedTexts.h"
#include "protocol/ProtocolDetection.h"
#include "session/PrinterSelection.h"
#include "session/StartUp.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"
#include "ui/common/QtTranslations.h"
#include "ui/main/FormAbout.h"
#include "ui/main/FormPrinterManage_Label.h"
#include "ui/main/WindowRegistry.h"
#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every function button has this fixed size; the slot positions and the page's minimum size are
// computed from it.
constexpr int FunctionButtonWidth = 150;
constexpr int FunctionButtonHeight = 30;
// The vertical gap added for each slot row when the function page's minimum height is computed.
constexpr int SlotRowGap = 19;
const QColor SelectedRowBackground(0, 0, 128);
// The window's size and position, per user.
const QString WindowSection = QStringLiteral("Window");
// Settings key of the saved geometry, which is stored as base64 text under WindowSection.
const QString GeometryKey = QStringLiteral("MainGeometry");

// The printer list asks for the width that shows all five columns without a scroll bar.
class PrinterListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    QSize sizeHint() const override
    {
        // Adds both frame edges, a vertical scroll bar's width and every column. With a frame of
        // 1, a scroll bar of 17 and columns of 120, 40, 140, 140 and 60, the hint is 2 + 17 + 500
        // = 519.
        int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        for (int column = 0; column < columnCount(); ++column)
            width += columnWidth(column);
        return {width, QTreeWidget::sizeHint().height()};
    }
};

// Where each control's text comes from: a key of the language file or of the catalogue.
enum class TextSource { Lang, Catalogue };
// control is an object name looked up with findChild; key is read from the source named.
struct ControlText {
    const char *control;
    const char *key;
    TextSource source;
};
// captionControls captions each entry it finds as a button or a label, and skips names it finds as
// neither. One key may serve several controls.
const ControlText ControlTexts[] = {
    {"lblPrinterList", "FormMain_Label_lblPrinterList", TextSource::Lang},
    {"btnAddPrinter", "FormMain_Label_btnAddPrinter", TextSource::Lang},
    {"btnModifyPrinter", "FormMain_Label_btnModifyPrinter", TextSource::Lang},
    {"btnDeletePrinter", "FormMain_Label_btnDeletePrinter", TextSource::Lang},
    {"btnConnectTest", "FormMain_Label_btnConnectTest", TextSource::Lang},
    {"sbtnFunction", "FormMain_Label_gpbFunction", TextSource::Lang},
    {"sbtnSysPara", "Lang_All_00210073_11", TextSource::Catalogue},
    {"btnPrinterInformation", "FormMain_Label_btnPrinterInformation", TextSource::Lang},
    {"btnScanTest", "FormMain_Label_btnScanTest", TextSource::Lang},
    {"btnPrintText", "FormMain_Label_btnPrintText", TextSource::Lang},
    {"btnPrintConfigInfo", "Lang_All_00210337_11", TextSource::Catalogue},
    {"btnNoPaperLightLearn", "FormMain_Label_btnNoPaperLightLearn", TextSource::Lang},
    {"btnHavePaperLightLearn", "FormMain_Label_btnHavePaperLightLearn", TextSource::Lang},
    {"btnStartLearn", "Lang_All_00210338_11", TextSource::Catalogue},
    {"btnContinueLenrn", "FormContinueLearn", TextSource::Lang},
    {"btnFrontLearn", "Lang_All_00210339_11", TextSource::Catalogue},
    {"btnIPMessage", "FormDLFile_btnIPMessage", TextSource::Lang},
    {"btnParameterSetting", "FormMain_Label_btnParameterSetting", TextSource::Lang},
    {"btnFactorySetting", "FormMain_Label_btnFactorySetting", TextSource::Lang},
    {"Button2", "FormMain_Label_btnDLFile", TextSource::Lang},
    {"btnModelTest", "FormMain_Label_btnModelTest", TextSource::Lang},
    // Each font button is captioned after the window it opens: Button1 the user-font window,
    // Button3 the font window.
    {"Button3", "FormMain_Label_btnDLF", TextSource::Lang},
    {"Button1", "FormMain_Label_btnDLUF", TextSource::Lang},
    {"btnCommandTest", "FormMain_Label_btnCommandTest", TextSource::Lang},
    {"btnWifiFirewateDownload", "lblWifiFirewareDownload", TextSource::Lang},
    {"Button4", "FormMain_Label_btnPrinterStatus", TextSource::Lang},
    {"btnAdvancedSettings", "Lang_All_00210172_14", TextSource::Catalogue},
    {"btnRfidSet", "Lang00010014", TextSource::Lang},
    {"btnLabelSensorPrintImage", "FormMain_Label_btnLabelSensorPrintImage", TextSource::Lang},
    {"btnDFU", "FormMain_Label_btnDFU", TextSource::Lang},
    {"btnDFU2", "Lang00010024", TextSource::Lang},
    {"btnFWAllUpdate", "FormBulkUpdates", TextSource::Lang},
    {"btnQuit", "FormMain_Label_btnQuit", TextSource::Lang},
    {"btnGetProtocolType", "Lang_All_00210102_11", TextSource::Catalogue},
    {"btnSetToolLangOrOther", "Lang_All_00210102_16", TextSource::Catalogue},
    {"btnGetToolLangOrOther", "Lang_All_00210102_11", TextSource::Catalogue},
};

QString TextOf(const ControlText &entry)
{
    const QString key = QString::fromLatin1(entry.key);
    // Lang keys are read from the language file, Catalogue keys from the catalogue.
    return entry.source == TextSource::Lang ? LangText(key) : CatalogueText(key);
}

// The languages an edition may offer, in chooser order, with the catalogue key of each name.
struct ChooserLanguage {
    // offered points to a member of the edition's TOemClass, and the language is offered when that
    // member holds 1. id is the language ID that is stored and applied.
    int TOemClass::*offered;
    const char *id;
    const char *nameKey;
};
// Offered entries keep this order in languages_, and the combo lists languages_ in turn, so a
// combo index is an index into languages_.
const ChooserLanguage ChooserLanguages[] = {
    {&TOemClass::LangOffer2052, "2052", "Lang_All_00210181_12"},
    {&TOemClass::LangOffer1033, "1033", "Lang_All_00210181_11"},
    {&TOemClass::LangOffer1042, "1042", "Lang_All_00210181_19"},
    {&TOemClass::LangOffer7, "7", "Lang_All_00210329_11"},
    {&TOemClass::LangOffer1040, "1040", "Lang_All_00210330_11"},
    {&TOemClass::LangOffer1036, "1036", "Lang_All_00210181_15"},
};

// The functions of the shared click handler, by button.
const QMap<QString, MainFunction> &MouseClickFunctions()
{
    // Built once, on the first call. MouseClick looks button names up here only after the window
    // maps and the binding map.
    static const QMap<QString, MainFunction> functions = {
        {"btnPrintConfigInfo", MainFunction::PrintConfig},
        {"btnStartLearn", MainFunction::AutoLearn},
        {"btnContinueLenrn", MainFunction::ContinuousLearn},
        {"btnHavePaperLightLearn", MainFunction::PaperLearnWith},
        {"btnNoPaperLightLearn", MainFunction::PaperLearnWithout},
        {"btnFrontLearn", MainFunction::FrontLearn},
        {"btnModelTest", MainFunction::PrintModuleTest},
        {"btnFactorySetting", MainFunction::FactorySettings},
        {"btnLabelSensorPrintImage", MainFunction::SensorGraph},
        {"btnPrinterInformation", MainFunction::PrinterInformation},
        {"btnPrintText", MainFunction::PrintText},
        {"Button1", MainFunction::DownloadUserFont},
        {"Button2", MainFunction::DownloadFile},
        {"Button3", MainFunction::DownloadFont},
    };
    return functions;
}

// Buttons that open their window after the printer is bound again.
const QMap<QString, QString> &RebindingWindowButtons()
{
    // openAfterPrologue runs the prologue for these before their window opens.
    static const QMap<QString, QString> windows = {
        {"btnScanTest", "T_frmScanTest"},
        {"btnRfidSet", "TfrmRfidSet"},
        {"btnAdvancedSettings", "TfrmAdvancedSettings"},
        {"btnCommandTest", "T_frmCommandTest"},
    };
    return windows;
}

// Buttons whose window needs no binding.
const QMap<QString, QString> &PlainWindowButtons()
{
    // MouseClick opens these first, before any function context is built.
    static const QMap<QString, QString> windows = {
        {"Button4", "T_frmPrinterStatus"},
        {"btnFWAllUpdate", "TForm11"},
        {"btnWifiFirewateDownload", "TfrmDFU_Hazel_Wifi"}, // the firmware window in its WiFi mode
    };
    return windows;
}

// Labels of the diagnostic rows: the word, the marker text when the diagnostic display is on,
// and the catalogue's colon text.
QString DiagnosticLabel(const QString &word)
{
    // Without the marker file the label is the word plus the colon text; with it, the fixed marker
    // comes between them.
    const QString marker = DevRealMarkerExists() ? QStringLiteral("(TEST_DBGF1OFREALISY)") : QString();
    return word + marker + CatalogueText(QStringLiteral("Lang_All_00010002_11"));
}

QLineEdit *ReadOnlyEdit(const char *objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    // Read-only, because the system parameter page only shows values.
    edit->setReadOnly(true);
    return edit;
}

QLabel *NamedLabel(const char *objectName)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// The dialog edits a network address without its "NET," prefix.
QString WithoutNetPrefix(const QString &descriptor)
{
    const qsizetype prefix = descriptor.indexOf(QStringLiteral("NET,"));
    // The first "NET," anywhere in the text is removed, so "NET,printer1:9100" gives
    // "printer1:9100". A descriptor without it is returned unchanged.
    return prefix < 0 ? descriptor : QString(descriptor).remove(prefix, 4);
}

} // namespace

T_frmMain_Label::T_frmMain_Label(const CommandLine &commandLine, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("T_frmMain_Label"));
    // Design caption; the language texts replace it when the window is shown.
    setWindowTitle(QStringLiteral("Trel Utility"));
    FormCreate();
    MainWindowCreateSteps(commandLine);
    // On each language change this installs Qt's own translations, then refreshes the language
    // names (catalogue texts), the captions and the selection label, all of which depend on the
    // language.
    connect(&LangEvents::instance(), &LangEvents::languageApplied, this, [this](const QString &langId) {
        InstallQtTranslations(langId);
        fillLanguageEntries();
        captionControls();
        showSelection();
    });
}

QPushButton *T_frmMain_Label::addButton(QWidget *parent, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

QPushButton *T_frmMain_Label::functionButton(const QString &objectName) const
{
    // Null for a name that FunctionButtonNames did not supply.
    return functionButtons_.value(objectName);
}

void T_frmMain_Label::FormCreate()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setSpacing(6);
    // Creates the list and its buttons before they are laid out. The list row takes spare height
    // together with the pages, each with stretch 1.
    createPrinterListArea(central);
    column->addWidget(lblPrinterList_);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvPrinterList_, 1);
    auto *listButtons = new QVBoxLayout;
    for (QPushButton *button : {btnAddPrinter_, btnModifyPrinter_, btnDeletePrinter_, btnConnectTest_})
        listButtons->addWidget(button);
    listButtons->addStretch();
    listRow->addLayout(listButtons);
    column->addLayout(listRow, 1);

    auto *scrollboxA = new QWidget(central);
    scrollboxA->setObjectName(QStringLiteral("scrollboxA"));
    auto *tabs = new QHBoxLayout(scrollboxA);
    tabs->setContentsMargins(0, 0, 0, 0);
    sbtnFunction_ = new QToolButton(scrollboxA);
    sbtnFunction_->setObjectName(QStringLiteral("sbtnFunction"));
    sbtnSysPara_ = new QToolButton(scrollboxA);
    sbtnSysPara_->setObjectName(QStringLiteral("sbtnSysPara"));
    for (QToolButton *tab : {sbtnFunction_, sbtnSysPara_}) {
        tab->setCheckable(true);
        // Auto-exclusive, so checking one tab button unchecks the other.
        tab->setAutoExclusive(true);
        tabs->addWidget(tab);
    }
    tabs->addStretch();
    // The printer the function buttons act on, in words, whatever the list shows.
    lblSelectedPrinter_ = NamedLabel("lblSelectedPrinter");
    tabs->addWidget(lblSelectedPrinter_);
    column->addWidget(scrollboxA);

    // The page order does not matter, because the tab handlers pick pages by widget.
    pages_ = new QStackedWidget(central);
    createFunctionPage();
    createSysParaPage();
    pages_->addWidget(gpbFunction_);
    pages_->addWidget(sboxSysPara_);
    column->addWidget(pages_, 1);

    auto *bottom = new QWidget(central);
    createBottomButtons(bottom);
    column->addWidget(bottom);
    setCentralWidget(central);
    createMenus();

    connect(sbtnFunction_, &QToolButton::clicked, this, &T_frmMain_Label::sbtnFunctionClick);
    connect(sbtnSysPara_, &QToolButton::clicked, this, &T_frmMain_Label::sbtnSysParaClick);
    // Starts on the function page, with its tab button checked.
    sbtnFunctionClick();
    // Filled here with the system's default language ID.
    txtLangID_->setText(SystemDefaultLangID());
    // One dialog, created once and reused for every add and modify; the click handlers set its
    // fields before each exec.
    printerDialog_ = new T_frmPrinterManage_Label(this);
}

void T_frmMain_Label::createPrinterListArea(QWidget *column)
{
    lblPrinterList_ = NamedLabel("lblPrinterList");
    lvPrinterList_ = new PrinterListView(column);
    lvPrinterList_->setObjectName(QStringLiteral("lvPrinterList"));
    lvPrinterList_->setColumnCount(5);
    // The list has no header, so fitListColumns alone sets the column widths, from the rows' text.
    lvPrinterList_->setHeaderHidden(true);
    lvPrinterList_->setRootIsDecorated(false);
    lvPrinterList_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPrinterList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPrinterList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Texts are shown in full, never elided; the columns widen instead (see fitListColumns).
    lvPrinterList_->setTextElideMode(Qt::ElideNone);
    // The selected row stays white on navy whether or not the list has the focus.
    QPalette palette = lvPrinterList_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, SelectedRowBackground);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    lvPrinterList_->setPalette(palette);
    // Every selection change, by mouse or by keys, rebinds the printer; code that selects rows
    // itself blocks this signal.
    connect(lvPrinterList_, &QTreeWidget::itemSelectionChanged, this, &T_frmMain_Label::lvPrinterListClick);

    btnAddPrinter_ = addButton(column, "btnAddPrinter");
    btnModifyPrinter_ = addButton(column, "btnModifyPrinter");
    btnDeletePrinter_ = addButton(column, "btnDeletePrinter");
    btnConnectTest_ = addButton(column, "btnConnectTest");
    connect(btnAddPrinter_, &QPushButton::clicked, this, &T_frmMain_Label::btnAddPrinterClick);
    connect(btnModifyPrinter_, &QPushButton::clicked, this, &T_frmMain_Label::btnModifyPrinterClick);
    connect(btnDeletePrinter_, &QPushButton::clicked, this, &T_frmMain_Label::btnDeletePrinterClick);
    connect(btnConnectTest_, &QPushButton::clicked, this, &T_frmMain_Label::btnConnectTestClick);
}

void T_frmMain_Label::createFunctionPage()
{
    gpbFunction_ = new QGroupBox(pages_);
    gpbFunction_->setObjectName(QStringLiteral("gpbFunction"));
    for (const QString &name : FunctionButtonNames()) {
        auto *button = new QPushButton(gpbFunction_);
        button->setObjectName(name);
        // Fixed size, so SlotPosition alone places each button.
        button->setFixedSize(FunctionButtonWidth, FunctionButtonHeight);
        // Stays hidden until SetBtnPosi gives it a slot for the selected printer.
        button->hide();
        functionButtons_.insert(name, button);
        // Each button passes its own object name, which is the key for every dispatch map in
        // MouseClick.
        connect(button, &QPushButton::clicked, this, [this, name] { MouseClick(name); });
    }
    const QPoint rightmost = SlotPosition(1, {FunctionButtonWidth, FunctionButtonHeight});
    // Leaves room for two columns: slot 1's x, one button's width and a right margin of a quarter
    // of that x. If slot 1 were at x = 200, the minimum would be 200 + 150 + 50 = 400.
    gpbFunction_->setMinimumWidth(rightmost.x() + FunctionButtonWidth + rightmost.x() / 4);
}

void T_frmMain_Label::createSysParaPage()
{
    sboxSysPara_ = new QScrollArea(pages_);
    sboxSysPara_->setObjectName(QStringLiteral("sboxSysPara"));
    sboxSysPara_->setWidgetResizable(true);
    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    mmoInfo_ = new QPlainTextEdit;
    mmoInfo_->setObjectName(QStringLiteral("mmoInfo"));
    edtInfo_PrtName_ = ReadOnlyEdit("edtInfo_PrtName");
    edtInfo_PrtVpid_ = ReadOnlyEdit("edtInfo_PrtVpid");
    txtPrtVpidS_ = ReadOnlyEdit("txtPrtVpidS");
    txtPrtVpidTemp_ = ReadOnlyEdit("txtPrtVpidTemp");
    txtMap_ = ReadOnlyEdit("txtMap");
    txtProtocolType_ = ReadOnlyEdit("txtProtocolType");
    edtPrtBasName_ = ReadOnlyEdit("edtPrtBasName");
    txtLangID_ = ReadOnlyEdit("txtLangID");
    cmbToolLang_ = new QComboBox;
    cmbToolLang_->setObjectName(QStringLiteral("cmbToolLang"));
    cmbToolLang_->setEditable(false);
    txtlbl_ToolLang_ = NamedLabel("txtlbl_ToolLang");
    txtlbl_LangID_ = NamedLabel("txtlbl_LangID");
    lblMap_ = NamedLabel("lblMap");
    lblProtocolType_ = NamedLabel("lblProtocolType");
    lblPrtBasName_ = NamedLabel("lblPrtBasName");
    btnGetProtocolType_ = addButton(rows, "btnGetProtocolType");
    btnVpidMg_ = addButton(rows, "btnVpidMg");
    auto *pnlSetOrOther = new QWidget;
    pnlSetOrOther->setObjectName(QStringLiteral("pnlSetOrOther"));
    auto *panel = new QHBoxLayout(pnlSetOrOther);
    btnSetToolLangOrOther_ = addButton(pnlSetOrOther, "btnSetToolLangOrOther");
    btnGetToolLangOrOther_ = addButton(pnlSetOrOther, "btnGetToolLangOrOther");
    panel->addWidget(btnSetToolLangOrOther_);
    panel->addWidget(btnGetToolLangOrOther_);

    // Labels line up in the first column, inputs in the second.
    int row = 0;
    grid->addWidget(lblPrtBasName_, row, 0);
    grid->addWidget(edtPrtBasName_, row++, 1);
    // The memo spans both columns of its row.
    grid->addWidget(mmoInfo_, row++, 0, 1, 2);
    grid->addWidget(edtInfo_PrtName_, row++, 1);
    grid->addWidget(txtlbl_ToolLang_, row, 0);
    grid->addWidget(cmbToolLang_, row++, 1);
    grid->addWidget(txtlbl_LangID_, row, 0);
    grid->addWidget(txtLangID_, row++, 1);
    grid->addWidget(edtInfo_PrtVpid_, row++, 1);
    grid->addWidget(txtPrtVpidS_, row++, 1);
    grid->addWidget(txtPrtVpidTemp_, row++, 1);
    grid->addWidget(btnVpidMg_, row++, 1);
    grid->addWidget(lblMap_, row, 0);
    grid->addWidget(txtMap_, row++, 1);
    grid->addWidget(lblProtocolType_, row, 0);
    grid->addWidget(txtProtocolType_, row, 1);
    grid->addWidget(btnGetProtocolType_, row++, 2);
    grid->addWidget(pnlSetOrOther, row++, 0, 1, 3);
    // A stretch row below the last control keeps the rows at the top of the page.
    grid->setRowStretch(row, 1);
    sboxSysPara_->setWidget(rows);

    // Hidden from the start, though showSelection still fills their texts.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{mmoInfo_, edtInfo_PrtName_, edtInfo_PrtVpid_, txtPrtVpidS_, txtPrtVpidTemp_})
        hidden->hide();
    connect(btnGetProtocolType_, &QPushButton::clicked, this, &T_frmMain_Label::btnGetProtocolTypeClick);
    // The VPID button runs the same protocol detection as btnGetProtocolType.
    connect(btnVpidMg_, &QPushButton::clicked, this, &T_frmMain_Label::btnGetProtocolTypeClick);
    connect(btnSetToolLangOrOther_, &QPushButton::clicked, this, &T_frmMain_Label::btnSetToolLangOrOtherClick);
    connect(btnGetToolLangOrOther_, &QPushButton::clicked, this, &T_frmMain_Label::btnGetToolLangOrOtherClick);
}

void T_frmMain_Label::createBottomButtons(QWidget *row)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 0);
    btnDFU_ = addButton(row, "btnDFU");
    btnDFU2_ = addButton(row, "btnDFU2");
    btnFWAllUpdate_ = addButton(row, "btnFWAllUpdate");
    btnLabelSensorPrintImage_ = addButton(row, "btnLabelSensorPrintImage");
    btnQuit_ = addButton(row, "btnQuit");
    btnMore_ = addButton(row, "btnMore");
    btnMore_->setText(QStringLiteral("+"));
    for (QPushButton *button : {btnDFU_, btnDFU2_, btnFWAllUpdate_, btnLabelSensorPrintImage_})
        line->addWidget(button);
    line->addStretch();
    line->addWidget(btnQuit_);
    line->addWidget(btnMore_);
    // btnDFU2 stays hidden, and SetBtnPosi shows btnMore only in debug mode.
    btnDFU2_->hide();
    btnMore_->hide();
    PMenuMore_ = new QMenu(this);
    PMenuMore_->setObjectName(QStringLiteral("PMenuMore"));
    // A developer menu with fixed English texts, outside the language files.
    QMenu *test = PMenuMore_->addMenu(QStringLiteral("Test"));
    QAction *getPrtBasName = test->addAction(QStringLiteral("GetPrtBasName"));
    getPrtBasName->setObjectName(QStringLiteral("mitemGetPrtBasName"));
    connect(getPrtBasName, &QAction::triggered, this, &T_frmMain_Label::mitemGetPrtBasNameClick);
    // The menu pops up 10 pixels below the mouse pointer.
    connect(btnMore_, &QPushButton::clicked, this, [this] { PMenuMore_->popup(QCursor::pos() + QPoint(0, 10)); });
    connect(btnQuit_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnDFU_, &QPushButton::clicked, this, &T_frmMain_Label::btnDFUClick);
    // Both go through MouseClick: the sensor image button runs its main function, and the batch
    // update button opens its window from PlainWindowButtons.
    connect(btnLabelSensorPrintImage_, &QPushButton::clicked, this,
            [this] { MouseClick(QStringLiteral("btnLabelSensorPrintImage")); });
    connect(btnFWAllUpdate_, &QPushButton::clicked, this, [this] { MouseClick(QStringLiteral("btnFWAllUpdate")); });
}

void T_frmMain_Label::createMenus()
{
    // Menu texts stay empty until captionControls sets them in the current language.
    mnuFile_ = menuBar()->addMenu(QString());
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mitemFleet_ = mnuFile_->addAction(QString());
    mitemFleet_->setObjectName(QStringLiteral("mitemFleet"));
    // Opens the window registered as FormFleet, with this window as its parent.
    connect(mitemFleet_, &QAction::triggered, this, [this] { OpenRegisteredWindow(QStringLiteral("FormFleet"), this); });
    mnuFile_->addSeparator();
    mitemQuit_ = mnuFile_->addAction(QString());
    mitemQuit_->setObjectName(QStringLiteral("mitemQuit"));
    mitemQuit_->setShortcut(QKeySequence::Quit);
    connect(mitemQuit_, &QAction::triggered, this, &QWidget::close);
    mnuHelp_ = menuBar()->addMenu(QString());
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    mitemAbout_ = mnuHelp_->addAction(QString());
    mitemAbout_->setObjectName(QStringLiteral("mitemAbout"));
    connect(mitemAbout_, &QAction::triggered, this, &T_frmMain_Label::mitemAboutClick);
    // AboutRole lets Qt move the item into the application menu on macOS.
    mitemAbout_->setMenuRole(QAction::AboutRole);
}

void T_frmMain_Label::showEvent(QShowEvent *event)
{
    // FormShow runs on the first show only; later shows run just the base handler.
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void T_frmMain_Label::FormShow()
{
    // The language file name is set before the options and the language are chosen.
    LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
    ReadOptionIni();
    ChooseLanguage(); // also hands the language and its file to the text library
    InstallQtTranslations(LangID);
    // The model catalogue is prepared before companyModels_, whose first entry LoadPrinterList
    // passes on as the default model.
    PrepareModelCatalogue(ToolType, OemCo);
    companyModels_ = CompanyModelList(*TrelVar->Oem);
    const QString icon = AppIconsPath + QStringLiteral("icon.ico");
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    // Protocol detection starts over from type 1 on each start.
    ProtocolType = 1;
    txtProtocolType_->setText(ProtocolDisplayName(ProtocolType) + QStringLiteral(",InitProtocolType"));
    // The catalogue and shared texts load before the language entries and captions, which read
    // them.
    LoadCatalogue();
    LoadSharedTexts();
    fillLanguageEntries();
    captionControls();
    for (QLineEdit *edit : {edtInfo_PrtName_, edtInfo_PrtVpid_, txtPrtVpidS_, txtMap_, edtPrtBasName_})
        edit->clear();

    // loading_ keeps lvPrinterListClick, which LoadPrinterList calls, from overwriting
    // rememberedRow_.
    loading_ = true;
    LoadPrinterList();
    loading_ = false;
    enableDeleteButton();
    // The language font is applied after the captions and the list are in place.
    ApplyLangFont(this);

    // A saved tool language is applied only when this edition offers it.
    if (TrelVar->ToolLang.isEmpty() == false &&
        std::ranges::any_of(languages_, [](const LanguageEntry &e) { return e.id == TrelVar->ToolLang; })) {
        selectLanguage(TrelVar->ToolLang);
        applyLanguage(TrelVar->ToolLang);
    }
    // The check is given a probe that creates a TSPL printer object for a model, destroys it again
    // and returns the creation status.
    const PrinterMapCheck map = CheckPrinterMap([](const QString &model) {
        PrinterHandle handle = nullptr;
        const int32_t status = Tspl_PrinterCreatorInto(&handle, model);
        Tspl_PrinterDestroyWith(&handle);
        return status;
    });
    // Runs last, so a first-time size takes the final captions, font and column widths into
    // account.
    restoreWindowGeometry();
    // A map problem is reported after the window has its size.
    if (!map.ok)
        ShowInfo(map.text + QStringLiteral("(ERRNO:20200628_101601)"));
}

// The size and position the user left the window at; the first time, the size that shows the
// printer list's columns and the function page.
void T_frmMain_Label::restoreWindowGeometry()
{
    // A missing, empty or unrestorable value falls through to the first-time size.
    const QByteArray saved = QByteArray::fromBase64(TrelVar->ReadSysPm(WindowSection, GeometryKey).toLatin1());
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    // Lays the window out now, so the list's width is current before it is compared.
    layout()->activate();
    const int missing = lvPrinterList_->sizeHint().width() - lvPrinterList_->width();
    // The window only ever widens here: a list hint of 519 and a list width of 400 add 119, while
    // a list that is already wide enough leaves the size as it is.
    resize(size() + QSize(std::max(0, missing), 0));
}

void T_frmMain_Label::closeEvent(QCloseEvent *event)
{
    // Saved only while the settings object and the edition exist.
    if (TrelVar && TrelVar->Oem)
        TrelVar->WriteSysPm(WindowSection, GeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    QMainWindow::closeEvent(event);
}

void T_frmMain_Label::fillLanguageEntries()
{
    // The choice is kept by its shown name. If the names were re-read in another language, the old
    // text may not be found, and findText's -1 leaves no selection.
    const QString previous = cmbToolLang_->currentText();
    languages_.clear();
    for (const ChooserLanguage &language : ChooserLanguages)
        if (TrelVar->Oem.get()->*language.offered == 1)
            languages_.append({QString::fromLatin1(language.id), CatalogueText(QString::fromLatin1(language.nameKey))});
    // No currentIndexChanged signals fire while the items are replaced.
    const QSignalBlocker blocker(cmbToolLang_);
    cmbToolLang_->clear();
    for (const LanguageEntry &entry : languages_)
        cmbToolLang_->addItem(entry.name);
    cmbToolLang_->setCurrentIndex(cmbToolLang_->findText(previous));
}

void T_frmMain_Label::captionControls()
{
    // One version, the build's, in the caption as in About.
    const CaptionTexts texts{QStringLiteral("V" TREL_VERSION),
                             LangText(QStringLiteral("FormMain_Label_Caption")),
                             CatalogueText(QStringLiteral("Lang_All_00210171_11")),
                             CatalogueText(QStringLiteral("Lang_All_00210217_12"))};
    // MainWindowCaption assembles the title from the edition and these texts.
    setWindowTitle(MainWindowCaption(*TrelVar->Oem, texts));
    mnuFile_->setTitle(LangText(QStringLiteral("FormMain_Label_mnuFile")));
    mitemFleet_->setText(LangText(QStringLiteral("FormMain_Label_mitemFleet")));
    mitemQuit_->setText(LangText(QStringLiteral("FormMain_Label_mitemQuit")));
    mnuHelp_->setTitle(LangText(QStringLiteral("FormMain_Label_mnuHelp")));
    mitemAbout_->setText(LangText(QStringLiteral("FormMain_Label_mitemAbout")));
    // Each control is found by object name anywhere under the window, first as a button, then as a
    // label.
    for (const ControlText &entry : ControlTexts) {
        const QString name = QString::fromLatin1(entry.control);
        if (auto *button = findChild<QAbstractButton *>(name))
            button->setText(TextOf(entry));
        else if (auto *label = findChild<QLabel *>(name))
            label->setText(TextOf(entry));
    }
    const QString toolLang = CatalogueText(QStringLiteral("Lang_All_00210180_12"));
    txtlbl_ToolLang_->setText(toolLang);
    // The ID label reuses the tool language text with " ID" after it.
    txtlbl_LangID_->setText(toolLang + QStringLiteral(" ID"));
    lblMap_->setText(DiagnosticLabel(QStringLiteral("MAP")));
    lblProtocolType_->setText(DiagnosticLabel(QStringLiteral("ProtocolType")));
    lblPrtBasName_->setText(DiagnosticLabel(QStringLiteral("PRTBASNAME")));
    btnVpidMg_->setText(DiagnosticLabel(CatalogueText(QStringLiteral("Lang_All_00210371_11"))));

    // The diagnostic rows show only while the marker file exists. The language chooser and ID rows
    // follow the edition's switches, which must equal 1.
    const bool diagnostic = DevRealMarkerExists();
    const bool showToolLang = TrelVar->Oem->ShowToolLang == 1;
    const bool showLangId = TrelVar->Oem->ShowLangID == 1;
    for (QWidget *row : std::initializer_list<QWidget *>{lblPrtBasName_, edtPrtBasName_, btnVpidMg_, lblMap_, txtMap_,
                                                         lblProtocolType_, txtProtocolType_, btnGetProtocolType_})
        row->setVisible(diagnostic);
    txtlbl_ToolLang_->setVisible(showToolLang);
    cmbToolLang_->setVisible(showToolLang);
    txtlbl_LangID_->setVisible(showLangId);
    txtLangID_->setVisible(showLangId);
}

void T_frmMain_Label::LoadPrinterList()
{
    // Empty when the edition lists no company models.
    const QString defaultModel = companyModels_.isEmpty() ? QString() : companyModels_.first();
    const QString path = PrinterListPath();
    const LoadedPrinterList list = LoadPrinterRows(path, defaultModel);
    rows_ = list.rows;
    {
        // Signals are blocked while the list is rebuilt, so lvPrinterListClick runs once, below,
        // for the row finally selected.
        const QSignalBlocker blocker(lvPrinterList_);
        lvPrinterList_->clear();
        // The columns are model, port kind, descriptor, notes and version key. rows_ keeps the
        // same order, so an item's index is also its index in rows_.
        for (const PrinterRow &row : rows_)
            lvPrinterList_->addTopLevelItem(
                new QTreeWidgetItem({row.model, row.portWord, row.descriptor, row.notes, row.versionKey}));
    }
    fitListColumns();
    // Selects the remembered row, kept in range: with 3 rows, a remembered 5 selects row 2.
    selectRow(std::clamp(rememberedRow_, 0, int(rows_.size()) - 1));
    lvPrinterListClick();
    // A problem is reported only after the list and the selection are in place.
    if (list.problem == PrinterListProblem::Unreadable)
        ShowError(LangText(QStringLiteral("FormMain_Label_MSGReadListFailed")) + path);
    else if (list.problem == PrinterListProblem::NotSaved)
        ShowError(LangText(QStringLiteral("FormMain_Label_MSGSaveListFailed")));
}

// Each column is as wide as its widest text, and never narrower than its design width.
void T_frmMain_Label::fitListColumns()
{
    // The design widths are minimums; the last column has none and takes the width of its
    // contents.
    const int firstWidth = DevRealMarkerExists() ? 300 : 120;
    const int widths[] = {firstWidth, 40, 140, 140, 0};
    for (int column = 0; column < lvPrinterList_->columnCount(); ++column) {
        lvPrinterList_->resizeColumnToContents(column);
        lvPrinterList_->setColumnWidth(column, std::max(widths[column], lvPrinterList_->columnWidth(column)));
    }
    // PrinterListView's size hint follows the new widths, and the layout is told to ask for it
    // again.
    lvPrinterList_->updateGeometry();
}

void T_frmMain_Label::selectRow(int row)
{
    // Signals are blocked, so selecting here never re-enters lvPrinterListClick; LoadPrinterList
    // calls it explicitly afterwards.
    const QSignalBlocker blocker(lvPrinterList_);
    // A row outside the list gives no item, and the selection stays as it was.
    if (QTreeWidgetItem *item = lvPrinterList_->topLevelItem(row)) {
        lvPrinterList_->setCurrentItem(item);
        item->setSelected(true);
        // A row selected for the user (the remembered one, after a reload) is shown, as the
        // list shows the rows the arrow keys reach.
        lvPrinterList_->scrollToItem(item);
    }
}

void T_frmMain_Label::reselectRememberedRow()
{
    // Restores the remembered row when the list has no selection, so the action below acts on that
    // row.
    if (lvPrinterList_->selectedItems().isEmpty())
        selectRow(rememberedRow_);
}

void T_frmMain_Label::lvPrinterListClick()
{
    const QList<QTreeWidgetItem *> selection = lvPrinterList_->selectedItems();
    // With no selection, the remembered row comes back with signals blocked, and the binding stays
    // as it was.
    if (selection.isEmpty()) {
        selectRow(rememberedRow_);
        return;
    }
    edtInfo_PrtVpid_->clear();
    const int index = lvPrinterList_->indexOfTopLevelItem(selection.first());
    // Guards the rows_ lookup against an item that rows_ does not hold.
    if (index >= rows_.size())
        return;
    // During a load the row was chosen from rememberedRow_, which is kept as it is.
    if (!loading_)
        rememberedRow_ = index;
    const PrinterRow &row = rows_.at(index);
    // Binds the printer and keeps what SelectPrinter returns; the labels and the button layout all
    // read selected_.
    selected_ = SelectPrinter(row.model, row.portWord, row.descriptor, row.versionKey);
    showSelection();
    SetBtnPosi();
}

void T_frmMain_Label::showSelection()
{
    // {0} is the printer's name and {1} the port descriptor of the global binding,
    // CurPortDescriptor.
    lblSelectedPrinter_->setText(LangText(QStringLiteral("FormMain_Label_SelectedPrinter"))
                                     .replace(QStringLiteral("{0}"), selected_.defName)
                                     .replace(QStringLiteral("{1}"), CurPortDescriptor));
    txtPrtVpidS_->setText(selected_.displayIdentity);
    // Without an identity, the VPID field gets a bare "VPID:" only when the developer marker file
    // exists. Otherwise it keeps its text, which lvPrinterListClick clears before each new
    // binding.
    if (!selected_.identityShown.isEmpty())
        edtInfo_PrtVpid_->setText(QStringLiteral("VPID:") + selected_.identityShown);
    else if (QFileInfo::exists(DevMarkerFile()))
        edtInfo_PrtVpid_->setText(QStringLiteral("VPID:"));
    edtInfo_PrtName_->setText(selected_.defName);
    edtPrtBasName_->setText(selected_.basName);
    txtMap_->setText(selected_.mapName);
}

void T_frmMain_Label::SetBtnPosi()
{
    // Every button is hidden first, so only those given a slot for this printer are shown.
    for (QPushButton *button : functionButtons_)
        button->hide();
    const ButtonSlotLayout layout = ButtonSlots(VisibleFunctionButtons(BoundButtonInputs(selected_)));
    const QSize size(FunctionButtonWidth, FunctionButtonHeight);
    for (const ButtonSlot &slot : layout.buttons) {
        QPushButton *button = functionButton(slot.button);
        // Slots are numbered row by row, two per row, so row 3, column 1 is slot 7.
        button->move(SlotPosition(slot.row * 2 + slot.column, size));
        button->show();
    }
    // The information window asks in a label language; a printer that speaks only ESC/POS
    // cannot answer it, so its button is off and says why.
    const bool receiptOnly =
        InModelListFull(selected_.basName, ProtocolLists.esc) || InModelListFull(selected_.defName, ProtocolLists.esc);
    QPushButton *information = functionButton(QStringLiteral("btnPrinterInformation"));
    information->setEnabled(!receiptOnly);
    information->setToolTip(receiptOnly ? LangText(QStringLiteral("FormMain_Label_InfoNotInLanguage")) : QString());
    // The page grows with the window; the window grows when the buttons need more room.
    gpbFunction_->setMinimumHeight(layout.rows * (FunctionButtonHeight + SlotRowGap) + 30);

    // When the parameter tab is hidden, the function page is shown, so no page stays open whose
    // tab is hidden.
    const bool sysPara = ShowSysParaTab(selected_.basName);
    sbtnSysPara_->setVisible(sysPara);
    if (!sysPara)
        sbtnFunctionClick();
    // The firmware and batch update buttons depend on the model name and the port descriptor; the
    // sensor image button depends on a capability of the base name.
    btnDFU_->setVisible(ShowFirmwareButton(selected_.defName, CurPortDescriptor));
    btnFWAllUpdate_->setVisible(ShowBatchUpdateButton(selected_.defName, CurPortDescriptor));
    btnLabelSensorPrintImage_->setVisible(
        CapabilityHolds(QStringLiteral("IsbtnLabelSensorPrintImage"), selected_.basName));
    // The developer menu's button shows only in debug mode.
    btnMore_->setVisible(DebugMode);
}

void T_frmMain_Label::enableDeleteButton()
{
    // The last row cannot be deleted: the button is enabled only with two rows or more.
    btnDeletePrinter_->setEnabled(lvPrinterList_->topLevelItemCount() > 1);
}

void T_frmMain_Label::reloadAndSelect(int row)
{
    // Set before loading, so LoadPrinterList selects and binds this row, kept in range.
    rememberedRow_ = row;
    LoadPrinterList();
    enableDeleteButton();
}

void T_frmMain_Label::btnAddPrinterClick()
{
    reselectRememberedRow();
    // The dialog is shared, so its fields are set before each exec.
    printerDialog_->EditMode = QStringLiteral("Add");
    printerDialog_->CompanyModels = companyModels_;
    printerDialog_->exec();
    if (printerDialog_->Saved)
        reloadAndSelect(int(rows_.size())); // the new row is the last
    // Runs whether or not a row was saved.
    enableDeleteButton();
}

void T_frmMain_Label::btnModifyPrinterClick()
{
    reselectRememberedRow();
    // After reselectRememberedRow, this is the row the dialog edits.
    const PrinterRow &row = rows_.at(rememberedRow_);
    printerDialog_->EditMode = QStringLiteral("Modify");
    printerDialog_->EditIndex = rememberedRow_;
    // The name comes from the global PrtDefName; the other fields come from the row.
    printerDialog_->EditName = PrtDefName;
    printerDialog_->EditPortKind = row.portWord;
    printerDialog_->EditDescriptor = WithoutNetPrefix(row.descriptor);
    printerDialog_->EditNotes = row.notes;
    printerDialog_->EditVersionKey = row.versionKey;
    printerDialog_->CompanyModels = companyModels_;
    printerDialog_->exec();
    if (printerDialog_->Saved)
        reloadAndSelect(rememberedRow_);
}

void T_frmMain_Label::btnIPMessageClick()
{
    // If nothing was chosen, the list file is left untouched.
    const std::optional<QString> address = AskDiscoveredAddress(this);
    if (!address)
        return;
    // Only the remembered row's descriptor is rewritten in the file, as "NET," plus the address,
    // and the list is then reloaded from the file.
    if (!SetPrinterRowDescriptor(PrinterListPath(), rememberedRow_, QStringLiteral("NET,") + *address)) {
        ShowError(LangText(QStringLiteral("FormMain_Label_MSGSaveListFailed")));
        return;
    }
    reloadAndSelect(rememberedRow_);
}

void T_frmMain_Label::btnDeletePrinterClick()
{
    reselectRememberedRow();
    const QList<QTreeWidgetItem *> selection = lvPrinterList_->selectedItems();
    // Nothing is deleted without a selection and the user's OK.
    if (selection.isEmpty() || !AskOkCancel(LangText(QStringLiteral("FormMain_Label_MSGDeletePrinter"))))
        return;
    const int index = lvPrinterList_->indexOfTopLevelItem(selection.first());
    // The row goes from the file, not from the list shown, so rows another program added
    // meanwhile stay; the list shown stays as it was when the file cannot be replaced.
    if (!DeletePrinterRow(PrinterListPath(), index)) {
        ShowError(LangText(QStringLiteral("FormMain_Label_MSGSaveListFailed")));
        return;
    }
    reloadAndSelect(index); // the next row, or the previous one when the last was deleted
}

void T_frmMain_Label::btnConnectTestClick()
{
    reselectRememberedRow();
    // Opens the bound port and closes it at once; only the status of the open is reported.
    const int32_t status = Tspl_PortOpen(CurPortDescriptor);
    Tspl_PortClose();
    // A busy port (5) counts as a failure here: the user asked whether the printer is free.
    if (status != 0)
        ShowError(LangText(QStringLiteral("_Err_OpenPort")) + QStringLiteral(":") + QString::number(status));
    else
        ShowInfo(LangText(QStringLiteral("_ConnectOK")));
}

void T_frmMain_Label::btnGetProtocolTypeClick()
{
    ProtocolType = 1;
    // Interim text, showing type 1, until detection returns.
    txtProtocolType_->setText(ProtocolDisplayName(ProtocolType) + QStringLiteral(",ProtocolType(03_01)"));
    // Only models with two languages are asked, and asking needs the port open.
    const bool asked = InModelListFull(selected_.basName, AskedProtocolModels.haveTwoProtocol);
    if (asked)
        Tspl_PortOpen(CurPortDescriptor);
    // DetectProtocol runs for every model, but only two-language models have the port open around
    // it.
    ProtocolType = DetectProtocol(selected_.basName);
    if (asked)
        Tspl_PortClose();
    txtProtocolType_->setText(ProtocolDisplayName(ProtocolType) + QStringLiteral(",ProtocolType(03_02)"));
}

void T_frmMain_Label::sbtnFunctionClick()
{
    // Checked here as well, because code calls this method, not only the button.
    sbtnFunction_->setChecked(true);
    pages_->setCurrentWidget(gpbFunction_);
}

void T_frmMain_Label::sbtnSysParaClick()
{
    sbtnSysPara_->setChecked(true);
    pages_->setCurrentWidget(sboxSysPara_);
}

void T_frmMain_Label::btnSetToolLangOrOtherClick()
{
    const int index = cmbToolLang_->currentIndex();
    // With no selection (index -1) the ID is empty: it is still saved, but applyLanguage skips it.
    const QString langId = index >= 0 && index < languages_.size() ? languages_.at(index).id : QString();
    TrelVar->ToolLang = langId;
    // A failed save is reported, and the language is still applied for this run.
    if (!TrelVar->WriteSysPm(TrelVar->SysPmSection, TrelVar->ToolLangKey, langId))
        ShowError(LangText(QStringLiteral("FormMain_Label_MSGSaveSettingsFailed")) + TrelVar->SysPmFile);
    applyLanguage(langId);
}

void T_frmMain_Label::btnGetToolLangOrOtherClick()
{
    // An ID that is not among the offered languages leaves the chooser as it is.
    selectLanguage(TrelVar->ReadSysPm(TrelVar->SysPmSection, TrelVar->ToolLangKey));
}

void T_frmMain_Label::selectLanguage(const QString &langId)
{
    for (int i = 0; i < languages_.size(); ++i)
        if (languages_.at(i).id == langId)
            cmbToolLang_->setCurrentIndex(i);
}

void T_frmMain_Label::applyLanguage(const QString &langId)
{
    // An empty ID changes nothing.
    if (langId.isEmpty())
        return;
    ApplyLanguage(langId); // the window re-captions itself on LangEvents::languageApplied
}

void T_frmMain_Label::MouseClick(const QString &button)
{
    // The order is: windows that need no printer, then the network address dialog, then everything
    // that needs the selected printer's context.
    if (PlainWindowButtons().contains(button)) {
        OpenRegisteredWindow(PlainWindowButtons().value(button), this);
        return;
    }
    if (button == QLatin1String("btnIPMessage")) {
        btnIPMessageClick();
        return;
    }
    // Built only once a button needs the selected printer.
    const SelectedModelContext ctx = functionContext();
    if (RebindingWindowButtons().contains(button)) {
        openAfterPrologue(button, ctx);
        return;
    }
    // Parameter setting has a runner of its own; a name found in no map does nothing.
    if (button == QLatin1String("btnParameterSetting"))
        RunParameterSetting(ctx);
    else if (MouseClickFunctions().contains(button))
        RunMainFunction(MouseClickFunctions().value(button), ctx);
}

SelectedModelContext T_frmMain_Label::functionContext()
{
    SelectedModelContext ctx;
    ctx.defName = selected_.defName;
    ctx.basName = selected_.basName;
    // Re-running the row handler binds the selected printer again.
    ctx.rebind = [this] { lvPrinterListClick(); };
    ctx.showProtocol = [this](const QString &text) { txtProtocolType_->setText(text); };
    ctx.openWindow = [this](const QString &windowClass) { return OpenRegisteredWindow(windowClass, this); };
    // A developer choice of the print text window. The given window is preselected, or the first
    // one when it is not in the list, and Cancel keeps it.
    ctx.developerTextWindow = [this](const QString &windowClass) {
        const QStringList windows{QStringLiteral("T_frmPrintTextLabel"), QStringLiteral("T_frmPrintTextLabelCpclAlderbt"),
                                  QStringLiteral("T_frmPrintText"), QStringLiteral("TForm25")};
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Test"), QStringLiteral("PrintText form"), windows,
                                                     int(std::max<qsizetype>(0, windows.indexOf(windowClass))), false, &ok);
        return ok ? chosen : windowClass;
    };
    return ctx;
}

// The scan test keeps the port open for its window, which closes when the window returns;
// the command console leaves the TSPL printer object for its own model word, so it is created
// again afterwards.
void T_frmMain_Label::openAfterPrologue(const QString &button, const SelectedModelContext &ctx)
{
    const bool scanTest = button == QLatin1String("btnScanTest");
    // A failed prologue opens nothing and leaves the ports as they are.
    if (!(scanTest ? RunScanTestPrologue(ctx) : RunWindowPrologue(ctx)))
        return;
    OpenRegisteredWindow(RebindingWindowButtons().value(button), this);
    CloseFunctionPorts();
    if (button == QLatin1String("btnCommandTest"))
        RecreatePrinterAfterCommandTest(selected_.mapName);
}

void T_frmMain_Label::mitemGetPrtBasNameClick()
{
    // A developer check of the bound names, in fixed English.
    ShowInfo(QStringLiteral("Test - PrtDefName:") + selected_.defName + QStringLiteral(",PrtBasName:") +
             selected_.basName);
}

void T_frmMain_Label::mitemAboutClick()
{
    auto *about = new TfrmAbout(this);
    // Non-modal: open returns at once, and the dialog deletes itself when it is closed.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void T_frmMain_Label::btnDFUClick()
{
    // The common prologue must succeed before any firmware window opens.
    if (!RunFunctionPrologue(functionContext()))
        return;
    // Every firmware route opens a connection of its own; a network printer serves one at a time.
    CloseFunctionPorts();
    // kFirmwareButtonFlow names the registered window that the firmware button opens.
    OpenRegisteredWindow(kFirmwareButtonFlow, this);
}
