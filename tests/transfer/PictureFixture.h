#pragma once
// A program folder of its own (CBT.bmp is written there), the three picture messages in the
// language file and a recorder for the message boxes.
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("files")));
        SetAppPath(folder_.path());
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
        QFile language(AppFilesPath + LangIniFile);
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write("[1033]\n_Err_FileNotExist=NoFile\n_E_IC=NotConverted\n_E_ITW=TooWide\n");
    }

    void TearDown() override
    {
        AppPath = saved_.appPath;
        AppFilesPath = saved_.appFilesPath;
        AppIconsPath = saved_.appIconsPath;
        LangID = saved_.langId;
        LangIniFile = saved_.langIniFile;
    }

    QString path(const QString &name) const { return folder_.filePath(name); }

    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QString savePicture(const QString &name, const QImage &picture, const char *format = nullptr) const
    {
        EXPECT_TRUE(picture.save(path(name), format)) << name.toStdString();
        return path(name);
    }

    MessagesRecorder messages;

private:
    struct Saved {
        QString appPath = AppPath, appFilesPath = AppFilesPath, appIconsPath = AppIconsPath;
        QString langId = LangID, langIniFile = LangIniFile;
    };
    Saved saved_;
    QTemporaryDir folder_;
};

// A bitmap drawn as text rows: '#' black, anything else white.
inline QImage PictureFromRows(const QStringList &rows, QImage::Format format = QImage::Format_ARGB32)
{
    QImage picture(int(rows.value(0).size()), int(rows.size()), format);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, rows[y][x] == u'#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return picture;
}

// A converted bitmap as text rows ('#' black, '.' white).
inline QStringList RowsOf(const QImage &bitmap)
{
    QStringList rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        QString row;
        for (int x = 0; x < bitmap.width(); ++x)
            row += qGray(bitmap.pixel(x, y)) < 128 ? u'#' : u'.';
        rows << row;
    }
    return rows;
}
