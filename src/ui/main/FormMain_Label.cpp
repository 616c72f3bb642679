#include "ui/main/FormMain_Label.h"
#include "core/mdlGlobal.h"
#include "session/StartUp.h"
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

T_frmMain_Label::T_frmMain_Label(const CommandLine &commandLine, QWidget *parent)
    : QMainWindow(parent), btnQuit_(new QPushButton(QStringLiteral("Quit")))
{
    setObjectName(QStringLiteral("T_frmMain_Label"));
    // Design caption; the language texts replace it when the window is shown.
    setWindowTitle(QStringLiteral("Trel Utility"));
    const QString icon = AppIconsPath + QStringLiteral("icon.ico");
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    btnQuit_->setObjectName(QStringLiteral("btnQuit"));
    layout->addStretch();
    layout->addWidget(btnQuit_, 0, Qt::AlignRight);
    setCentralWidget(central);
    connect(btnQuit_, &QPushButton::clicked, this, &QWidget::close);

    MainWindowCreateSteps(commandLine);
}
