/*
 * Keeps the installed message service and the caption-word source behind one mutex.
 * ConsoleMessages, the first service, prints each call to stderr as one line.
 */
#include "core/Messages.h"
#include <cstdio>
#include <mutex>

namespace {

std::mutex &serviceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Messages> &service()
{
    static std::shared_ptr<Messages> installed = std::make_shared<ConsoleMessages>();
    return installed;
}

std::function<MsgBoxWords()> &wordsSource()
{
    static std::function<MsgBoxWords()> source;
    return source;
}

// A caption the language gave no text for is left out rather than printed as ": ".
void printLine(const QString &caption, const QString &text)
{
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

} // namespace

Messages &Messages::current()
{
    std::lock_guard lock(serviceMutex());
    return *service();
}

std::shared_ptr<Messages> Messages::install(std::shared_ptr<Messages> replacement)
{
    std::lock_guard lock(serviceMutex());
    // A null replacement reinstalls a console service, so current() never dereferences null.
    if (!replacement)
        replacement = std::make_shared<ConsoleMessages>();
    // After the swap, replacement holds the previous service, which is what the caller gets back.
    std::swap(service(), replacement);
    return replacement;
}

void ConsoleMessages::showInfo(const QString &caption, const QString &text)
{
    printLine(caption, text);
}

void ConsoleMessages::showError(const QString &caption, const QString &text)
{
    printLine(caption, text);
}

bool ConsoleMessages::askOkCancel(const QString &caption, const QString &text)
{
    // The fixed answer is printed after the text and then returned: with answerOk_ false, the text
    // "Delete?" prints as "Delete? [Cancel]".
    printLine(caption, text + (answerOk_ ? QStringLiteral(" [OK]") : QStringLiteral(" [Cancel]")));
    return answerOk_;
}

void ConsoleMessages::showMsgBox(const QString &caption, const QString &text)
{
    printLine(caption, text);
}

void SetMsgBoxWordsSource(std::function<MsgBoxWords()> source)
{
    std::lock_guard lock(serviceMutex());
    wordsSource() = std::move(source);
}

MsgBoxWords CurrentMsgBoxWords()
{
    // The source is copied under the lock and called outside it. A source that itself calls
    // SetMsgBoxWordsSource or CurrentMsgBoxWords therefore does not block on this non-recursive
    // mutex.
    std::function<MsgBoxWords()> source;
    {
        std::lock_guard lock(serviceMutex());
        source = wordsSource();
    }
    return source ? source() : MsgBoxWords{};
}
