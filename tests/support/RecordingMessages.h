#pragma once
// A Messages service for tests: records every message and answers questions from a script,
// so a test can check which boxes appeared and steer the code through its branches.
#include "core/Messages.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class RecordingMessages : public Messages {
public:
    struct Entry {
        MessageKind kind;
        QString caption;
        QString text;
    };

    void showInfo(const QString &caption, const QString &text) override;
    void showError(const QString &caption, const QString &text) override;
    // Takes the next scripted answer; false (Cancel) when the script is empty.
    bool askOkCancel(const QString &caption, const QString &text) override;
    void showMsgBox(const QString &caption, const QString &text) override;

    // Queues the answer of the next askOkCancel (true = OK).
    void answer(bool ok);

    std::vector<Entry> entries() const;
    // Entries of one kind, in order.
    std::vector<Entry> entries(MessageKind kind) const;
    // Texts of all entries, in order.
    QStringList texts() const;
    QStringList texts(MessageKind kind) const;
    int count(MessageKind kind) const;
    void clear();

private:
    void record(MessageKind kind, const QString &caption, const QString &text);
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::deque<bool> answers_;
};

// Installs a RecordingMessages for its lifetime and restores the previous service.
struct MessagesRecorder {
    MessagesRecorder();
    ~MessagesRecorder();
    MessagesRecorder(const MessagesRecorder &) = delete;
    MessagesRecorder &operator=(const MessagesRecorder &) = delete;

    RecordingMessages *operator->() const { return recording.get(); }
    RecordingMessages &operator*() const { return *recording; }

    std::shared_ptr<RecordingMessages> recording;
    std::shared_ptr<Messages> previous;
};
