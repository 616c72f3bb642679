// The service and firmware windows in each interface language: every caption is filled and
// no label or button is narrower than its text. With TREL_SCREENSHOT_DIR set each window is
// also saved there as a picture (run under Xvfb to look at them). One case per window and
// language, so the test shards share them out.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/SharedTexts.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ServedPrinter.h"
#include "support/ShippedModelData.h"
#include "ui/service/FormAdvancedSettings.h"
#include "ui/service/FormCommandTest.h"
#include "ui/service/FormEnthernet.h"
#include "ui/service/FormIPMessage.h"
#include "ui/service/FormPrintText.h"
#include "ui/service/FormPrinterInformation.h"
#include "ui/service/FormPrinterStatus.h"
#include "ui/service/FormRfidSet.h"
#include "ui/service/FormScanTest.h"
#include "ui/transfer/FormBatchUpdate.h"
#include "ui/transfer/FormFirmware.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using WindowMaker = std::function<std::unique_ptr<QDialog>()>;

// Returns a factory rather than a window. Each case then builds its window only after its printer
// is being served and its language is loaded.
template <typename Window> WindowMaker make()
{
    return [] { return std::make_unique<Window>(); };
}

struct LookCase {
    const char *window;
    // The window field is the name used in case names and screenshot files.
    const char *model; // the bound printer, chosen so that the window shows most of its rows
    WindowMaker maker;
};

// Fifteen windows. With the two languages each, this gives thirty cases.
const LookCase lookCases[] = {
    {"console", "Heron", make<T_frmCommandTest>()},
    {"information", "Oak100", make<T_frmPrinterInformation>()},
    {"status", "Oak100", make<T_frmPrinterStatus>()},
    {"scan-test", "Beech-S", make<T_frmScanTest>()},
    {"text-label", "Pine", make<T_frmPrintTextLabel>()},
    {"text-cpcl-label", "Acacia", make<T_frmPrintTextLabelCpclAlderbt>()},
    {"text-receipt", "Jacaranda", make<T_frmPrintText>()},
    {"advanced", "Osprey", make<TfrmAdvancedSettings>()},
    {"ethernet", "Osprey", make<TFormNet>()},
    {"discovery", "Oak100", make<TForm13>()},
    {"rfid", "Oak100R", make<TfrmRfidSet>()},
    {"firmware-method", "Heron", make<TfrmDownFirmwareSelType>()},
    {"firmware-packet", "Hazel", make<TfrmDFU_Hazel>()},
    {"firmware-package", "Oak100", make<TfrmGDL>()},
    {"firmware-batch", "Oak100", make<TForm11>()},
};

struct LookParam {
    const LookCase *look;
    const char *language;
};

// Pairs each window with each of the two language IDs. The pointers refer to the static lookCases
// array, so they stay valid for the whole run.
std::vector<LookParam> lookParams()
{
    std::vector<LookParam> params;
    for (const LookCase &look : lookCases)
        for (const char *language : {"1033", "2052"})
            params.push_back({&look, language});
    return params;
}

// Test names may hold only letters, digits and underscores, so hyphens are replaced. For example,
// "scan-test" with "2052" becomes "scan_test_2052".
std::string LookName(const ::testing::TestParamInfo<LookParam> &info)
{
    std::string name = std::string(info.param.look->window) + '_' + info.param.language;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class ServiceLookTest : public ::testing::TestWithParam<LookParam> {
protected:
    // Loads the catalogue and shared texts for the case's language before the window is built, so
    // every caption is taken in that language.
    void SetUp() override
    {
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QString::fromLatin1(GetParam().language);
        LoadCatalogue();
        LoadSharedTexts();
    }
    // Restores the language settings and loads the texts again, so later tests see the previous
    // language rather than this case's.
    void TearDown() override
    {
        LangIniFile = savedLangFile;
        LangID = savedLangId;
        LoadCatalogue();
        LoadSharedTexts();
    }

    QString savedLangFile = LangIniFile, savedLangId = LangID;
    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    ServedPrinter printer;
};

TEST_P(ServiceLookTest, EveryCaptionIsFilledAndNothingIsClipped)
{
    const LookCase &look = *GetParam().look;
    // The window reads its printer while it is built and shown, so the model must be served first.
    ASSERT_TRUE(printer.serve(QString::fromLatin1(look.model)));
    const std::unique_ptr<QDialog> window = look.maker();
    window->show();
    // Waits 100 ms after show before measuring, so sizes are taken after the window has laid
    // itself out.
    Pause(100);
    EXPECT_FALSE(window->windowTitle().isEmpty());
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Word-wrapped labels are skipped: they may be narrower than their one-line size hint
        // without cutting any text.
        if (!label->isVisible() || label->wordWrap())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString() << " "
                                                              << label->text().toStdString();
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        // A visible button needs a caption or an icon; one with neither fails.
        EXPECT_FALSE(button->text().isEmpty() && button->icon().isNull()) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString() << " "
                                                                << button->text().toStdString();
    }
    // An empty field's hint is its caption: it must show whole (the frame and text margins
    // take about 8 pixels).
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // Only empty fields with a placeholder are checked, since only then is the placeholder
        // shown.
        if (edit->isVisible() && edit->text().isEmpty() && !edit->placeholderText().isEmpty()) {
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 8)
                << edit->objectName().toStdString();
        }
    }
    for (QTreeWidget *list : window->findChildren<QTreeWidget *>()) {
        if (list->isVisible()) {
            // A visible horizontal scroll bar means the columns are wider than the list.
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << list->objectName().toStdString();
        }
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (box->isVisible()) {
            EXPECT_FALSE(box->title().isEmpty()) << box->objectName().toStdString();
        }
    }
    // Each picture is saved as window-language.png, for example "status-1033.png".
    if (const QString folder = qEnvironmentVariable("TREL_SCREENSHOT_DIR"); !folder.isEmpty())
        window->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(look.window),
                                                                QLatin1String(GetParam().language)));
    // Closes the dialog before it is destroyed.
    window->reject();
}

INSTANTIATE_TEST_SUITE_P(Windows, ServiceLookTest, ::testing::ValuesIn(lookParams()), LookName);

} // namespace
