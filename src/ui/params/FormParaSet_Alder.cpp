/*
 * Builds the Alder parameter window on ParamWindow: an arranged rows page for the main settings,
 * plus Bluetooth, Ethernet and WiFi tabs, each with one group box. Load, save and the status line
 * are hidden. A zero-delay timer starts the read through readForm and then updates the WiFi scan
 * button. That button sits under the network name row and shows only while the form reports WiFi
 * shown and station mode. A scan runs synchronously on the current printer and passes any parsed
 * networks to the AlderForm.
 */
#include "ui/params/FormParaSet_Alder.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/WifiScan.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {

std::vector<PagePlacement> AlderPages()
{
    const auto group = [](const char *page, const char *tab, const char *tabKey, const char *box, const char *boxKey) {
        return PagePlacement{QString::fromLatin1(page), QString::fromLatin1(tab), QString::fromLatin1(tabKey),
                             QString::fromLatin1(box), QString::fromLatin1(boxKey)};
    };
    // Only the settings placement has the rows flag, so its fields go on the arranged rows page.
    return {PagePlacement{QStringLiteral("settings"), QStringLiteral("tabSettings"),
                          QStringLiteral("Lang_All_00210091_11"), {}, {}, true},
            group("bluetooth", "tabBluetooth", "Lang_All_00210129_51", "gpbBluetooth", "_BTSet"),
            group("ethernet", "tabEthernet", "FormParaSet_Ivy_gpbEthernetSetting", "gpbEthernetSetting",
                  "FormParaSet_Ivy_gpbEthernetSetting"),
            group("wifi", "tabWifi", "lblWifiSetting", "gpbWIFISetting", "lblWifiSetting")};
}

} // namespace

T_frmParaSet_Alder::T_frmParaSet_Alder(QWidget *parent, FormContext context)
    : ParamWindow(std::make_unique<AlderForm>(std::move(context)), QStringLiteral("T_frmParaSet_Alder"), parent)
{
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    alder().open();
    build(AlderPages());
    btnLoad->hide();
    btnSave->hide();
    statusBar->hide();
    if (QLabel *label = labelOf(QStringLiteral("code_page")))
        label->setText(LangText(QStringLiteral("Lang_All_00210218_11")) + LangText(QStringLiteral("Lang_All_00010002_11")));
    if (QLabel *tip = findChild<QLabel *>(QStringLiteral("tip_txtPrintToStop")))
        tip->setObjectName(QStringLiteral("Label16"));
    // This runs after build(), because it needs the name and mode controls and the WiFi group box
    // that build() created. If any of them is missing, no button is made.
    addScanButton();
    ApplyLangFont(this);
    // The window shows first, then reads, so the user sees it while the printer answers.
    QTimer::singleShot(0, this, [this] { readPrinter(); });
}

void T_frmParaSet_Alder::readPrinter()
{
    readForm();
    // The read can change whether WiFi is shown and which mode is chosen, so the button is updated
    // after it.
    updateScanButton();
}

void T_frmParaSet_Alder::addScanButton()
{
    auto *name = qobject_cast<QComboBox *>(controlOf(QStringLiteral("wifi_ssid")));
    auto *mode = qobject_cast<QComboBox *>(controlOf(QStringLiteral("wifi_mode")));
    QGroupBox *box = group(QStringLiteral("gpbWIFISetting"));
    if (!name || !mode || !box)
        return;
    btnScan_ = new QPushButton(LangText(QStringLiteral("lblWifiFiScanner")));
    btnScan_->setObjectName(QStringLiteral("btnWifiSTA_WifiName_Scan"));
    if (auto *rows = qobject_cast<QFormLayout *>(box->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        rows->getWidgetPosition(name, &row, &role);
        rows->insertRow(row + 1, QString(), btnScan_);
    }
    connect(btnScan_, &QPushButton::clicked, this, &T_frmParaSet_Alder::scanClicked);
    // Queued, so the form has taken the new mode before the button follows it.
    connect(mode, &QComboBox::activated, this, &T_frmParaSet_Alder::updateScanButton, Qt::QueuedConnection);
    updateScanButton();
}

void T_frmParaSet_Alder::updateScanButton()
{
    // btnScan_ stays null when addScanButton found no controls, so this call then does nothing.
    if (btnScan_)
        btnScan_->setVisible(alder().wifiShown() && alder().stationMode());
}

void T_frmParaSet_Alder::scanClicked()
{
    // The scan blocks until the printer answers. The wait cursor and the disabled button cover
    // that time, and both are undone before any box is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnScan_->setEnabled(false);
    const WifiScanResult scan = ScanWifiNetworks(*TrelVar->CurPrt);
    btnScan_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (IsDebugMode() && scan.reply.size() > 5)
        ShowInfo(QStringLiteral("Len____x:") + QString::number(scan.reply.size()));
    // If the reply does not parse, nothing reaches the form and the list stays as it was.
    if (const auto networks = ParseWifiScanReply(scan.reply))
        alder().takeScan(*networks);
}

QString T_frmParaSet_Alder::rangeTip(const FieldDesc &desc, int min, int max) const
{
    // Only print_stop gets the unit: with -10 and 10, the base "(-10~10)" becomes "(-10~10)mm".
    return ParamWindow::rangeTip(desc, min, max) + (desc.name == QLatin1String("print_stop") ? QStringLiteral("mm") : QString());
}
