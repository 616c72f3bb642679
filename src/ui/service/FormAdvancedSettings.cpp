/*
 * Builds a fixed-size dialog of up to three function buttons. Each button is shown only when the
 * bound base model occurs in its comma-framed list, and the shown buttons are laid out two per
 * row. Both the factory-parameter button and the Ethernet button open the port when clicked. Only
 * for the model that EthernetDialogModel names does the click go on to the Ethernet dialog.
 */
#include "ui/service/FormAdvancedSettings.h"

#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"
#include "ui/service/FormEnthernet.h"

#include <QPushButton>

namespace {

constexpr int Margin = 30;
constexpr int Gap = 30;
constexpr int DeveloperGap = 6;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 40;

// A button is shown when the base model, framed by commas, occurs in its list; the first two
// lists match only an empty model name.
bool listed(const QString &list, const QString &model)
{
    // Framing both sides keeps a model from matching inside a longer name: e.g. model "AB" gives
    // ",AB,", which is not found in ",ABC,".
    return list.contains(QLatin1Char(',') + model + QLatin1Char(','));
}

} // namespace

QString EthernetDialogModel()
{
    return QStringLiteral("Osprey");
}

TfrmAdvancedSettings::TfrmAdvancedSettings(QWidget *parent)
    : QDialog(parent), btnSetBTFunction_(new QPushButton(LangText(QStringLiteral("_BTSet")), this)),
      btnFactoryParaSet_(new QPushButton(LangText(QStringLiteral("Lang_All_00210172_12")), this)),
      btnEthernetSetting_(new QPushButton(LangText(QStringLiteral("FormParaSet_Willow_gpbEthernetSetting")), this))
{
    setObjectName(QStringLiteral("TfrmAdvancedSettings"));
    setWindowTitle(LangText(QStringLiteral("Lang_All_00210172_14")));
    btnSetBTFunction_->setObjectName(QStringLiteral("btnSetBTFunction"));
    btnFactoryParaSet_->setObjectName(QStringLiteral("btnFactoryParaSet"));
    btnEthernetSetting_->setObjectName(QStringLiteral("btnEthernetSetting"));
    ApplyLangFont(this);
    // The bound model is read once here, so the grid reflects the model bound when the dialog is
    // built.
    placeButtons();
    // The Bluetooth-function button has no action of its own.
    connect(btnFactoryParaSet_, &QPushButton::clicked, this, &TfrmAdvancedSettings::openSettingsClick);
    connect(btnEthernetSetting_, &QPushButton::clicked, this, &TfrmAdvancedSettings::openSettingsClick);
}

void TfrmAdvancedSettings::placeButtons()
{
    const QString model = BoundBaseModelName();
    const std::pair<QPushButton *, QString> buttons[] = {{btnSetBTFunction_, QStringLiteral(",,,,")},
                                                         {btnFactoryParaSet_, QStringLiteral(",,,")},
                                                         {btnEthernetSetting_, QLatin1Char(',') + EthernetDialogModel() + QLatin1Char(',')}};
    int shown = 0;
    for (const auto &[button, list] : buttons) {
        button->resize(ButtonWidth, ButtonHeight);
        button->setVisible(listed(list, model));
        // The dialog is not shown yet, so isVisibleTo reflects the setVisible call just above.
        if (!button->isVisibleTo(this))
            continue;
        // Shown buttons fill two columns, left to right and then down: e.g. the third shown button
        // gets column 0, row 1, at (30, 100).
        const int column = shown % 2, row = shown / 2;
        ++shown;
        button->move(column == 0 ? Margin : 2 * Margin + ButtonWidth, Margin + row * (ButtonHeight + Gap));
    }
    if (IsDebugMode() && !btnFactoryParaSet_->isVisibleTo(this)) {
        // Developers also get the factory parameters, placed by the three-column rule.
        btnFactoryParaSet_->setVisible(true);
        btnFactoryParaSet_->move(DeveloperGap, DeveloperGap);
    }
    // The width fits two columns: 3*30+2*160 = 410. The height counts the full rows plus two, e.g.
    // three shown buttons give (1+2)*40+90 = 210. The debug-mode button is not counted in shown.
    setFixedSize(3 * Margin + 2 * ButtonWidth, (shown / 2 + 2) * ButtonHeight + 3 * Margin);
}

void TfrmAdvancedSettings::openSettingsClick()
{
    const int32_t status = Tspl_PortOpen(CurPortDescriptor);
    // A busy port is accepted like an open one. In debug mode a refused open is reported and the
    // click still goes on.
    if (status != LibOk && status != LibPortBusy) {
        ShowError(LangText(QStringLiteral("_Err_OpenPort")) + QLatin1Char(':') + QString::number(status));
        if (!IsDebugMode())
            return;
    }
    if (BoundBaseModelName() != EthernetDialogModel())
        return;
    TFormNet dialog(this);
    dialog.exec();
}
