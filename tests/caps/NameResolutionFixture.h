#pragma once
// CapsFixture plus what name resolution touches: a developer folder of the test's own (so a
// marker on the machine never counts), the language file, the command library's transforms
// and the current function object, all put back afterwards.
#include "CapsFixture.h"
#include "caps/FunctionObjects.h"
#include "caps/PrinterMap.h"
#include "lang/Catalogue.h"

class NameResolutionFixture : public CapsFixture {
protected:
    void SetUp() override
    {
        CapsFixture::SetUp();
        ASSERT_TRUE(devFolder_.isValid());
        qputenv("TREL_DEV_FOLDER", devFolder_.path().toUtf8());
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
    }

    void TearDown() override
    {
        if (savedDevFolder_.isNull())
            qunsetenv("TREL_DEV_FOLDER");
        else
            qputenv("TREL_DEV_FOLDER", savedDevFolder_);
        SetCommandLibraryTransforms({});
        FreeFunctionObjects();
        LangIniFile = savedLangIniFile_;
        LangID = savedLangId_;
        CapsFixture::TearDown();
    }

    void writeLanguage(const QString &body1033)
    {
        writeFile(QStringLiteral("UtilityForLabelLanguage.ini"), (QStringLiteral("[1033]\n") + body1033).toUtf8());
    }

    void createDiagnosticMarker()
    {
        QFile marker(DevRealMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir devFolder_;
    QByteArray savedDevFolder_ = qgetenv("TREL_DEV_FOLDER");
    QString savedLangIniFile_ = LangIniFile, savedLangId_ = LangID;
};
