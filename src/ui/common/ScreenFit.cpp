#include "ui/common/ScreenFit.h"
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

std::optional<QSize> testRoom;

} // namespace

QSize ScreenRoom(const QWidget *window)
{
    if (testRoom)
        return *testRoom;
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1366, 728);
}

void SetScreenRoomForTests(std::optional<QSize> room)
{
    testRoom = room;
}

ScreenFitScrollArea::ScreenFitScrollArea(QWidget *content, QSize reserve, QWidget *parent)
    : QScrollArea(parent), reserve_(reserve)
{
    setObjectName(QStringLiteral("scrScreenFit"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // Tab walks the content, not the area around it
    setWidgetResizable(true);
    setWidget(content);
}

QSize ScreenFitScrollArea::sizeHint() const
{
    // Room for a scroll bar either way, so showing one never covers content.
    const QSize content = widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
    return content.boundedTo(ScreenRoom(window()) - reserve_);
}

QSize ScreenFitScrollArea::minimumSizeHint() const
{
    return sizeHint().boundedTo(QSize(200, 150));
}
