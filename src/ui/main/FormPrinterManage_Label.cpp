/*
 * Builds the printer dialog's widgets in code, loads them from the Edit fields the caller set, and
 * turns the user's choices into a PrinterRow that OK appends to the printer list file or writes
 * over the row at EditIndex. exec always runs PrepareShow first. PrepareShow blocks the model and
 * port-type combos' signals while it loads them, so their change handlers never run on half-filled
 * controls. The port-type word decides which of the four port panels shows. Through
 * BuildRowDescriptor it also decides how the panels' values become one descriptor string, which
 * saving and the connection test share. The version combo mirrors VersionEntries and is rebuilt on
 * every model change; a row stores the version's key, not its shown name.
 */
#include "ui/main/FormPrinterManage_Label.h"
#include "comm/PortDescriptor.h"
#include "comm/PortDiscovery.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "functions/PrinterList.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"
#include "ui/main/WindowRegistry.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// These words are both the port-type combo's items and the texts its current text is compared
// with, and a saved row stores the chosen word as its port kind.
const QString WordUSB = QStringLiteral("USB");
const QString WordCOM = QStringLiteral("COM");
const QString WordLPT = QStringLiteral("LPT");
const QString WordNET = QStringLiteral("NET");
// The one model whose network rows can take their address from the discovery window.
const QString DiscoveryModel = QStringLiteral("Peony");
// Put in the address box each time the port type turns to NET; a Modify load fills the box with
// the stored address instead.
const QString DefaultAddress = QStringLiteral("192.168.0.33");
const int NotesMaxLength = 64;
const int ToolPanelWidth = 360;
const int ToolPanelHeight = 44;
const int ToolButtonWidth = 96;
const int ToolButtonHeight = 28;

// Falls back to index 0, or to -1 when the combo is empty, so an unmatched value never leaves an
// earlier selection in place. Example: with items "COM3" and "COM4" and text "com4", a
// case-insensitive search selects index 1, while a case-sensitive one falls back to index 0.
void SelectFirstMatching(QComboBox *combo, const QString &text, Qt::CaseSensitivity sensitivity)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, sensitivity) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Widgets start without a parent and take one when their layout is installed; the object name is
// how setLabelText finds labels again.
QComboBox *NamedCombo(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    return combo;
}

QPushButton *NamedButton(const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    return button;
}

QWidget *NamedPanel(const QString &name)
{
    auto *panel = new QWidget;
    panel->setObjectName(name);
    return panel;
}

} // namespace

QString BuildRowDescriptor(const QString &portWord, const QString &serialEntry, const QString &baud,
                           const QString &parallelEntry, const QString &address)
{
    if (portWord == WordCOM)
        return PortNameOfEntry(serialEntry) + QStringLiteral(",BAUDRATE_") + baud;
    if (portWord == WordLPT)
        return PortNameOfEntry(parallelEntry);
    if (portWord == WordUSB)
        return WordUSB;
    if (portWord == WordNET)
        return QStringLiteral("NET,") + address;
    return QStringLiteral("Invalid");
}

DiscoveredAddress ChosenPrinterAddress;

std::optional<QString> AskDiscoveredAddress(QWidget *parent)
{
    // Cleared first, so a confirmation left by an earlier showing cannot be returned when this
    // showing closes without one.
    ChosenPrinterAddress = {};
    // When the class is not registered, OpenRegisteredWindow has already told the user; here that
    // just means there is no address.
    if (!OpenRegisteredWindow(QStringLiteral("TForm13"), parent))
        return std::nullopt;
    if (!ChosenPrinterAddress.confirmed || ChosenPrinterAddress.address.isEmpty())
        return std::nullopt;
    return ChosenPrinterAddress.address;
}

void SelectComboItem(QComboBox *combo, const QString &text)
{
    SelectFirstMatching(combo, text, Qt::CaseSensitive);
}

void SelectComboItemCI(QComboBox *combo, const QString &text)
{
    SelectFirstMatching(combo, text, Qt::CaseInsensitive);
}

