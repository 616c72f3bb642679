// The download windows with the shipped language file, in English and Chinese: every caption
// filled, none cut short, and no label shown without its control. With TREL_SCREENSHOT_DIR set each window is also saved there as
// a picture (run under Xvfb to look at them). One case per window and language, so the test
// shards share them out.
#include "core/Pause.h"
#include "gui/DownloadWindowFixture.h"
#include "paths/TestPaths.h"
#include <QAbstractButton>
#include <QLabel>

namespace {

struct CaptionCase {
    const char *window;
    const char *edition;
    const char *ppl;
    const char *language;
};

const CaptionCase captionCases[] = {
    {"TfrmDLFile", "Label", "", "1033"},   {"TfrmDLFile", "Label_Channel", "tsc", "1033"},
    {"TfrmDLFile_Oak", "Label", "", "1033"}, {"TfrmDLF", "Label", "", "1033"},
    {"TfrmDLUF", "Label", "", "1033"},     {"TfrmDLFile", "Label", "", "2052"},
    {"TfrmDLFile", "Label_Channel", "tsc", "2052"}, {"TfrmDLFile_Oak", "Label", "", "2052"},
    {"TfrmDLF", "Label", "", "2052"},      {"TfrmDLUF", "Label", "", "2052"},
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.window << " " << c.edition << " " << c.language;
}

std::string CaptionCaseName(const ::testing::TestParamInfo<CaptionCase> &info)
{
    return std::string(info.param.window) + (*info.param.ppl ? "_Direct" : "") +
           (std::string(info.param.language) == "2052" ? "_Chinese" : "_English");
}

class DownloadWindowCaptionTest : public DownloadWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(DownloadWindowCaptionTest, EveryCaptionIsFilledAndNothingIsClipped)
{
    const CaptionCase &c = GetParam();
    const QString shipped = TrelSourceDir() + QStringLiteral("/files/UtilityForLabelLanguage.ini");
    QFile::remove(AppFilesPath + QStringLiteral("UtilityForLabelLanguage.ini"));
    ASSERT_TRUE(QFile::copy(shipped, AppFilesPath + QStringLiteral("UtilityForLabelLanguage.ini")));
    LangID = QString::fromLatin1(c.language);
    usePrinter(QStringLiteral("Heron"), QString::fromLatin1(c.edition)); // every control enabled
    printer.setValue("ppl", c.ppl);
    printer.storeFile("bitmaps", "E_logo.GRF", 1, "raster");
    const std::unique_ptr<DownloadWindow> window = openWindow(QString::fromLatin1(c.window));
    window->show();
    Pause(50);
    EXPECT_FALSE(window->windowTitle().isEmpty());
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString name = label->objectName();
        // The progress and space labels are filled by what happens, not by the language file.
        if (!label->isVisible() || name == QLatin1String("lblSpaceInfo") || name == QLatin1String("lblProgress"))
            continue;
        EXPECT_FALSE(label->text().isEmpty()) << name.toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        if (label->buddy()) {
            EXPECT_TRUE(label->buddy()->isVisible()) << label->text().toStdString() << " without its control";
        }
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    if (const QString screenshots = qEnvironmentVariable("TREL_SCREENSHOT_DIR"); !screenshots.isEmpty())
        window->grab().save(QStringLiteral("%1/%2.png").arg(screenshots, QString::fromStdString(CaptionCaseName(
                                                                             {GetParam(), 0}))));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, DownloadWindowCaptionTest, ::testing::ValuesIn(captionCases), CaptionCaseName);

} // namespace
