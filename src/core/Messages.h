#pragma once
// Every message box of the program goes through this service, so the wire logic never
// touches widgets and tests can script the answers.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

enum class MessageKind { Info, Error, Warn, Question, MsgBox };

class Messages {
public:
    virtual ~Messages() = default;
    virtual void showInfo(const QString &caption, const QString &text) = 0;
    virtual void showError(const QString &caption, const QString &text) = 0;
    // OK/Cancel question; true only for OK.
    virtual bool askOkCancel(const QString &caption, const QString &text) = 0;
    // The small read-only memo form with OK and Cancel, both of which just close it.
    virtual void showMsgBox(const QString &caption, const QString &text) = 0;
    // The box of a port that did not open: its text and the port layer's status, for a
    // service that words the failure itself (the command line names the reason).
    virtual void showOpenFailure(const QString &caption, const QString &text, int32_t status)
    {
        (void)status;
        showError(caption, text);
    }

    // The service in force; never null (a console implementation until one is installed).
    static Messages &current();
    // Installs a service and returns the previous one (tests restore it).
    static std::shared_ptr<Messages> install(std::shared_ptr<Messages> service);
};

// Writes to stderr; questions are answered by a fixed choice (the CLI's --yes).
class ConsoleMessages : public Messages {
public:
    explicit ConsoleMessages(bool answerOk = false) : answerOk_(answerOk) {}
    void showInfo(const QString &caption, const QString &text) override;
    void showError(const QString &caption, const QString &text) override;
    bool askOkCancel(const QString &caption, const QString &text) override;
    void showMsgBox(const QString &caption, const QString &text) override;

private:
    bool answerOk_;
};

// Caption and button words of the message form (ShowMsgBox). They are language texts, so the
// language layer installs their source; without one they are empty.
struct MsgBoxWords {
    QString title;
    QString ok;
    QString cancel;
};
void SetMsgBoxWordsSource(std::function<MsgBoxWords()> source);
MsgBoxWords CurrentMsgBoxWords();