// PortLister is public, so it can be replaced before showing to change where the serial and
// parallel lists come from. Controls are built before the connections are made, so the items added
// while building fire no handlers.
T_frmPrinterManage_Label::T_frmPrinterManage_Label(QWidget *parent)
    : QDialog(parent), PortLister([](const QString &kind) { return ListPorts(kind); })
{
    setObjectName(QStringLiteral("T_frmPrinterManage_Label"));
    buildControls();
    connect(cmbPortType_, &QComboBox::currentIndexChanged, this, &T_frmPrinterManage_Label::cmbPortTypeChange);
    connect(cmbPrinterName_, &QComboBox::currentIndexChanged, this, &T_frmPrinterManage_Label::cmbPrinterNameChange);
    // Changing the version only refreshes the description; the key is read back at OK time by
    // chosenVersionKey.
    connect(cmbPrtVerOfTool_, &QComboBox::currentIndexChanged, this, &T_frmPrinterManage_Label::showVersionDescription);
    connect(btnOK_, &QPushButton::clicked, this, &T_frmPrinterManage_Label::btnOKClick);
    connect(btnConnectTest_, &QPushButton::clicked, this, &T_frmPrinterManage_Label::btnConnectTestClick);
    connect(btnIP_, &QPushButton::clicked, this, &T_frmPrinterManage_Label::btnIPClick);
    // Close leaves Saved false, as PrepareShow set it.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

// Labels are created empty; captionControls gives them their text by this object name, so the two
// names must match.
QLabel *T_frmPrinterManage_Label::addLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    return label;
}

void T_frmPrinterManage_Label::setLabelText(const QString &name, const QString &text)
{
    if (auto *label = findChild<QLabel *>(name))
        label->setText(text);
}

// Lays out, top to bottom, the model row, the port group, the notes and version grid (with the
// read-only description under the version combo), and the fixed-size tool panel. Captions are not
// set here but on every PrepareShow.
void T_frmPrinterManage_Label::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *modelRow = new QHBoxLayout;
    cmbPrinterName_ = NamedCombo(QStringLiteral("cmbPrinterName"));
    modelRow->addWidget(addLabel(QStringLiteral("lblPrinterName")));
    modelRow->addWidget(cmbPrinterName_, 1);
    layout->addLayout(modelRow);
    layout->addWidget(buildPortGroup());

    auto *details = new QGridLayout;
    edtNotes_ = new QLineEdit;
    edtNotes_->setObjectName(QStringLiteral("edtNotes"));
    edtNotes_->setMaxLength(NotesMaxLength);
    cmbPrtVerOfTool_ = NamedCombo(QStringLiteral("cmbPrtVerOfTool"));
    mmolPrtVerOfTool_ = new QPlainTextEdit;
    mmolPrtVerOfTool_->setObjectName(QStringLiteral("mmolPrtVerOfTool"));
    mmolPrtVerOfTool_->setReadOnly(true);
    mmolPrtVerOfTool_->setMaximumHeight(60);
    details->addWidget(addLabel(QStringLiteral("lblNotes")), 0, 0);
    details->addWidget(edtNotes_, 0, 1);
    details->addWidget(addLabel(QStringLiteral("lblPrtVerOfTool")), 1, 0);
    details->addWidget(cmbPrtVerOfTool_, 1, 1);
    details->addWidget(mmolPrtVerOfTool_, 2, 1);
    layout->addLayout(details);

    // The tool panel places its buttons itself: one edition centres two of them.
    pnlTool_ = NamedPanel(QStringLiteral("pnlTool"));
    pnlTool_->setFixedSize(ToolPanelWidth, ToolPanelHeight);
    btnOK_ = NamedButton(QStringLiteral("btnOK"));
    btnConnectTest_ = NamedButton(QStringLiteral("btnConnectTest"));
    btnClose_ = NamedButton(QStringLiteral("btnClose"));
    // With the panel 360 wide and three buttons of 96, the gap is (360 - 288) / 4 = 18, so the
    // buttons sit at x 18, 132 and 246 and at y (44 - 28) / 2 = 8.
    const int gap = (ToolPanelWidth - 3 * ToolButtonWidth) / 4;
    int left = gap;
    // The buttons are placed by geometry rather than by a layout, which lets applyManageLayout
    // move them later.
    for (QPushButton *button : {btnOK_, btnConnectTest_, btnClose_}) {
        button->setParent(pnlTool_);
        button->setGeometry(left, (ToolPanelHeight - ToolButtonHeight) / 2, ToolButtonWidth, ToolButtonHeight);
        left += ToolButtonWidth + gap;
    }
    // Enter in the dialog triggers OK.
    btnOK_->setDefault(true);
    layout->addWidget(pnlTool_, 0, Qt::AlignHCenter);
}

