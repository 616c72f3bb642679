#pragma once
// Keyboard focus that follows what the user sees. Qt chains a window's controls in the order
// they were given a parent, and windows built from field descriptions create them in the
// descriptions' order, which is not the order the tabs, groups and rows show them in.
class QWidget;

// Chains the controls of window that Tab stops at in reading order: the window's layout item
// by item (a form layout row by row), a tab widget's bar and then its pages in tab order, a
// widget through its own layout or, when it places its children itself, through them in turn.
void OrderTabStopsByLayout(QWidget *window);
