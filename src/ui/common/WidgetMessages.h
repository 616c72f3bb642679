#pragma once
// The message boxes of the GUI program. The only place that uses QMessageBox.
#include "core/Messages.h"

class WidgetMessages : public Messages {
public:
    void showInfo(const QString &caption, const QString &text) override;
    void showError(const QString &caption, const QString &text) override;
    // Question icon, Cancel as the default button, on top of every window.
    bool askOkCancel(const QString &caption, const QString &text) override;
    // TfrmFormMsgBox with the button words of CurrentMsgBoxWords().
    void showMsgBox(const QString &caption, const QString &text) override;
};