QWidget *T_frmPrinterManage_Label::buildPortGroup()
{
    gpbPortInformation_ = new QGroupBox;
    gpbPortInformation_->setObjectName(QStringLiteral("gpbPortInformation"));
    auto *group = new QVBoxLayout(gpbPortInformation_);
    auto *typeRow = new QHBoxLayout;
    cmbPortType_ = NamedCombo(QStringLiteral("cmbPortType"));
    // Index 0 is USB, which is also what an Add showing selects.
    cmbPortType_->addItems({WordUSB, WordCOM, WordLPT, WordNET});
    typeRow->addWidget(addLabel(QStringLiteral("lblPortType")));
    typeRow->addWidget(cmbPortType_, 1);
    group->addLayout(typeRow);

    pnlUSB_ = NamedPanel(QStringLiteral("pnlUSB"));
    (new QHBoxLayout(pnlUSB_))->addWidget(addLabel(QStringLiteral("lblUSB")));

    pnlSerial_ = NamedPanel(QStringLiteral("pnlSerial"));
    auto *serial = new QGridLayout(pnlSerial_);
    cmbSerialList_ = NamedCombo(QStringLiteral("cmbSerialList"));
    cmbBaudrate_ = NamedCombo(QStringLiteral("cmbBaudrate"));
    // The list runs in ascending order; cmbPortTypeChange picks the last entry as the default
    // baud.
    cmbBaudrate_->addItems({"4800", "9600", "19200", "38400", "57600", "115200"});
    serial->addWidget(addLabel(QStringLiteral("lblSerial")), 0, 0);
    serial->addWidget(cmbSerialList_, 0, 1);
    serial->addWidget(addLabel(QStringLiteral("lblBaudrate")), 1, 0);
    serial->addWidget(cmbBaudrate_, 1, 1);

    pnlParallel_ = NamedPanel(QStringLiteral("pnlParallel"));
    auto *parallel = new QHBoxLayout(pnlParallel_);
    cmbParallel_ = NamedCombo(QStringLiteral("cmbParallel"));
    parallel->addWidget(addLabel(QStringLiteral("lblParallelList")));
    parallel->addWidget(cmbParallel_, 1);

    pnlTCPIP_ = NamedPanel(QStringLiteral("pnlTCPIP"));
    auto *network = new QHBoxLayout(pnlTCPIP_);
    txtIPAddress_ = new QLineEdit;
    txtIPAddress_->setObjectName(QStringLiteral("txtIPAddress"));
    btnIP_ = NamedButton(QStringLiteral("btnIP"));
    network->addWidget(addLabel(QStringLiteral("lblIPAddress")));
    network->addWidget(txtIPAddress_, 1);
    network->addWidget(btnIP_);

    for (QWidget *panel : {pnlUSB_, pnlSerial_, pnlParallel_, pnlTCPIP_})
        group->addWidget(panel);
    return gpbPortInformation_;
}

