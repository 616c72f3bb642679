/*
 * Implements the Messages interface with modal Qt boxes. Every call goes through onGuiThread, so
 * worker threads may report too. runBox shows a standard box with the interface's button words,
 * while showMsgBox uses the program's own form.
 */
#include "ui/common/WidgetMessages.h"
#include "ui/common/FormMsgBox.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

// Widgets live on the GUI thread; a worker that reports something waits there for the answer.
template <typename Show> auto onGuiThread(Show show)
{
    QCoreApplication *app = QCoreApplication::instance();
    // With no application object, or when already on its thread, the box runs directly.
    if (!app || QThread::currentThread() == app->thread())
        return show();
    decltype(show()) result{};
    // Blocks the calling worker until the GUI thread has run the box, which keeps the by-reference
    // capture of show and result valid. result starts default-initialised.
    QMetaObject::invokeMethod(
        app, [&] { result = show(); }, Qt::BlockingQueuedConnection);
    return result;
}

int runBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton, bool onTop)
{
    return onGuiThread([&] {
        QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
        box.setDefaultButton(defaultButton);
        // The buttons speak the interface language even where Qt has no translation of its own.
        const MsgBoxWords words = CurrentMsgBoxWords();
        // Only Ok and Cancel are renamed. box.button gives null for a button the box lacks, and an
        // empty word keeps Qt's own text.
        for (const auto &[button, word] : {std::pair{QMessageBox::Ok, words.ok}, std::pair{QMessageBox::Cancel, words.cancel}}) {
            if (QAbstractButton *shown = box.button(button); shown && !word.isEmpty())
                shown->setText(word);
        }
        if (onTop)
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        return box.exec();
    });
}

} // namespace

void WidgetMessages::showInfo(const QString &caption, const QString &text)
{
    runBox(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok, false);
}

void WidgetMessages::showError(const QString &caption, const QString &text)
{
    runBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok, false);
}

bool WidgetMessages::askOkCancel(const QString &caption, const QString &text)
{
    // Escape and the close button give Cancel, so any answer but Ok counts as no.
    return runBox(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                  true) == QMessageBox::Ok;
}

void WidgetMessages::showMsgBox(const QString &caption, const QString &text)
{
    onGuiThread([&] {
        const MsgBoxWords words = CurrentMsgBoxWords();
        TfrmFormMsgBox form(caption, text, words.ok, words.cancel, QApplication::activeWindow());
        return form.exec();
    });
}
