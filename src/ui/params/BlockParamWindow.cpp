#include "ui/params/BlockParamWindow.h"
#include "ui/common/LangFont.h"
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// The failed read's box has been answered; the window goes a moment later.
constexpr int kCloseAfterFailedReadMs = 100;

} // namespace

BlockParamWindow::BlockParamWindow(std::unique_ptr<BlockForm> form, const QString &objectName,
                                   const std::vector<PagePlacement> &pages, QWidget *parent)
    : ParamWindow(std::move(form), objectName, parent), tmrClose_(new QTimer(this))
{
    this->form().open();
    build(pages);
    btnLoad->hide();
    btnSave->hide();
    statusBar->hide();
    ApplyLangFont(this);
    tmrClose_->setObjectName(QStringLiteral("tmrClose"));
    tmrClose_->setSingleShot(true);
    connect(tmrClose_, &QTimer::timeout, this, &QDialog::reject);
    QTimer::singleShot(0, this, [this] {
        if (!readForm())
            tmrClose_->start(kCloseAfterFailedReadMs);
    });
}
