/*
 * One print-text dialog backs three windows that differ only in PrintTextWindowKind and object
 * name. It has a text box, an optional code-page choice, and then either width and height fields
 * (label kinds) or CPCL height and row-height drop-downs (receipt). The constructor decides which
 * widgets are built, and request() reads only those whose pointers are set. btnPrintClick passes
 * the request to PrintTextFor and turns the result kind into a message box. Size limits come from
 * LabelSizeLimitsFor, using the kind and the bound base model.
 */
#include "ui/service/FormPrintText.h"

#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "caps/ReceiptModelData.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace {

// Shorthand for LangText with a Latin-1 catalogue key.
QString text(const char *key)
{
    return LangText(QLatin1String(key));
}

// The validator accepts up to three digits, or nothing at all, so signs and letters never get in.
// The range is applied separately by clampOnLeaving.
QLineEdit *sizeField(const char *name, int value, QWidget *parent)
{
    auto *field = new QLineEdit(QString::number(value), parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(3);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
    return field;
}

// Leaving a size field brings its number into the window's range.
void clampOnLeaving(QLineEdit *field, int minimum, int maximum)
{
    // The field itself is the context object, so the connection ends when the field is destroyed.
    QObject::connect(field, &QLineEdit::editingFinished, field,
                     [field, minimum, maximum] { field->setText(ClampSizeField(field->text(), minimum, maximum)); });
}

// An editable drop-down of one of the receipt window's CPCL choices.
QComboBox *cpclChoice(const char *name, const QStringList &items, const QString &current, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // The combo is editable, so a value outside the list can be typed. request() reads
    // currentText, not the index.
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentText(current);
    return combo;
}

// The developer's prompts of the receipt window: the printer object's model word and the
// print type, each shown with the chosen value; Cancel keeps it.
ReceiptDeveloperPrompts developerPrompts(QWidget *parent)
{
    ReceiptDeveloperPrompts prompts;
    // The word is shown as the default text. Cancel returns it unchanged.
    prompts.modelWord = [parent](const QString &word) {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, QStringLiteral("Test"), QStringLiteral("set PrinterModel"),
                                                    QLineEdit::Normal, word, &ok);
        return ok ? typed : word;
    };
    prompts.printType = [parent](int type) {
        bool ok = false;
        // The prompt is bounded by the int values of ZplLarge and CpclReceipt with a step of 1, so
        // a type outside that span cannot be confirmed.
        const int typed = QInputDialog::getInt(parent, QStringLiteral("Test"), QStringLiteral("PrintTextType"), type,
                                               int(ReceiptPrintType::ZplLarge), int(ReceiptPrintType::CpclReceipt), 1, &ok);
        return ok ? typed : type;
    };
    return prompts;
}

} // namespace

