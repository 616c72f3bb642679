// Qt's own texts in the interface language: the message boxes' standard buttons from the
// language file's words, file dialogs from Qt's translation files.
#include "core/Messages.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/WidgetMessages.h"
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks that Qt's standard texts follow the interface language. The first test supplies message
// box words through SetMsgBoxWordsSource and reads the buttons on the box that askOkCancel opens.
// The second installs Qt's translations by language id and compares the "look in" label of a
// non-native file dialog.
TEST(QtTexts, MessageBoxButtonsSpeakTheLanguageFilesWords)
{
    SetMsgBoxWordsSource([] { return MsgBoxWords{QString(), QString::fromUtf8("确定"), QString::fromUtf8("取消")}; });
    WidgetMessages widgets;
    QStringList shown;
    // askOkCancel blocks in the modal box's event loop, so a zero-delay timer runs inside that
    // loop to read the button texts and press Cancel.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown << box->button(QMessageBox::Ok)->text() << box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(widgets.askOkCancel("caption", "question"));
    // The word source is cleared again, so other tests see no custom words.
    SetMsgBoxWordsSource({});
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("确定"), QString::fromUtf8("取消")}));
}

TEST(QtTexts, FileDialogsFollowTheInterfaceLanguage)
{
    const auto lookIn = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        return label ? label->text() : QString();
    };
    // The test expects English to install nothing and return false. For 2052 it expects true only
    // when Qt's translation files are found, and otherwise the test is skipped.
    EXPECT_FALSE(InstallQtTranslations(QStringLiteral("1033")));
    const QString english = lookIn();
    if (!InstallQtTranslations(QStringLiteral("2052")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed here";
    const QString chinese = lookIn();
    EXPECT_FALSE(InstallQtTranslations(QStringLiteral("1033")));
    EXPECT_NE(chinese, english);
    // Switching back must remove the Chinese translation, not leave it stacked on top of English.
    EXPECT_EQ(lookIn(), english) << "back in English, the translation is removed";
}

} // namespace
