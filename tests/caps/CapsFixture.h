#pragma once
// A program folder of its own for each test, with the test's small configuration files, the
// compiled-in capability extensions installed, and the process-wide settings put back.
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CapsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("files")));
        SetAppPath(folder_.path());
        ToolType = QStringLiteral("Label");
        OemCo.clear();
        InstallCapabilityExtensions();
    }

    void TearDown() override
    {
        SetCapabilityOverride({});
        LoadFtnLists(); // forget this test's lists
        SelectedModelSwitches = {};
        ProtocolLists = {};
        AppPath = saved_.appPath;
        AppFilesPath = saved_.appFilesPath;
        AppIconsPath = saved_.appIconsPath;
        ToolType = saved_.toolType;
        OemCo = saved_.oemCo;
        AppKind = saved_.appKind;
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(AppFilesPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeCapabilities(const QByteArray &body) { writeFile(CapFile(), "[ParameterSet]\n" + body); }

    // The same text as UTF-16LE with a byte-order mark.
    static QByteArray utf16(const QString &text)
    {
        QByteArray bytes("\xFF\xFE");
        for (QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    }

private:
    struct Saved {
        QString appPath = AppPath, appFilesPath = AppFilesPath, appIconsPath = AppIconsPath;
        QString toolType = ToolType, oemCo = OemCo;
        int appKind = AppKind;
    };
    Saved saved_;
    QTemporaryDir folder_;
};
