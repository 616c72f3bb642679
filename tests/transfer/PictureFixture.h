#pragma once
// A program folder of its own (CBT.bmp is written there), the three picture messages in the
// language file and a recorder for the message boxes.
#include "lang/LangFixture.h"
#include "support/RecordingMessages.h"
#include <QImage>

class PictureFixture : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        LangID = QStringLiteral("1033");
        writeLanguageFile(QStringLiteral("[1033]\n_Err_FileNotExist=NoFile\n_E_IC=NotConverted\n_E_ITW=TooWide\n"));
    }

    QString path(const QString &name) const { return AppPath + name; }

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
