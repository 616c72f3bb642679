#pragma once
// The Cedar parameter window: the Cedar form's block fields in groups, read as soon as it
// shows; it stays open on a failed read and shows the zero block.
#include "params/FormParaSet_Cedar.h"
#include "ui/params/BlockParamWindow.h"

class T_frmParaSet_Cedar : public BlockParamWindow {
    Q_OBJECT
public:
    explicit T_frmParaSet_Cedar(QWidget *parent = nullptr, FormContext context = FormContext::ForBoundPrinter());
};
