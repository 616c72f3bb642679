#pragma once
// The utility object: program folder, developer folder, its own developer log writer and
// small message helpers.
#include "core/DevLog.h"
#include <QString>
#include <memory>

class TGlobalVar {
public:
    // Looks for the developer marker and, when it is there, marks the start in the log.
    TGlobalVar();

    const QString PathSep = QStringLiteral("/");
    const QString LineBreak = QStringLiteral("\r\n");
    const QString BuildStamp = QStringLiteral("20191114_181001");
    bool DevFlag = false;    // the developer marker existed at creation
    QString DevFolder;       // folder of the developer marker, with trailing "/"
    QString DebugBaseFolder; // base of this object's log; names no usable folder without DevFlag
    QString ExePath;         // folder of the executable, with trailing "/"
    QString InfoCaption;     // caption of ShowInfo's box

    // Appends one line to this object's developer log, only when DevFlag is set.
    void WriteLog(const QString &text);
    void ShowInfo(const QString &text) const;
    // The message form; caption from CurrentMsgBoxWords().
    void ShowMsgBox(const QString &text) const;

private:
    DevLog log_;
};

extern std::unique_ptr<TGlobalVar> GlobalVar;
