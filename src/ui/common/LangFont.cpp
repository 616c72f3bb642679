#include "ui/common/LangFont.h"
#include "lang/LangText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

// The kinds of widget that show a caption or typed text take the interface font even when
// they carry a font of their own; a bare QFrame is a panel. Other widgets (plain-text memos,
// spin boxes) keep a font of their own and otherwise inherit the form's as Qt propagates it.
bool TakesInterfaceFont(QWidget *widget)
{
    return qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget) ||
           qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QGroupBox *>(widget) ||
           qobject_cast<QLineEdit *>(widget) || qobject_cast<QTabWidget *>(widget) ||
           qobject_cast<QComboBox *>(widget) || qobject_cast<QTextEdit *>(widget) ||
           widget->metaObject() == &QFrame::staticMetaObject;
}

// Changes family and size only, so a bold caption stays bold.
void SetInterfaceFont(QWidget *widget)
{
    const InterfaceFont &interfaceFont = CurrentInterfaceFont();
    QFont font = widget->font();
    if (!interfaceFont.family.isEmpty()) {
        font.setFamily(interfaceFont.family);
    }
    if (interfaceFont.pointSize > 0) {
        font.setPointSize(interfaceFont.pointSize);
    }
    widget->setFont(font);
}

} // namespace

void ApplyLangFont(QWidget *form)
{
    if (!form) {
        return;
    }
    SetInterfaceFont(form);
    for (QWidget *child : form->findChildren<QWidget *>()) {
        if (!TakesInterfaceFont(child)) {
            continue;
        }
        SetInterfaceFont(child);
        if (auto *label = qobject_cast<QLabel *>(child)) {
            label->adjustSize();
        }
    }
}
