/*
 * LangFixture gives each test its own temporary program folder with an empty files/ subfolder, and
 * points AppPath there. It resets LangIniFile, LangID, ToolType and OemCo to known values. Saved
 * copies every process-wide setting when the fixture object is built, before SetUp changes
 * anything. TearDown unloads the library, clears the capability override and the reload hook, and
 * restores those copies, so one test's language state does not leak into the next.
 */
#pragma once
// A program folder of its own for each test: files/ with the test's small configuration
// files, and every process-wide setting the language code reads put back afterwards.
#include "core/mdlGlobal.h"
#include "lang/ConstLangV.h"
#include "lang/LangChange.h"
#include "lang/LangLib.h"
#include "lang/LangText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class LangFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("files")));
        SetAppPath(folder_.path());
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID.clear();
        ToolType = QStringLiteral("Label");
        OemCo.clear();
    }

    void TearDown() override
    {
        // The library and the hooks are reset before the paths and ids are put back.
        LangLibUnload();
        SetCapabilityOverride({});
        SetCatalogueReload({});
        ConstLangV = nullptr;
        AppPath = saved_.appPath;
        AppFilesPath = saved_.appFilesPath;
        AppIconsPath = saved_.appIconsPath;
        LangID = saved_.langId;
        LangIniFile = saved_.langIniFile;
        ToolType = saved_.toolType;
        OemCo = saved_.oemCo;
        AppKind = saved_.appKind;
        MsgCaptionInfo = saved_.captionInfo;
        MsgCaptionError = saved_.captionError;
        MsgCaptionWarn = saved_.captionWarn;
    }

    void writeFile(const QString &name, const QString &text)
    {
        // The name is appended directly to AppFilesPath, which SetAppPath points at the files/
        // folder, so it relies on that path ending in a separator.
        QFile file(AppFilesPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    void writeLanguageFile(const QString &text) { writeFile(QStringLiteral("UtilityForLabelLanguage.ini"), text); }

private:
    struct Saved {
        QString appPath = AppPath, appFilesPath = AppFilesPath, appIconsPath = AppIconsPath;
        QString langId = LangID, langIniFile = LangIniFile, toolType = ToolType, oemCo = OemCo;
        int appKind = AppKind;
        QString captionInfo = MsgCaptionInfo, captionError = MsgCaptionError, captionWarn = MsgCaptionWarn;
    };
    // saved_ is declared before folder_ and built when the fixture object is built, so it holds
    // the values from before SetUp.
    Saved saved_;
    // The temporary folder is removed when the fixture is destroyed, after TearDown has pointed
    // the paths away from it.
    QTemporaryDir folder_;
};