PrintTextDialog::PrintTextDialog(PrintTextWindowKind kind, const QString &className, QWidget *parent)
    : QDialog(parent), kind_(kind), limits_(LabelSizeLimitsFor(kind, BoundBaseModelName())),
      txtPrintText_(new QTextEdit(this)), chkLanguage_(new QCheckBox(this)), cmbLanguage_(new QComboBox(this)),
      btnPrint_(new QPushButton(text("FormMain_Label_btnPrintText"), this)),
      btnClose_(new QPushButton(text("Lang00010023"), this))
{
    setObjectName(className);
    setWindowTitle(text("FormMain_Label_btnPrintText"));
    txtPrintText_->setObjectName(QStringLiteral("txtPrintText"));
    txtPrintText_->setAcceptRichText(false);
    txtPrintText_->setPlaceholderText(text("FormPrintText_lblMaxLength"));
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(text("FormPrintTextLabel_lblContent"), this), 0, 0, 1, 3);
    layout->addWidget(txtPrintText_, 1, 0, 1, 3);
    buildLanguageGroup(layout, 2);
    if (kind_ != PrintTextWindowKind::Receipt)
        buildSizeFields(layout, 3);
    else
        buildCpclReceiptChoices(layout, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);
    // Rows 3 and 4 are taken by whichever branch ran above, so the buttons go on row 5.
    layout->addLayout(buttons, 5, 0, 1, 3);
    ApplyLangFont(this);
    connect(btnPrint_, &QPushButton::clicked, this, &PrintTextDialog::btnPrintClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintTextDialog::buildLanguageGroup(QGridLayout *layout, int row)
{
    chkLanguage_->setObjectName(QStringLiteral("chkLanguage"));
    cmbLanguage_->setObjectName(QStringLiteral("cmbLanguage"));
    chkLanguage_->setText(text("FormPrintText_chkLanguage"));
    // Names and codes come from two comma-separated texts paired by position. The loop stops at
    // the shorter list, and each code is stored as the item's int data, so a non-numeric code
    // becomes 0.
    const QStringList names = text("FormPrintText_cmbLanguage_Item").split(QLatin1Char(','));
    const QStringList codes = text("FormPrintText_cmbLanguage_ItemCode").split(QLatin1Char(','));
    for (qsizetype i = 0; i < names.size() && i < codes.size(); ++i)
        cmbLanguage_->addItem(names[i].trimmed(), codes[i].trimmed().toInt());
    // Nothing is selected and the combo stays disabled until the checkbox is ticked, when
    // chkLanguageToggled picks the first item.
    cmbLanguage_->setCurrentIndex(-1);
    cmbLanguage_->setEnabled(false);
    const QString base = BoundBaseModelName();
    // This one capability hides both the checkbox and the combo.
    const bool hidden = HasFtn(QStringLiteral("FTNNo_PrintTextLanguage_NotVisible"), base).holds;
    const bool disabled = InModelListFull(base, ReadCapability(QStringLiteral("Alder_PrintTextLanguageDisable")));
    chkLanguage_->setVisible(!hidden);
    cmbLanguage_->setVisible(!hidden);
    // When this is disabled the checkbox cannot be ticked, so the combo, which follows it, stays
    // disabled as well.
    chkLanguage_->setEnabled(!disabled);
    layout->addWidget(chkLanguage_, row, 0);
    layout->addWidget(cmbLanguage_, row, 1, 1, 2);
    connect(chkLanguage_, &QCheckBox::toggled, this, &PrintTextDialog::chkLanguageToggled);
}

void PrintTextDialog::buildSizeFields(QGridLayout *layout, int row)
{
    txtPrintableWidth_ = sizeField("txtPrintableWidth", limits_.defaultWidthMm, this);
    txtPrintableHeight_ = sizeField("txtPrintableHeight", limits_.defaultHeightMm, this);
    auto *widthHint = new QLabel(QStringLiteral("(10-%1)mm").arg(limits_.maxWidthMm), this);
    auto *heightHint = new QLabel(QStringLiteral("(%1-%2)mm").arg(limits_.minHeightMm).arg(limits_.maxHeightMm), this);
    widthHint->setObjectName(QStringLiteral("lblWidthHint"));
    heightHint->setObjectName(QStringLiteral("lblHeightHint"));
    clampOnLeaving(txtPrintableWidth_, LabelSizeLimits::MinWidthMm, limits_.maxWidthMm);
    clampOnLeaving(txtPrintableHeight_, limits_.minHeightMm, limits_.maxHeightMm);
    const QList<QWidget *> rowWidgets{new QLabel(text("FormPrintTextLabel_lblPrintableWidth"), this),
                                      txtPrintableWidth_, widthHint,
                                      new QLabel(text("FormPrintTextLabel_lblPrintableHeight"), this),
                                      txtPrintableHeight_, heightHint};
    // The capability only hides the block. The fields are still built, and request() still sends
    // their texts.
    const bool hidden = HasFtn(QStringLiteral("FTNNo_PrintableWidth_NotVisible"), BoundBaseModelName()).holds;
    for (int i = 0; i < rowWidgets.size(); ++i) {
        // Six widgets fill two rows of three: index i goes to row + i/3 and column i%3. For
        // example, the height label (i=3) lands at row + 1, column 0.
        layout->addWidget(rowWidgets[i], row + i / 3, i % 3);
        rowWidgets[i]->setVisible(!hidden);
    }
}

void PrintTextDialog::buildCpclReceiptChoices(QGridLayout *layout, int row)
{
    const CpclReceiptOptions options = CpclReceiptOptionsFor(BoundBaseModelName());
    // The drop-downs start at the defaults of a fresh PrintTextRequest. When a choice is not
    // offered, its combo is never built and request() keeps that default.
    const PrintTextRequest defaults;
    if (options.printableHeight) {
        // Only 80 and 160 are listed, but the combo is editable, so the default is shown even if
        // it is not in the list.
        cmbPrintableHeight_ = cpclChoice("cmbPrintableHeight", {QStringLiteral("80"), QStringLiteral("160")},
                                         defaults.receiptHeight, this);
        layout->addWidget(new QLabel(text("FormPrintText_lblPrintableHeight"), this), row, 0);
        layout->addWidget(cmbPrintableHeight_, row, 1);
    }
    if (options.rowHeight) {
        cmbRowHeight_ = cpclChoice("cmbRowHeight", {defaults.receiptRowHeight}, defaults.receiptRowHeight, this);
        layout->addWidget(new QLabel(text("FormPrintText_lblRowHeight"), this), row + 1, 0);
        layout->addWidget(cmbRowHeight_, row + 1, 1);
    }
}

void PrintTextDialog::chkLanguageToggled(bool checked)
{
    cmbLanguage_->setEnabled(checked);
    // The first item is chosen only when nothing is selected yet, so an earlier choice survives
    // unticking and ticking again.
    if (checked && cmbLanguage_->currentIndex() < 0 && cmbLanguage_->count() > 0)
        cmbLanguage_->setCurrentIndex(0);
}

PrintTextRequest PrintTextDialog::request()
{
    PrintTextRequest request;
    request.text = txtPrintText_->toPlainText();
    // A code page is sent only when the box is ticked and an item is selected. Otherwise the
    // request keeps its default.
    if (chkLanguage_->isChecked() && cmbLanguage_->currentIndex() >= 0)
        request.codePage = cmbLanguage_->currentData().toInt();
    if (txtPrintableWidth_)
        request.size = {txtPrintableWidth_->text(), txtPrintableHeight_->text()};
    if (cmbPrintableHeight_)
        request.receiptHeight = cmbPrintableHeight_->currentText();
    if (cmbRowHeight_)
        request.receiptRowHeight = cmbRowHeight_->currentText();
    if (kind_ == PrintTextWindowKind::Receipt)
        request.prompts = developerPrompts(this);
    return request;
}

void PrintTextDialog::btnPrintClick()
{
    // Printing is disabled while PrintTextFor runs, so a second click cannot start another print.
    // It is enabled again before any message appears.
    btnPrint_->setEnabled(false);
    const PrintTextResult result = PrintTextFor(kind_, request());
    btnPrint_->setEnabled(true);
    using Kind = PrintTextResult::Kind;
    // This note does not depend on the result kind and is shown first, so it can come before an
    // error box.
    if (result.paperModeUnread)
        ShowInfo(FillFirstPlaceholder(text("Lang_All_00010011_11"), text("Lang_Word_ProtocolType")));
    switch (result.kind) {
    case Kind::EmptyText:
        ShowError(text("_Err_ImportNull"));
        break;
    case Kind::CreateFailed:
        // Create and open failures add the status code after a colon. Write and read failures show
        // the text alone.
        ShowError(text("_Err_CreatePrinter") + QLatin1Char(':') + QString::number(result.openStatus));
        break;
    case Kind::OpenFailed:
        ShowError(text("_Err_OpenPort") + QLatin1Char(':') + QString::number(result.openStatus));
        break;
    case Kind::WriteFailed:
        ShowError(text("_Err_WriteData"));
        break;
    case Kind::ReadFailed:
        ShowError(text("_Err_ReadData"));
        break;
    // A completed print and a request that sent nothing both end without a message.
    case Kind::Printed:
    case Kind::NothingSent:
        break;
    }
}

// Each concrete window only fixes the kind and the object name; all behaviour is in
// PrintTextDialog.
T_frmPrintTextLabel::T_frmPrintTextLabel(QWidget *parent)
    : PrintTextDialog(PrintTextWindowKind::Label, QStringLiteral("T_frmPrintTextLabel"), parent)
{
}

T_frmPrintTextLabelCpclAlderbt::T_frmPrintTextLabelCpclAlderbt(QWidget *parent)
    : PrintTextDialog(PrintTextWindowKind::CpclLabel, QStringLiteral("T_frmPrintTextLabelCpclAlderbt"), parent)
{
}

T_frmPrintText::T_frmPrintText(QWidget *parent)
    : PrintTextDialog(PrintTextWindowKind::Receipt, QStringLiteral("T_frmPrintText"), parent)
{
}
