/*
 * Builds the Hazel parameter window on a single settings page, with load, save and the status line
 * hidden. Each row's label is replaced by HazelForm's row caption. For optional list fields the
 * printer cannot set, a support text row is added below the control. The learn_length tip shows
 * its range and unit, or that same support text when the field is not settable. The read starts on
 * a zero-delay timer.
 */
#include "ui/params/FormParaSet_Hazel.h"
#include "lang/LangText.h"
#include "ui/common/LangFont.h"
#include <QApplication>
#include <QIcon>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

T_frmParaSet_Hazel::T_frmParaSet_Hazel(QWidget *parent, FormContext context)
    : ParamWindow(std::make_unique<HazelForm>(std::move(context)), QStringLiteral("T_frmParaSet_Hazel"), parent)
{
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
    setWindowIcon(QIcon(QApplication::applicationDirPath() + QStringLiteral("/icons/icon.ico")));
    hazel().open();
    build({PagePlacement{QStringLiteral("settings"), QStringLiteral("tabSettings"), QStringLiteral("_ParaSet"), {}, {}}});
    btnLoad->hide();
    btnSave->hide();
    statusBar->hide();
    // This overwrites the captions build() gave the labels. Fields without a label are skipped.
    for (const FieldDesc &desc : hazel().fields()) {
        if (QLabel *label = labelOf(desc.name))
            label->setText(HazelForm::RowCaption(desc.captionKey));
    }
    addSupportTexts();
    ApplyLangFont(this);
    QTimer::singleShot(0, this, [this] { readForm(); });
}

void T_frmParaSet_Hazel::addSupportTexts()
{
    for (const char *name : {"reprint_after_error", "paper_type", "cutter", "release_paper"}) {
        const QString field = QString::fromLatin1(name);
        QWidget *control = controlOf(field);
        // Fields the printer can set, and fields with no control in this window, get no text.
        if (hazel().settable(field) || !control)
            continue;
        // Which form layout holds the control is not known here, so each one is searched.
        // getWidgetPosition leaves row at -1 when the control is not in that layout.
        for (QFormLayout *rows : findChildren<QFormLayout *>()) {
            int row = -1;
            QFormLayout::ItemRole role;
            rows->getWidgetPosition(control, &row, &role);
            if (row < 0)
                continue;
            auto *support = new QLabel(LangText(QStringLiteral("Lang_Pos_00010003_11")));
            // The object name is the field's object name without its first three characters.
            support->setObjectName(QStringLiteral("txtSupport_") + hazel().desc(field)->objectName.mid(3));
            rows->insertRow(row + 1, QString(), support);
            break;
        }
    }
}

QString T_frmParaSet_Hazel::rangeTip(const FieldDesc &desc, int min, int max) const
{
    if (desc.name != QLatin1String("learn_length"))
        return ParamWindow::rangeTip(desc, min, max);
    if (!static_cast<const HazelForm &>(form()).settable(desc.name))
        return LangText(QStringLiteral("Lang_Pos_00010003_11"));
    return QStringLiteral("%1~%2").arg(min).arg(max) + LangText(QStringLiteral("Lang_All_00210105_11"));
}
