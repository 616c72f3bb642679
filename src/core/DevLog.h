#pragma once
// The developer log writer. The program has two writers (the process-wide WriteLog and
// GlobalVar's); each is one DevLog with its own lock and its own base folder, and both
// write the same file names and line format.
#include <QDateTime>
#include <QString>
#include <mutex>

class DevLog {
public:
    // Appends "yyyy-MM-dd hh:mm:ss.zzz:" + text + "\r\n" to
    // baseFolder + "Log/DebugLog/logfile<yyyyMMdd>.log", creating the folders and the file.
    // A failed write is reported once per writer through Messages and otherwise ignored:
    // a broken log must never stop the program. Returns whether the line was written.
    bool append(const QString &baseFolder, const QString &text);

    static QString logFolder(const QString &baseFolder);
    static QString logFileName(const QDate &day);
    static QByteArray logLine(const QDateTime &when, const QString &text);

private:
    bool write(const QString &path, const QByteArray &line);
    std::mutex mutex_;
    bool failureReported_ = false;
};

// "运行时间:" followed by the time as "yyyy-MM-dd hh:mm:ss-zzz": the second of the two
// lines that mark a start in the log.
QString RunTimeLogText(const QDateTime &when);
