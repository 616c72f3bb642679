/*
 * Builds the Beech parameter window. All groups except the release row share one settings tab, and
 * the release row gets its own arranged rows tab. Load, save and the status line are hidden, and
 * the Bluetooth group's title gets a bracketed optional suffix. The printer is read by readForm
 * right after the window shows. The tear-off field's range tip has no brackets and carries a plus
 * sign.
 */
#include "ui/params/FormParaSet_Beech.h"
#include "lang/LangText.h"
#include "ui/common/LangFont.h"
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

std::vector<PagePlacement> BeechPages()
{
    const auto page = [](const char *name, const char *tab, const char *tabKey, const char *group = "",
                         const char *groupKey = "") {
        return PagePlacement{QString::fromLatin1(name), QString::fromLatin1(tab), QString::fromLatin1(tabKey),
                             QString::fromLatin1(group), QString::fromLatin1(groupKey)};
    };
    // The settings placement has no group, so its fields go straight into the tab's own rows. The
    // other placements become group boxes in the tab's left column, in this order.
    return {page("settings", "tabSettings", "_ParaSet"),
            page("language", "tabSettings", "_ParaSet", "gpbLanguage", "FormParaSet_Ivy_gpbLanguage"),
            page("other", "tabSettings", "_ParaSet", "gpbOther", "FormParaSet_Ivy_gpbOther"),
            page("bluetooth", "tabSettings", "_ParaSet", "gpbBluetooth", "_BTSet"),
            page("ethernet", "tabSettings", "_ParaSet", "gpbEthernetSetting", "FormParaSet_Ivy_gpbEthernetSetting"),
            page("serial", "tabSettings", "_ParaSet", "gpbCOMPortSet", "FormParaSet_Ivy_gpbCOMPortSet"),
            // The second tab holds the anti-stick release row: it says so, not "Printer Settings" twice.
            PagePlacement{QStringLiteral("release"), QStringLiteral("tabRelease"), QStringLiteral("Lang_All_00210024_11"),
                          {}, {}, true}};
}

} // namespace

T_frmParaSet_Beech::T_frmParaSet_Beech(QWidget *parent, FormContext context)
    : ParamWindow(std::make_unique<BeechForm>(std::move(context)), QStringLiteral("T_frmParaSet_Beech"), parent)
{
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
    beech().open();
    build(BeechPages());
    btnLoad->hide();
    btnSave->hide();
    statusBar->hide();
    // group() returns null for a group that was never built, so this relies on the Beech form
    // having at least one Bluetooth field.
    group(QStringLiteral("gpbBluetooth"))->setTitle(LangText(QStringLiteral("_BTSet")) + QStringLiteral(" (") +
                                                      LangText(QStringLiteral("_Optional")) + QLatin1Char(')'));
    if (QLabel *tip = findChild<QLabel *>(QStringLiteral("tip_txtTearOff")))
        tip->setObjectName(QStringLiteral("Label3"));
    ApplyLangFont(this);
    // The window shows first, then reads, so the user sees it while the printer answers.
    QTimer::singleShot(0, this, [this] { readForm(); });
}

QString T_frmParaSet_Beech::rangeTip(const FieldDesc &desc, int min, int max) const
{
    if (desc.name == QLatin1String("tear_off"))
        return QString::number(min) + QStringLiteral("~+") + QString::number(max);
    return ParamWindow::rangeTip(desc, min, max);
}
