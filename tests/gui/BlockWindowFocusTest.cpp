// Keyboard focus in the parameter windows: they open on their first tab, and Tab walks the
// controls in the order the window shows them (group by group from the top, row by row inside
// a group, then the column on the right), then the buttons and the tab bar.
#include "core/Pause.h"
#include "params/KvFormFixture.h"
#include "protocol/ProtocolDetection.h"
#include "ui/params/BlockParamWindow.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

class BlockWindowFocusTest : public KvFormFixture {};

// The controls focus visits from start on, one Tab at a time, until it is back at start (at
// most 50 steps); the tab bar is "tabs".
QStringList TabWalk(QWidget *start)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList visited;
    QWidget *current = start;
    do {
        visited << (qobject_cast<QTabBar *>(current) ? QStringLiteral("tabs") : current->objectName());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(current, &tab);
        current = QApplication::focusWidget();
    } while (current && current != start && visited.size() < 50);
    return visited;
}

TEST_F(BlockWindowFocusTest, TheRowanWindowOpensOnItsSettingsAndTabGoesFromTopToBottom)
{
    start(QStringLiteral("Rowan58"));
    ProtocolType = DetectProtocol(QStringLiteral("Rowan58"));
    BlockParamWindow window(QStringLiteral("T_frmParaSet_Rowan"), nullptr, context(QStringLiteral("Rowan58")));
    window.show();
    window.activateWindow();
    auto *set = window.findChild<QPushButton *>(QStringLiteral("btnSet"));
    ASSERT_TRUE(WaitFor([&] { return set->isEnabled() && !printer->received().isEmpty(); }, 5000, 5));
    Pause(50);
    // Its layout lists the serial port's baud rate first, but the printer's settings come first.
    EXPECT_EQ(window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
              "tabSettings");
    const QStringList expected{
        // the settings group, in the rows it shows
        "cmbDensity", "cmbJudgePaperMode", "cmbProtocol", "cmbVoltage", "txtLabelMinLength", "txtValleyRate",
        "txtMarkMaxLength", "txtLabelMaxLength", "cmbHeatAdj", "cmbPrintSpeed",
        // the language group below it
        "cmbCodepage", "cmbInternationalCharacter",
        // the power-on group on the right (its first button), the file buttons, the buttons, the tab bar
        "gpbAutoPosition_0", "btnLoadFile", "btnSaveFile", "btnSet", "btnClose", "tabs"};
    EXPECT_EQ(TabWalk(window.findChild<QComboBox *>(QStringLiteral("cmbDensity"))), expected);
}

} // namespace
