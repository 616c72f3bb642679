// The prologue's USB identity check, which the main window's buttons and `trel` share: it
// looks at the attached USB devices only for a printer on the USB port.
#include "caps/UsbIdentity.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "support/RecordingMessages.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A USB bus holding one device that is not the model's, and a per-user folder for the check's
// record; the environment and the bound port put back afterwards.
class FunctionPrologue : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const QString device = folder_.filePath("sys/bus/usb/devices/1-1/");
        ASSERT_TRUE(QDir().mkpath(device));
        for (const auto &[file, id] : {std::pair{"idVendor", "f7e1\n"}, std::pair{"idProduct", "b110\n"}}) {
            QFile out(device + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(id);
        }
        for (const char *name : {"TREL_SYSFS_ROOT", "LOCALAPPDATA"}) {
            saved_.emplace_back(name, qgetenv(name));
            qputenv(name, folder_.path().toUtf8());
        }
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        CurPortDescriptor = savedDescriptor_;
    }

    QTemporaryDir folder_;
    std::vector<std::pair<const char *, QByteArray>> saved_;
    QString savedDescriptor_ = CurPortDescriptor;
};

TEST_F(FunctionPrologue, UsbIdentityIsCheckedForAPrinterOnTheUsbPortOnly)
{
    SelectedModelContext ctx;
    ctx.defName = ctx.basName = QStringLiteral("Holly");
    ctx.lookups.hasFtnMobile = [](const QString &name) { return name == QLatin1String("FTNNo_ReadPrtBasicInfo_0"); };
    const struct {
        const char *descriptor;
        bool goesOn;
    } cases[] = {
        {"NET,127.0.0.1:9100", true}, // no identity to read: as for a model without one
        {"ttyS9,BAUDRATE_9600", true},
        {"LPT1", true},
        {"USB", false}, // the attached device is not a Holly
    };
    for (const auto &c : cases) {
        MessagesRecorder messages;
        CurPortDescriptor = QString::fromLatin1(c.descriptor);
        EXPECT_EQ(RunWindowPrologue(ctx), c.goesOn) << c.descriptor;
        EXPECT_EQ(messages->count(MessageKind::Info), c.goesOn ? 0 : 1) << c.descriptor;
        EXPECT_EQ(QFileInfo::exists(UsbCheckResultFile("Holly")), !c.goesOn)
            << c.descriptor << ": only a USB check leaves its record";
    }
}

} // namespace
