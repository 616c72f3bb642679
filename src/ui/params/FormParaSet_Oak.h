#pragma once
// The Oak parameter window: the Oak form's fields in tabs, read once it shows (a status line
// per value), written by the set button; Heron adds saving and loading a settings file.
#include "params/FormParaSet_Oak.h"
#include "ui/params/ParamWindow.h"

class QTimer;

class T_frmParaSet_Oak : public ParamWindow {
    Q_OBJECT
public:
    explicit T_frmParaSet_Oak(QWidget *parent = nullptr, FormContext context = FormContext::ForBoundPrinter());

    OakForm &oak() { return static_cast<OakForm &>(form()); }

private:
    void readPrinter();
    void saveClicked();
    void loadClicked();
    QString chosenFileRefusal(const QString &path) const;

    QTimer *tmrStartRead_;
    QTimer *tmrFront_;
    QTimer *tmrStatusClear_;
};