// Runs on every showing, so the captions always come from the current texts; the notes label joins
// two catalogue texts.
void T_frmPrinterManage_Label::captionControls()
{
    setWindowTitle(LangText(QStringLiteral("FormPrinterManage_Caption")));
    setLabelText(QStringLiteral("lblPrinterName"), LangText(QStringLiteral("FormPrinterManage_lblPrinterName")));
    gpbPortInformation_->setTitle(LangText(QStringLiteral("FormPrinterManage_gpbPortInformation")));
    setLabelText(QStringLiteral("lblPortType"), LangText(QStringLiteral("FormPrinterManage_lblPortType")));
    setLabelText(QStringLiteral("lblUSB"), LangText(QStringLiteral("FormPrinterManage_lblUSB")));
    setLabelText(QStringLiteral("lblSerial"), LangText(QStringLiteral("FormPrinterManage_lblSerial")));
    setLabelText(QStringLiteral("lblBaudrate"), LangText(QStringLiteral("FormPrinterManage_lblBaudrate")));
    setLabelText(QStringLiteral("lblParallelList"), LangText(QStringLiteral("FormPrinterManage_lblParallelList")));
    setLabelText(QStringLiteral("lblIPAddress"), LangText(QStringLiteral("FormPrinterManage_lblIPAddress")));
    btnIP_->setText(LangText(QStringLiteral("FormDLFile_btnIPMessage")));
    setLabelText(QStringLiteral("lblNotes"), CatalogueText(QStringLiteral("Lang_All_00210250_11")) +
                                                 CatalogueText(QStringLiteral("Lang_All_00010002_11")));
    setLabelText(QStringLiteral("lblPrtVerOfTool"), CatalogueText(QStringLiteral("Lang_All_00210372_11")));
    btnOK_->setText(LangText(QStringLiteral("FormPrinterManage_btnOK")));
    btnConnectTest_->setText(LangText(QStringLiteral("FormPrinterManage_btnConnectTest")));
    btnClose_->setText(LangText(QStringLiteral("_Close")));
}

void T_frmPrinterManage_Label::applyManageLayout()
{
    // A missing TrelVar or Oem counts as the normal layout, with three buttons.
    const bool centredPair = TrelVar && TrelVar->Oem && TrelVar->Oem->ManageLayout == 2;
    btnConnectTest_->setVisible(!centredPair);
    if (!centredPair)
        return;
    // Example: a panel 360 wide with two buttons of 96 gives a gap of (360 - 192) / 3 = 56, so OK
    // moves to x 56 and Close to x 208.
    const int gap = (pnlTool_->width() - btnOK_->width() - btnClose_->width()) / 3;
    btnOK_->move(gap, btnOK_->y());
    btnClose_->move(btnOK_->x() + btnOK_->width() + gap, btnClose_->y());
}

// Both combos are blocked while loading. Modify picks the stored model by exact name, rebuilds the
// versions for it, picks the port type ignoring case, and then loads the port fields. Add picks
// the first model and USB, and calls cmbPortTypeChange itself because the blocked signal would
// not.
void T_frmPrinterManage_Label::PrepareShow()
{
    Saved = false;
    applyManageLayout();
    captionControls();
    {
        const QSignalBlocker modelSignals(cmbPrinterName_);
        const QSignalBlocker portSignals(cmbPortType_);
        cmbPrinterName_->clear();
        cmbPrinterName_->addItems(CompanyModels);
        if (EditMode == QStringLiteral("Modify")) {
            SelectComboItem(cmbPrinterName_, EditName);
            refreshVersionEntries();
            SelectComboItemCI(cmbPortType_, EditPortKind);
            loadEditedPort();
        } else {
            cmbPrinterName_->setCurrentIndex(CompanyModels.isEmpty() ? -1 : 0);
            refreshVersionEntries();
            SelectComboItem(cmbPortType_, WordUSB);
            cmbPortTypeChange();
        }
        // The sort runs after the selection, so the Add default and the Modify lookup use the
        // order of CompanyModels, not the sorted order.
        cmbPrinterName_->model()->sort(0);
    }
    // Run once the blockers are released, since the blocked changes never reached
    // cmbPrinterNameChange or the NET branch.
    updateIpButton();
    ApplyLangFont(this);
}

// Every showing goes through PrepareShow, so a reused dialog never shows the previous edit's
// state.
int T_frmPrinterManage_Label::exec()
{
    PrepareShow();
    return QDialog::exec();
}

