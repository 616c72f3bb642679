// The interface font on a form and its controls.
#include "lang/LangFixture.h"
#include "lang/SharedTexts.h"
#include "ui/common/LangFont.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace {

// Checks that ApplyLangFont gives a form and some of its controls the language file's face and
// size, while other controls keep their own font and any bold style survives. The fixture builds a
// form with a bold label, a button, a frame holding a spin box, and a text editor with its own
// font. Each test writes a language file, loads it with LoadSharedTexts, applies the font and then
// compares the controls' fonts.
class LangFontTest : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        // Matches the [1033] section header that each test writes into the language file.
        LangID = QStringLiteral("1033");
        label_ = new QLabel(QStringLiteral("A rather long caption"), &form_);
        // The label is made bold before anything is applied, so the test can check that only face
        // and size change and the style stays.
        QFont bold = label_->font();
        bold.setBold(true);
        label_->setFont(bold);
        button_ = new QPushButton(QStringLiteral("OK"), &form_);
        panel_ = new QFrame(&form_);
        memo_ = new QPlainTextEdit(&form_);
        // The editor and the spin box get fonts of their own, so the test can show these are left
        // untouched. The spin box sits inside the frame, so it is left alone even though its
        // parent's font changes.
        memo_->setFont(QFont(QStringLiteral("Memo Mono"), 7));
        spin_ = new QSpinBox(panel_);
        spin_->setFont(QFont(QStringLiteral("Spin Mono"), 6));
    }

    QWidget form_;
    QLabel *label_ = nullptr;
    QPushButton *button_ = nullptr;
    QFrame *panel_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QSpinBox *spin_ = nullptr;
};

TEST_F(LangFontTest, ListedControlsTakeFaceAndSizeAndKeepTheirStyle)
{
    writeLanguageFile(QStringLiteral("[1033]\n_FontName=Trel Test Sans\n_FontSize=13\n_FontCharset=0\n"));
    LoadSharedTexts();
    ApplyLangFont(&form_);

    // The form, label, button and frame must all carry the file's face and size 13, and the class
    // name in the failure message shows which one did not.
    for (QWidget *widget :
         {&form_, static_cast<QWidget *>(label_), static_cast<QWidget *>(button_), static_cast<QWidget *>(panel_)}) {
        EXPECT_EQ(widget->font().family(), QStringLiteral("Trel Test Sans")) << widget->metaObject()->className();
        EXPECT_EQ(widget->font().pointSize(), 13) << widget->metaObject()->className();
    }
    EXPECT_TRUE(label_->font().bold());
    // The label is expected to be resized to its new size hint, so the long caption still fits in
    // the larger font.
    EXPECT_EQ(label_->size(), label_->sizeHint());
    EXPECT_EQ(memo_->font().family(), QStringLiteral("Memo Mono"));
    EXPECT_EQ(spin_->font().pointSize(), 6);
}

TEST_F(LangFontTest, MissingOrInvalidValuesKeepTheControlsOwn)
{
    // The button's font is recorded before any language font is applied, to compare against later.
    const int sizeBefore = button_->font().pointSize();
    const QString familyBefore = button_->font().family();
    // "big" is not a number, so the face is taken and the size stays as it was.
    writeLanguageFile(QStringLiteral("[1033]\n_FontName=Trel Test Sans\n_FontSize=big\n"));
    LoadSharedTexts();
    ApplyLangFont(&form_);
    EXPECT_EQ(button_->font().family(), QStringLiteral("Trel Test Sans"));
    EXPECT_EQ(button_->font().pointSize(), sizeBefore);

    // A negative size with no face changes nothing, so a fresh button keeps the default family and
    // size. This relies on a fresh button starting with the same font the fixture's button had.
    writeLanguageFile(QStringLiteral("[1033]\n_FontSize=-3\n"));
    LoadSharedTexts();
    QPushButton fresh;
    ApplyLangFont(&fresh);
    EXPECT_EQ(fresh.font().pointSize(), sizeBefore);
    EXPECT_EQ(fresh.font().family(), familyBefore);
    // A null form is expected to be passed over without failing.
    ApplyLangFont(nullptr);
}

} // namespace
