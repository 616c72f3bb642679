#pragma once
// Windows fit the screen they open on, a 1366 x 768 laptop's included: content larger than
// the screen's room scrolls instead of pushing the window's buttons off the screen.
#include <QScrollArea>
#include <QSize>
#include <optional>

// The room a window may take: its screen's available geometry (without task bars), or the
// size a test set in its place.
QSize ScreenRoom(const QWidget *window);
void SetScreenRoomForTests(std::optional<QSize> room);

// A scroll area as large as its content when that fits the screen's room less reserve (what
// the window adds around it: buttons, status line, frame, title bar), else as large as the
// room allows, scrolling the rest.
class ScreenFitScrollArea : public QScrollArea {
public:
    ScreenFitScrollArea(QWidget *content, QSize reserve, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize reserve_;
};