// Only called for Modify, with the port-type signal blocked. A stored value that matches no list
// entry falls back to the first entry. For LPT, ":" is added to the stored descriptor before it is
// matched against the parallel entries. For NET the descriptor goes into the address box as it is.
void T_frmPrinterManage_Label::loadEditedPort()
{
    const QString portWord = cmbPortType_->currentText();
    showPortPanel(portWord);
    if (portWord == WordCOM) {
        fillSerialList();
        SelectComboItemCI(cmbSerialList_, PortEntryOfDescriptor(EditDescriptor));
        SelectComboItemCI(cmbBaudrate_, BaudOfDescriptor(EditDescriptor));
    } else if (portWord == WordLPT) {
        fillParallelList();
        SelectComboItemCI(cmbParallel_, EditDescriptor + QLatin1Char(':'));
    } else if (portWord == WordNET) {
        txtIPAddress_->setText(EditDescriptor);
    }
    edtNotes_->setText(EditNotes);
    const int stored = indexOfVersionKey(EditVersionKey);
    // A key missing from the current model's versions keeps the default that refreshVersionEntries
    // chose.
    if (stored >= 0)
        cmbPrtVerOfTool_->setCurrentIndex(stored);
    // Called directly because the index may not have changed, and then no signal would run it.
    showVersionDescription();
}

// Any text other than the four words hides all four panels.
void T_frmPrinterManage_Label::showPortPanel(const QString &portWord)
{
    pnlUSB_->setVisible(portWord == WordUSB);
    pnlSerial_->setVisible(portWord == WordCOM);
    pnlParallel_->setVisible(portWord == WordLPT);
    pnlTCPIP_->setVisible(portWord == WordNET);
}

// Lists are re-read on every fill, so ports that appeared since the last showing are offered;
// clear drops the previous selection.
void T_frmPrinterManage_Label::fillSerialList()
{
    cmbSerialList_->clear();
    cmbSerialList_->addItems(PortLister(WordCOM));
}

void T_frmPrinterManage_Label::fillParallelList()
{
    cmbParallel_->clear();
    cmbParallel_->addItems(PortLister(WordLPT));
}

// The IP button is hidden first, and only the NET branch can show it again. COM selects the first
// port and the highest baud only when ports exist; otherwise the serial combo stays empty.
// Switching to NET always overwrites a typed address with DefaultAddress.
void T_frmPrinterManage_Label::cmbPortTypeChange()
{
    btnIP_->hide();
    const QString portWord = cmbPortType_->currentText();
    showPortPanel(portWord);
    if (portWord == WordCOM) {
        fillSerialList();
        if (cmbSerialList_->count() > 0) {
            cmbSerialList_->setCurrentIndex(0);
            cmbBaudrate_->setCurrentIndex(cmbBaudrate_->count() - 1);
        }
    } else if (portWord == WordLPT) {
        fillParallelList();
        cmbParallel_->setCurrentIndex(cmbParallel_->count() > 0 ? 0 : -1);
    } else if (portWord == WordNET) {
        txtIPAddress_->setText(DefaultAddress);
        updateIpButton();
    }
}

// A model change rebuilds the version list, so the previous version choice is dropped for the new
// model's default.
void T_frmPrinterManage_Label::cmbPrinterNameChange()
{
    updateIpButton();
    refreshVersionEntries();
}

void T_frmPrinterManage_Label::updateIpButton()
{
    // Shown only when the model is exactly DiscoveryModel and the port type is NET.
    btnIP_->setVisible(cmbPrinterName_->currentText() == DiscoveryModel && cmbPortType_->currentText() == WordNET);
}

void T_frmPrinterManage_Label::refreshVersionEntries()
{
    // With no model selected, which happens when CompanyModels is empty, the versions of
    // PrtDefName are listed.
    const QString model = cmbPrinterName_->currentIndex() >= 0 ? cmbPrinterName_->currentText() : PrtDefName;
    TFtnA_TheTempA profile;
    ASetFtnA().AssignSwitches(profile, model);
    BuildVersionEntries(profile, VersionEntries, VersionManager);
    // The combo is blocked for the rest of the method, so the description is refreshed explicitly
    // at the end.
    const QSignalBlocker versionSignals(cmbPrtVerOfTool_);
    cmbPrtVerOfTool_->clear();
    for (const VersionEntry &entry : VersionEntries)
        cmbPrtVerOfTool_->addItem(entry.name);
    const int byDefault = indexOfVersionKey(DefaultVersionKey());
    // The default key's entry is chosen when present, else entry 0; with no entries the index is
    // -1, which OK refuses. Example: keys A, B, C with default B select 1, and a default not in
    // the list selects 0.
    cmbPrtVerOfTool_->setCurrentIndex(byDefault >= 0 || VersionEntries.empty() ? byDefault : 0);
    showVersionDescription();
}

