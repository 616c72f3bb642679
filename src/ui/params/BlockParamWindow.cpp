/*
 * Puts a block form's group boxes onto pages and tabs, then reads the form as soon as the window
 * runs. BlockFormPages gives seven placements, five on the settings tab and two on the interfaces
 * tab. The class-name constructor creates the form with CreateBlockForm and hands it, with those
 * placements, to the general constructor. That constructor opens the form, builds the pages, hides
 * the load and save buttons and the status bar, and defers the first read. A failed read closes
 * the window shortly afterwards through a single-shot timer.
 */
#include "ui/params/BlockParamWindow.h"
#include "lang/LangText.h"
#include "params/BlockForms.h"
#include "ui/common/LangFont.h"
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// The failed read's box has been answered; the window goes a moment later.
constexpr int kCloseAfterFailedReadMs = 100;

} // namespace

std::vector<PagePlacement> BlockFormPages()
{
    // Turns the Latin-1 literals into a PagePlacement, whose fields come in this order: page id,
    // tab, tab caption key, group box name, and caption key.
    const auto group = [](const char *page, const char *tab, const char *tabKey, const char *name, const char *captionKey) {
        return PagePlacement{QString::fromLatin1(page), QString::fromLatin1(tab), QString::fromLatin1(tabKey),
                             QString::fromLatin1(name), QString::fromLatin1(captionKey)};
    };
    const char *settings = "tabSettings";
    const char *interfaces = "tabInterfaces";
    return {group("settings", settings, "_ParaSet", "gpbSettings", "_ParaSet"),
            group("language", settings, "_ParaSet", "gpbLanguage", "FormParaSet_Ivy_gpbLanguage"),
            group("position", settings, "_ParaSet", "gpbPosition", "FormParaSet_Label_gpbPosition"),
            group("other", settings, "_ParaSet", "gpbOther", "FormParaSet_Ivy_gpbOther"),
            group("bluetooth", settings, "_ParaSet", "gpbBluetooth", "_BTSet"),
            group("serial", interfaces, "FormParaSet_Label_tabInterfaces", "gpbCOMPortSet", "FormParaSet_Ivy_gpbCOMPortSet"),
            group("network", interfaces, "FormParaSet_Label_tabInterfaces", "gpbEthernetSetting",
                  "FormParaSet_Ivy_gpbEthernetSetting")};
}

BlockParamWindow::BlockParamWindow(const QString &className, QWidget *parent, FormContext context)
    : BlockParamWindow(CreateBlockForm(className, std::move(context)), className, BlockFormPages(), parent)
{
    // Only this path sets the title; the general constructor leaves the title to its caller.
    setWindowTitle(LangText(QStringLiteral("_ParaSet")));
}

BlockParamWindow::BlockParamWindow(std::unique_ptr<BlockForm> form, const QString &objectName,
                                   const std::vector<PagePlacement> &pages, QWidget *parent)
    : ParamWindow(std::move(form), objectName, parent),
      tmrClose_(new QTimer(this))
{
    this->form().open();
    build(pages);
    btnLoad->hide();
    btnSave->hide();
    statusBar->hide();
    ApplyLangFont(this);
    tmrClose_->setObjectName(QStringLiteral("tmrClose"));
    tmrClose_->setSingleShot(true);
    // Close goes through reject, like a user's cancel.
    connect(tmrClose_, &QTimer::timeout, this, &QDialog::reject);
    // The zero-delay shot runs the read once the event loop is running, after the constructor has
    // finished. Because the window is the context object, the shot is dropped if the window is
    // freed first. A failed read starts the timer.
    QTimer::singleShot(0, this, [this] {
        if (!readForm())
            tmrClose_->start(kCloseAfterFailedReadMs);
    });
}
