#pragma once
// The printer dialog: adds a row to the printer list or changes one, and tests a connection
// without touching the bound printer. The main window sets the Edit fields and the company
// model list, runs exec(), and reloads its list when Saved is set.
#include "caps/FunctionObjects.h"
#include "caps/PrinterMap.h"
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The descriptor a row stores for a port-type word and the dialog's port choices: "COM" the
// serial entry with its first ":" removed + ",BAUDRATE_" + baud, "LPT" the parallel entry
// with its first ":" removed, "USB", "NET," + address as typed; "Invalid" for another word.
QString BuildRowDescriptor(const QString &portWord, const QString &serialEntry, const QString &baud,
                           const QString &parallelEntry, const QString &address);

// Selects the first item equal to text (ignoring letter case for the CI form), else the first.
void SelectComboItem(QComboBox *combo, const QString &text);
void SelectComboItemCI(QComboBox *combo, const QString &text);

// The printer-discovery window (class "TForm13", opened through the window registry) leaves
// the address it was closed with here; it outlives the window until the next caller clears it.
struct DiscoveredAddress {
    bool confirmed = false;
    QString address;
};
extern DiscoveredAddress ChosenPrinterAddress;
// Clears the hand-off, runs the discovery window modally and returns the address when the
// window was confirmed with a non-empty one (the dialog's and the main window's read-address).
std::optional<QString> AskDiscoveredAddress(QWidget *parent);

class T_frmPrinterManage_Label : public QDialog {
    Q_OBJECT
public:
    explicit T_frmPrinterManage_Label(QWidget *parent = nullptr);

    // Set by the main window before each showing.
    QString EditMode = QStringLiteral("Add"); // "Add" or "Modify"
    int EditIndex = 0;
    QString EditName;
    QString EditPortKind;
    QString EditDescriptor; // "NET" rows without the "NET," prefix
    QString EditNotes;
    QString EditVersionKey;
    QStringList CompanyModels;
    bool Saved = false; // OK stored a row

    std::vector<VersionEntry> VersionEntries;
    TObj_Ult_PrtVerOfToolMg VersionManager;

    // The system's port-list entries of a kind ("COM", "LPT"); ListPorts unless replaced.
    std::function<QStringList(const QString &kind)> PortLister;

    // Brings the controls to the mode and fields above, as showing the dialog does.
    void PrepareShow();
    int exec() override;

private:
    void buildControls();
    QWidget *buildPortGroup();
    QLabel *addLabel(const QString &name);
    void setLabelText(const QString &name, const QString &text);
    void captionControls();
    void applyManageLayout();
    void showPortPanel(const QString &portWord);
    void fillSerialList();
    void fillParallelList();
    void loadEditedPort();
    void refreshVersionEntries();
    int indexOfVersionKey(const QString &key) const;
    void showVersionDescription();
    void updateIpButton();
    QString currentDescriptor() const;
    QString chosenVersionKey() const;

    void cmbPortTypeChange();
    void cmbPrinterNameChange();
    void btnOKClick();
    void btnConnectTestClick();
    void btnIPClick();

    QComboBox *cmbPrinterName_;
    QGroupBox *gpbPortInformation_;
    QComboBox *cmbPortType_;
    QWidget *pnlUSB_, *pnlSerial_, *pnlParallel_, *pnlTCPIP_;
    QComboBox *cmbSerialList_, *cmbBaudrate_, *cmbParallel_;
    QLineEdit *txtIPAddress_;
    QPushButton *btnIP_;
    QLineEdit *edtNotes_;
    QComboBox *cmbPrtVerOfTool_;
    QPlainTextEdit *mmolPrtVerOfTool_;
    QWidget *pnlTool_;
    QPushButton *btnOK_, *btnConnectTest_, *btnClose_;
};
