/*
 * Gives the Cedar form a BlockParamWindow with four placements, all group boxes on one settings
 * tab, each with its own caption key. The block window does the reading, writing and closing; this
 * class adds the layout and the title.
 */
#include "ui/params/FormParaSet_Cedar.h"
#include "lang/LangText.h"

namespace {

std::vector<PagePlacement> CedarPages()
{
    const auto group = [](const char *page, const char *name, const char *captionKey) {
        return PagePlacement{QString::fromLatin1(page), QStringLiteral("tabSettings"), QStringLiteral("_ParaSet"),
                             QString::fromLatin1(name), QString::fromLatin1(captionKey)};
    };
    return {group("settings", "gpbSettings", "_ParaSet"),
            group("language", "gpbLanguage", "FormParaSet_Ivy_gpbLanguage"),
            group("other", "gpbOther", "FormParaSet_Ivy_gpbOther"),
            group("bluetooth", "gpbBluetooth", "_BTSet")};
}

} // namespace

T_frmParaSet_Cedar::T_frmParaSet_Cedar(QWidget *parent, FormContext context)
    : BlockParamWindow(std::make_unique<CedarForm>(std::move(context)), QStringLiteral("T_frmParaSet_Cedar"),
                       CedarPages(), parent)
{
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
}
