/*
 * Builds the Oak parameter window: settings, language and other fields on a first tab, with
 * Ethernet, serial, Bluetooth and the release rows each on a tab of their own. Three single-shot
 * timers run after construction. The read starts after 10 ms. The window is raised and activated
 * after 50 ms, or 2 s in debug mode. A status line for a full read is cleared 5 s later. For Heron
 * printers, the load and save buttons store or restore the form's controls in an .ini file, once
 * the chosen file name passes StoredFileNameError.
 */
#include "ui/params/FormParaSet_Oak.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "ui/common/LangFont.h"
#include "params/SettingsFile.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

constexpr int kStartReadMs = 10;
constexpr int kFrontMs = 50;
constexpr int kFrontDebugMs = 2000;
constexpr int kStatusClearMs = 5000;

std::vector<PagePlacement> OakPages()
{
    const auto page = [](const char *name, const char *tab, const char *tabKey, const char *group = "",
                         const char *groupKey = "") {
        return PagePlacement{QString::fromLatin1(name), QString::fromLatin1(tab), QString::fromLatin1(tabKey),
                             QString::fromLatin1(group), QString::fromLatin1(groupKey)};
    };
    return {page("settings", "tabSettings", "Lang_All_00210091_11"),
            page("language", "tabSettings", "Lang_All_00210091_11", "gpbLanguage", "FormParaSet_Ivy_gpbLanguage"),
            page("other", "tabSettings", "Lang_All_00210091_11", "gpbOther", "FormParaSet_Ivy_gpbOther"),
            page("heron", "tabSettings", "Lang_All_00210091_11", "gpbOther", "FormParaSet_Ivy_gpbOther"),
            page("ethernet", "tabEthernet", "FormParaSet_Ivy_gpbEthernetSetting", "gpbEthernetSetting",
                 "FormParaSet_Ivy_gpbEthernetSetting"),
            page("serial", "tabSerial", "FormParaSet_Ivy_gpbCOMPortSet", "gpbCOMPortSet", "FormParaSet_Ivy_gpbCOMPortSet"),
            page("bluetooth", "tabBluetooth", "Lang_All_00210091_14", "gpbBluetooth", "_BTSet"),
            PagePlacement{QStringLiteral("release"), QStringLiteral("tabRelease"), QStringLiteral("Lang_All_00210091_12"),
                          {}, {}, true}};
}

} // namespace

T_frmParaSet_Oak::T_frmParaSet_Oak(QWidget *parent, FormContext context)
    : ParamWindow(std::make_unique<OakForm>(std::move(context)), QStringLiteral("T_frmParaSet_Oak"), parent),
      tmrStartRead_(new QTimer(this)), tmrFront_(new QTimer(this)), tmrStatusClear_(new QTimer(this))
{
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
    oak().open();
    build(OakPages());
    // build() creates these buttons but does not connect them. Here they show only for Heron and
    // run this window's own file handlers.
    btnLoad->setVisible(oak().isHeron());
    btnSave->setVisible(oak().isHeron());
    connect(btnLoad, &QPushButton::clicked, this, &T_frmParaSet_Oak::loadClicked);
    connect(btnSave, &QPushButton::clicked, this, &T_frmParaSet_Oak::saveClicked);
    ApplyLangFont(this);

    // Each timer fires once per start() call.
    for (QTimer *timer : {tmrStartRead_, tmrFront_, tmrStatusClear_})
        timer->setSingleShot(true);
    tmrStartRead_->setObjectName(QStringLiteral("tmrStartRead"));
    connect(tmrStartRead_, &QTimer::timeout, this, &T_frmParaSet_Oak::readPrinter);
    connect(tmrFront_, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
    });
    connect(tmrStatusClear_, &QTimer::timeout, this, [this] { setStatus({}); });
    tmrStartRead_->start(kStartReadMs);
    tmrFront_->start(IsDebugMode() ? kFrontDebugMs : kFrontMs);
}

void T_frmParaSet_Oak::readPrinter()
{
    // A read that left settings unknown keeps saying so.
    if (readForm() && notReadCaptions().isEmpty())
        tmrStatusClear_->start(kStatusClearMs);
}

QString T_frmParaSet_Oak::chosenFileRefusal(const QString &path) const
{
    // Only the trimmed file name is checked, not its folder. An empty result means the name is
    // accepted.
    return StoredFileNameError(QFileInfo(path).fileName().trimmed());
}

void T_frmParaSet_Oak::saveClicked()
{
    QString path = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.ini"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".ini", so "oak" is saved as "oak.ini".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ini");
    if (const QString refusal = chosenFileRefusal(path); !refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    // Only the keys that OakForm::SettingsFileKeys lists are written.
    if (!SaveControlSettings(oak(), path, OakForm::SettingsFileKeys())) {
        ShowError(QStringLiteral("%1: cannot be written").arg(path));
        return;
    }
    ShowInfo(LangText(QStringLiteral("_ParaSave_OK")));
}

void T_frmParaSet_Oak::loadClicked()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.ini"));
    if (path.isEmpty())
        return;
    if (const QString refusal = chosenFileRefusal(path); !refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    // An empty optional means the file was applied. Otherwise its text is shown as an error.
    if (const auto failure = LoadControlSettings(oak(), path, OakForm::SettingsFileKeys()))
        ShowError(*failure);
}
