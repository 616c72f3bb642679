/*
 * Stands in for the message boxes: every call is stored under one mutex. askOkCancel takes its
 * answer from a queue filled by answer(), and answers false when that queue is empty.
 * MessagesRecorder installs a recorder for its own lifetime, then restores the one before it.
 */
#include "support/RecordingMessages.h"

void RecordingMessages::record(MessageKind kind, const QString &caption, const QString &text)
{
    std::lock_guard lock(mutex_);
    entries_.push_back({kind, caption, text});
}

void RecordingMessages::showInfo(const QString &caption, const QString &text)
{
    record(MessageKind::Info, caption, text);
}

void RecordingMessages::showError(const QString &caption, const QString &text)
{
    record(MessageKind::Error, caption, text);
}

bool RecordingMessages::askOkCancel(const QString &caption, const QString &text)
{
    record(MessageKind::Question, caption, text);
    // record has already released its lock, so the lock is taken again here to pop the queued
    // answer.
    std::lock_guard lock(mutex_);
    if (answers_.empty())
        return false;
    const bool ok = answers_.front();
    answers_.pop_front();
    return ok;
}

void RecordingMessages::showMsgBox(const QString &caption, const QString &text)
{
    record(MessageKind::MsgBox, caption, text);
}

void RecordingMessages::answer(bool ok)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(ok);
}

std::vector<RecordingMessages::Entry> RecordingMessages::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<RecordingMessages::Entry> RecordingMessages::entries(MessageKind kind) const
{
    std::vector<Entry> matching;
    // Filters a copy taken under the lock, so the lock is not held while filtering.
    for (const Entry &entry : entries())
        if (entry.kind == kind)
            matching.push_back(entry);
    return matching;
}

QStringList RecordingMessages::texts() const
{
    QStringList texts;
    for (const Entry &entry : entries())
        texts << entry.text;
    return texts;
}

int RecordingMessages::count(MessageKind kind) const
{
    return static_cast<int>(entries(kind).size());
}

void RecordingMessages::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    // Queued answers are dropped too, so later questions get false until new answers are given.
    answers_.clear();
}

MessagesRecorder::MessagesRecorder()
    : recording(std::make_shared<RecordingMessages>()), previous(Messages::install(recording))
{
}

MessagesRecorder::~MessagesRecorder()
{
    // Restores whatever install returned when the recorder was made.
    Messages::install(previous);
}

QStringList RecordingMessages::texts(MessageKind kind) const
{
    QStringList result;
    for (const Entry &entry : entries(kind))
        result << entry.text;
    return result;
}
