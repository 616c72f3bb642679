#pragma once
// Common ground of the protocol tests: scripted printer libraries beneath the port layer, a
// bound TSPL printer on a loopback descriptor, strict timing at zero scale (the order on the
// wire never depends on the clock), recorded message boxes and a small language file.
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPrinterLibrary.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The escape prefix spelled out here, independent of the code under test.
inline const QByteArray kPrefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);

inline QString WriteCall(const QByteArray &bytes)
{
    return QStringLiteral("WriteData(%1)").arg(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

inline QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class ProtocolTest : public ::testing::Test {
protected:
    ProtocolTest()
    {
        saved_ = {AppFilesPath, LangIniFile, LangID, NormalMode};
        writeLanguageFile();
        SetTimingMode(TimingMode::Strict);
        SetPauseScale(0.0);
        PortLayerResetForTests();
        CurPortDescriptor = QStringLiteral("NET,127.0.0.1");
        NormalMode = 1;
        Tspl_PrinterCreator(QStringLiteral("Jasper"));
        tspl().calls.clear();
    }

    ~ProtocolTest() override
    {
        PortLayerResetForTests();
        SetTimingMode(TimingMode::Adaptive);
        SetPauseScale(1.0);
        AppFilesPath = saved_.filesPath;
        LangIniFile = saved_.langFile;
        LangID = saved_.langId;
        NormalMode = saved_.normalMode;
    }

    ScriptedPrinterLibrary &tspl() { return *libs_.tspl; }
    ScriptedPrinterLibrary &esc() { return *libs_.esc; }
    RecordingMessages &messages() { return *messages_; }

    // Only the data calls, for sequences whose open/close details belong to the port layer.
    QStringList dataCalls()
    {
        QStringList data;
        for (const QString &call : tspl().calls) {
            if (call.startsWith("WriteData") || call.startsWith("ReadData"))
                data << call;
        }
        return data;
    }

private:
    void writeLanguageFile()
    {
        QFile file(dir_.filePath(QStringLiteral("UtilityForLabelLanguage.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[1033]\n_Err_OpenPort=open failed\n_Err_WriteData=write failed\n_Err_ReadData=read failed\n"
                   "_Err_CheckSum=checksum wrong\n_ParaSet_OK=settings stored\n_MSG_Title_Message=Message\n"
                   "_MSG_Title_Error=Error\n");
        AppFilesPath = dir_.path() + QLatin1Char('/');
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
    }

    struct Saved {
        QString filesPath, langFile, langId;
        int normalMode;
    } saved_;
    QTemporaryDir dir_;
    ScriptedLibraries libs_;
    MessagesRecorder messages_;
};