// Returns the first match, or -1 when none.
int T_frmPrinterManage_Label::indexOfVersionKey(const QString &key) const
{
    for (std::size_t i = 0; i < VersionEntries.size(); ++i) {
        if (VersionEntries[i].key == key)
            return int(i);
    }
    return -1;
}

void T_frmPrinterManage_Label::showVersionDescription()
{
    // The description is looked up by the shown name; no selection or no description leaves the
    // box empty.
    const std::optional<QString> description = cmbPrtVerOfTool_->currentIndex() < 0
                                                   ? std::nullopt
                                                   : DescriptionOf(VersionManager, cmbPrtVerOfTool_->currentText());
    mmolPrtVerOfTool_->setPlainText(description.value_or(QString()));
}

QString T_frmPrinterManage_Label::currentDescriptor() const
{
    return BuildRowDescriptor(cmbPortType_->currentText(), cmbSerialList_->currentText(), cmbBaudrate_->currentText(),
                              cmbParallel_->currentText(), txtIPAddress_->text());
}

// Maps the shown name back to its key; the first entry wins when names repeat, and no match falls
// back to DefaultVersionKey.
QString T_frmPrinterManage_Label::chosenVersionKey() const
{
    const QString name = cmbPrtVerOfTool_->currentText();
    for (const VersionEntry &entry : VersionEntries) {
        if (entry.name == name)
            return entry.key;
    }
    return DefaultVersionKey();
}

void T_frmPrinterManage_Label::btnOKClick()
{
    // An empty version list leaves nothing to store, so OK stops here with a message naming the
    // version field.
    if (cmbPrtVerOfTool_->currentIndex() < 0) {
        ShowInfo(CatalogueTextWith(QStringLiteral("Lang_All_00010014_11"),
                                   CatalogueText(QStringLiteral("Lang_All_00210372_11"))));
        return;
    }
    const PrinterRow row{cmbPrinterName_->currentText(), cmbPortType_->currentText(), currentDescriptor(),
                         edtNotes_->text(), chosenVersionKey()};
    const QString path = PrinterListPath();
    // Modify writes over the row at EditIndex, and Add appends one.
    const bool stored =
        EditMode == QStringLiteral("Modify") ? ReplacePrinterRow(path, EditIndex, row) : AppendPrinterRow(path, row);
    if (!stored) {
        // The list file is replaced atomically, so the user's list is still as it was.
        ShowError(LangText(QStringLiteral("FormPrinterManage_MSGSaveFailed")) + QStringLiteral(":") + path);
        return;
    }
    // Set before accept, so the caller can read it after exec returns; a failed store leaves it
    // false and the dialog open.
    Saved = true;
    accept();
}

void T_frmPrinterManage_Label::btnConnectTestClick()
{
    // Tests what the controls show now, not a saved row, so a port can be checked before OK.
    const QString descriptor = currentDescriptor();
    if (descriptor == QStringLiteral("Invalid"))
        ShowInfo(QStringLiteral("(ERRNO:20201225_130501)"));
    const int32_t created = Tspl_PrinterCreator(QStringLiteral("Jasper"));
    // A nonzero creator result stops the test before any port is opened, and the code is appended
    // to the message.
    if (created != 0) {
        ShowError(LangText(QStringLiteral("_Err_CreatePrinter")) + QStringLiteral(":") + QString::number(created));
        return;
    }
    const int32_t opened = Tspl_PortOpen(descriptor);
    // The test port is the dialog's own descriptor, not the bound printer's: its serial hold
    // is cleared by that descriptor.
    Tspl_PortCloseFor(descriptor);
    // Reported after the port is closed; zero means the open succeeded.
    if (opened != 0)
        ShowError(LangText(QStringLiteral("_Err_OpenPort")) + QStringLiteral(":") + QString::number(opened));
    else
        ShowInfo(LangText(QStringLiteral("_ConnectOK")));
}

void T_frmPrinterManage_Label::btnIPClick()
{
    // The address box changes only when the discovery window was confirmed with a non-empty
    // address, so cancelling keeps what was typed.
    if (const std::optional<QString> address = AskDiscoveredAddress(this))
        txtIPAddress_->setText(*address);
}
