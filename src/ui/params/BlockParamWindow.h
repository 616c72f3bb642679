#pragma once
// The window of a block form (params/BlockForm.h): its layout's controls, read as soon as it
// shows. When the form does not go on after a failed read (its error box has been shown) the
// window closes itself 100 ms later; a form that stays open keeps its set button off. The set button writes the block, the form shows the
// result, and the window closes; the close button closes without writing. A block form's
// window adds its pages, captions and special rules.
#include "params/BlockForm.h"
#include "ui/params/ParamWindow.h"

class QTimer;

class BlockParamWindow : public ParamWindow {
    Q_OBJECT
public:
    BlockParamWindow(std::unique_ptr<BlockForm> form, const QString &objectName, const std::vector<PagePlacement> &pages,
                     QWidget *parent);
    // The window of a block form class (params/BlockForms.h) in the block forms' groups.
    BlockParamWindow(const QString &className, QWidget *parent, FormContext context = FormContext::ForBoundPrinter());

private:
    QTimer *tmrClose_;
};

// Where every block form's fields go: settings, language, position, other and Bluetooth on the
// first tab, the serial port and Ethernet on a second.
std::vector<PagePlacement> BlockFormPages();
