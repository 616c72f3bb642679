// End to end: `trel image convert` and `trel image wire` on pictures made here, comparing the
// files they write byte for byte.
#include "support/TrelProcess.h"
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TrelImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // 10 x 3: alternating pixels, a black row, a white row.
        QImage logo(10, 3, QImage::Format_RGB32);
        logo.fill(Qt::white);
        for (int x = 0; x < 10; ++x) {
            // Row 1 is all black, only the even columns of row 0 are black, and row 2 stays white.
            logo.setPixel(x, 1, qRgb(0, 0, 0));
            if (x % 2 == 0)
                logo.setPixel(x, 0, qRgb(0, 0, 0));
        }
        ASSERT_TRUE(logo.save(path("logo.png")));
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    QByteArray output(const QString &name) const
    {
        QFile file(path(name));
        // A missing output reads as "(missing)", so it can never equal an expected form.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir folder;
};

// What `trel image convert` writes for the logo: bottom row first, rows of 4 bytes, set bit white.
const QByteArray LogoBmp = QByteArray::fromHex("424D4A000000000000003E000000280000000A000000030000000100010000000000"
                                               "0C0000000000000000000000000000000000000000000000FFFFFF00"
                                               "FFC0000000000000 55400000");

TEST_F(TrelImage, ConvertWritesTheOneBitBmp)
{
    const CliRun run = RunTrel({"image", "convert", path("logo.png"), "-o", path("logo.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared as spaced hex so that a failure shows which bytes differ.
    EXPECT_EQ(output("logo.bmp").toHex(' '), LogoBmp.toHex(' '));
}

struct WireCase {
    QStringList args;
    QByteArray expected;
};

// Each WireCase runs against the logo made in SetUp.
class TrelImageWire : public TrelImage, public ::testing::WithParamInterface<WireCase> {};

TEST_P(TrelImageWire, WritesTheFormByteExact)
{
    const WireCase &c = GetParam();
    const CliRun run = RunTrel(QStringList{"image", "wire", path("logo.png"), "-o", path("out.bin")} + c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString() << run.err.toStdString();
    EXPECT_EQ(output("out.bin").toHex(' '), c.expected.toHex(' ')) << c.args.join(' ').toStdString();
}

// The dpl forms wrap the same BMP that convert writes. The control codes set the bytes before and
// after the name.
INSTANTIATE_TEST_SUITE_P(
    Forms, TrelImageWire,
    ::testing::Values(
        WireCase{{"--form", "zpl"}, "~DGE:logo.GRF,6,2,AA80FFC00000"},
        WireCase{{"--form", "tspl", "--name", "LOGO.BMP"},
                 "DOWNLOAD E,\"LOGO.BMP\",68," +
                     QByteArray::fromHex("424D44000000000000003E000000280000000A0000000300000001000100"
                                         "00000000060000000000000000000000000000000000000000000000FFFFFF00"
                                         "557F003FFFFF")},
        WireCase{{"--form", "dpl", "--control-codes", "alternate-2"}, QByteArray("^D~IEBlogo|") + LogoBmp},
        WireCase{{"--form", "dpl"},
                 QByteArray("\x01"
                            "D\x02"
                            "IEBlogo\r") +
                     LogoBmp},
        WireCase{{"--form", "general"}, QByteArray::fromHex("02000100AA80FFC00000") + QByteArray(10, '\0')},
        // 15 x 4 (4.5 rounds to even)
        WireCase{{"--form", "general", "--scale", "1.5"},
                 QByteArray::fromHex("02000100 DB6C DB6C FFFE 0000") + QByteArray(8, '\0')}));

TEST_F(TrelImage, RefusesWhatCannotBeSentAndWritesNothing)
{
    // 865 columns is refused at the default dpi but accepted with --dpi 300, as the first two
    // cases show.
    QImage wide(865, 2, QImage::Format_RGB32);
    wide.fill(Qt::black);
    ASSERT_TRUE(wide.save(path("wide.png")));
    QFile corrupt(path("corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture at all");
    corrupt.close();

    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {{"wire", path("wide.png"), "--form", "zpl"}, 1, "trel image wire: The picture is wider than the printer can print.\n"},
        {{"wire", path("wide.png"), "--form", "zpl", "--dpi", "300"}, 0, ""},
        {{"wire", path("corrupt.png"), "--form", "tspl"}, 1, "trel image wire: The picture could not be read or converted: "},
        {{"convert", path("corrupt.png")}, 1, "trel image convert: The picture could not be read or converted: "},
        {{"wire", path("gone.png"), "--form", "zpl"}, 64, "gone.png"},
        {{"wire", path("logo.png"), "--form", "pcl"}, 64, "pcl"},
    };
    for (const Case &c : cases) {
        // Removed before each case so that the existence check sees only this run's output.
        QFile::remove(path("out.bin"));
        const CliRun run = RunTrel(QStringList{"image"} + c.args + QStringList{"-o", path("out.bin")});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // The output exists exactly when the run succeeded; a failure writes nothing.
        EXPECT_EQ(QFile::exists(path("out.bin")), c.exitCode == 0) << c.args.join(' ').toStdString();
    }

    // The folder "no" does not exist, so only the final write fails.
    const CliRun unwritable = RunTrel({"image", "wire", path("logo.png"), "--form", "zpl", "-o", path("no/out.bin")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.startsWith("trel image wire: cannot write " + path("no/out.bin") + ": "))
        << unwritable.err.toStdString();
    EXPECT_EQ(Lines(unwritable.err).size(), 1);
}

} // namespace
