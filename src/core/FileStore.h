#pragma once
// Reading and replacing the files the user keeps (the printer list, the settings files). A
// replacement reaches the disk whole or not at all, and two processes that change the same
// file (two windows, the window and a script) take turns through a lock file beside it, so
// neither loses what the other wrote.
#include <QByteArray>
#include <QLockFile>
#include <QString>

enum class ReadOutcome { Read, Missing, Failed };

struct FileBytes {
    ReadOutcome outcome = ReadOutcome::Missing;
    QByteArray bytes; // empty unless outcome is Read
};

// The whole file. Failed (not Missing) when it exists and cannot be read, so no caller takes
// a file it could not read for an empty one and writes over it.
FileBytes ReadStoredFile(const QString &path);

// Writes bytes as the whole of path. The bytes go to a temporary file beside it that takes the
// file's place only once every byte has been written; false when any write fails (a full disk,
// a read-only or missing folder), and the old file is then unchanged; error, when given, then
// says why.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// WriteWholeFile, making the file's folder first when it is missing.
bool ReplaceFile(const QString &path, const QByteArray &bytes);

// Held across one read-modify-write of path: the lock file path + ".lock" (its folder is
// made when missing). A holder in another process is waited for; a lock left by a process
// that died is taken over.
class FileUpdateLock {
public:
    explicit FileUpdateLock(const QString &path);
    FileUpdateLock(const FileUpdateLock &) = delete;
    FileUpdateLock &operator=(const FileUpdateLock &) = delete;
    // False when the lock could not be had (folder not writable, or held too long).
    bool isLocked() const { return lock_.isLocked(); }

private:
    QLockFile lock_;
};
