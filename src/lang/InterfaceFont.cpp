/*
 * Reads the interface font family and point size from the current language texts into one shared
 * record; a size that is not a positive number is stored as 0.
 */
#include "lang/LangText.h"

namespace {

InterfaceFont interfaceFont;

int PositivePointSize(const QString &text)
{
    bool numeric = false;
    const int size = text.trimmed().toInt(&numeric);
    return numeric && size > 0 ? size : 0;
}

} // namespace

void ReadLangFont()
{
    interfaceFont.family = LangText(QStringLiteral("_FontName")).trimmed();
    interfaceFont.pointSize = PositivePointSize(LangText(QStringLiteral("_FontSize")));
}

const InterfaceFont &CurrentInterfaceFont()
{
    return interfaceFont;
}
