/*
 * Lays out a ParamForm's fields as Qt controls and keeps the two in step. build() creates tabs,
 * group boxes and an arranged rows page from the placements a window passes. It adds one control
 * set per field, then the button row and the status line. The form reports changes through an
 * observer that calls showField and setStatus. User input flows back through readControls into
 * setFromWindow. readForm and setClicked wrap the form's read and write with button state, status
 * text and error boxes.
 */
#include "ui/params/ParamWindow.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/SettingsFile.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/TabOrder.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace {

// What the window adds around its tabs: the button row, the status line, margins, frame and
// title bar.
constexpr QSize kAroundTabs(40, 150);


// The label of a control: "cmbDensity" and "txtTearOff" are labelled "lblDensity" and
// "lblTearOff"; other controls get "lbl" before their name.
QString LabelName(const QString &objectName)
{
    for (const char *prefix : {"cmb", "txt"}) {
        if (objectName.startsWith(QLatin1String(prefix)))
            return QStringLiteral("lbl") + objectName.mid(3);
    }
    return QStringLiteral("lbl") + objectName;
}

} // namespace

ParamWindow::ParamWindow(std::unique_ptr<ParamForm> form, const QString &objectName, QWidget *parent)
    : QDialog(parent), form_(std::move(form))
{
    setObjectName(objectName);
    // The form calls back with a field name to redraw that field's controls, or with a status
    // text. showField ignores names that have no controls yet, and setStatus ignores a missing
    // status bar.
    form_->setObserver({[this](const QString &name) { showField(name); }, [this](const QString &text) { setStatus(text); }});
    // This is the file chooser that saveToFile and loadFromFile use. It titles the dialog with the
    // matching button's text and offers only .ini files.
    chooseFile_ = [this](bool save) {
        const QString filter = QStringLiteral("*.ini");
        return save ? QFileDialog::getSaveFileName(this, btnSaveFile->text(), QString(), filter)
                    : QFileDialog::getOpenFileName(this, btnLoadFile->text(), QString(), filter);
    };
}

ParamWindow::~ParamWindow()
{
    // The observer is cleared before form_ is destroyed, so the form cannot call back into a
    // window that is being torn down.
    form_->setObserver({});
}

ParamWindow::Container ParamWindow::containerFor(const PagePlacement &placement)
{
    // All placements with the rows flag share one panel page. The first of them creates it and
    // names it after its tab. The returned container holds only that panel, so addField places
    // these fields through addRow.
    if (placement.rows) {
        if (!rowsPage_) {
            rowsPage_ = new QWidget;
            rowsPage_->setObjectName(placement.tabObjectName);
            rowsPage_->setMinimumHeight(120);
            tabs_->addTab(rowsPage_, LangText(placement.tabCaptionKey));
        }
        return {nullptr, nullptr, nullptr, rowsPage_};
    }
    // Each tab is made once, keyed by its object name. It has a wider left column for its form
    // layout and group boxes, and a narrower right column for radio groups, in a 3:2 stretch.
    if (!tabColumns_.count(placement.tabObjectName)) {
        auto *page = new QWidget;
        page->setObjectName(placement.tabObjectName);
        auto *columns = new QHBoxLayout(page);
        auto *left = new QVBoxLayout;
        auto *rows = new QFormLayout;
        left->addLayout(rows);
        auto *right = new QVBoxLayout;
        columns->addLayout(left, 3);
        columns->addLayout(right, 2);
        // The trailing stretches keep the content at the top. Later inserts go at count() - 1, so
        // they land above the stretches.
        left->addStretch();
        right->addStretch();
        tabs_->addTab(page, LangText(placement.tabCaptionKey));
        tabPages_[placement.tabObjectName] = page;
        tabColumns_[placement.tabObjectName] = {rows, right, left};
    }
    const Container tab = tabColumns_[placement.tabObjectName];
    if (placement.groupObjectName.isEmpty())
        return tab;
    // A group box is created once per group name, in the tab of the first placement that names it.
    // A later placement with the same name reuses that box.
    if (!groups_.count(placement.groupObjectName)) {
        auto *box = new QGroupBox(LangText(placement.groupCaptionKey));
        box->setObjectName(placement.groupObjectName);
        new QFormLayout(box);
        groups_[placement.groupObjectName] = box;
        tab.column->insertWidget(tab.column->count() - 1, box);
    }
    // Fields in a group go into the group's form layout, while radio groups still go to the tab's
    // right column.
    return {qobject_cast<QFormLayout *>(groups_[placement.groupObjectName]->layout()), tab.radios, tab.column};
}

void ParamWindow::build(const std::vector<PagePlacement> &pages)
{
    // Every caption comes from the language file: one parse for all of them, where a lookup
    // each took most of the window's opening time.
    const FilesIniBatch texts;
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // Tabs and groups come in the order the window lists them, whatever order its fields have.
    for (const PagePlacement &placement : pages) {
        const auto onPage = [&](const FieldDesc &desc) { return desc.page == placement.page; };
        // Placements with no fields are skipped, so they leave no empty tab or group behind.
        if (std::any_of(form_->fields().begin(), form_->fields().end(), onPage))
            containerFor(placement);
    }
    for (const FieldDesc &desc : form_->fields()) {
        // A field goes to the first placement with its page. A field whose page has no placement
        // gets no control.
        for (const PagePlacement &placement : pages) {
            if (placement.page == desc.page) {
                addField(desc, containerFor(placement));
                break;
            }
        }
    }
    btnSet = new QPushButton(LangText(QStringLiteral("_Set")));
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnClose = new QPushButton(LangText(QStringLiteral("_Close")));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnLoad = new QPushButton(LangText(QStringLiteral("Lang00010026")));
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnSave = new QPushButton(LangText(QStringLiteral("Lang00010027")));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSaveFile = new QPushButton(LangText(QStringLiteral("_ParaSaveToFile")));
    btnSaveFile->setObjectName(QStringLiteral("btnSaveFile"));
    btnLoadFile = new QPushButton(LangText(QStringLiteral("_ParaLoadFromFile")));
    btnLoadFile->setObjectName(QStringLiteral("btnLoadFile"));
    connect(btnSaveFile, &QPushButton::clicked, this, &ParamWindow::saveToFile);
    connect(btnLoadFile, &QPushButton::clicked, this, &ParamWindow::loadFromFile);
    statusBar = new QStatusBar;
    statusBar->setObjectName(QStringLiteral("StatusBarA"));
    statusBar->setSizeGripEnabled(false);
    connect(btnSet, &QPushButton::clicked, this, &ParamWindow::setClicked);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnLoadFile);
    buttons->addWidget(btnSaveFile);
    buttons->addWidget(btnLoad);
    buttons->addWidget(btnSave);
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    // The tabs scroll when the screen is too small for them (a 1366 x 768 laptop): Set and
    // Close stay on it.
    layout->addWidget(new ScreenFitScrollArea(tabs_, kAroundTabs));
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
    // This matches every control to the form's current state and hides empty tabs and groups
    // before the window first shows.
    showAllFields();
}

QLineEdit *ParamWindow::makeEdit(const FieldDesc &desc, const QString &objectName, CharRule rule, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // The edit is registered for eventFilter's key rule. A maxLength of zero or less keeps Qt's
    // default length.
    editRules_[edit] = rule;
    edit->installEventFilter(this);
    // Each edit reports through editLeft, with its field's name, when editing finishes.
    connect(edit, &QLineEdit::editingFinished, this, [this, name = desc.name] { editLeft(name); });
    return edit;
}

void ParamWindow::addField(const FieldDesc &desc, const Container &container)
{
    Controls controls;
    QWidget *control = nullptr;
    switch (desc.kind) {
    case FieldKind::Combo:
        controls.combo = new QComboBox;
        controls.combo->setObjectName(desc.objectName);
        control = controls.combo;
        // Lists, check boxes and radio groups write back at once. A copy of the form's state takes
        // the controls' values and is handed to the form.
        connect(controls.combo, &QComboBox::activated, this, [this, name = desc.name] {
            FieldState state = form_->state(name);
            readControls(name, state);
            form_->setFromWindow(name, state);
        });
        break;
    // Radio groups sit in the right column above its stretch. Unlike the other kinds, they get no
    // label, tip or row. Each button's id is its item index, so checkedId maps back to
    // choice.index.
    case FieldKind::Radio: {
        controls.radio = new QGroupBox(LangText(desc.captionKey));
        controls.radio->setObjectName(desc.objectName);
        controls.buttons = new QButtonGroup(controls.radio);
        auto *column = new QVBoxLayout(controls.radio);
        const QStringList &items = form_->state(desc.name).choice.items;
        for (int i = 0; i < items.size(); ++i) {
            auto *button = new QRadioButton(items[i]);
            button->setObjectName(desc.objectName + QStringLiteral("_") + QString::number(i));
            controls.buttons->addButton(button, i);
            column->addWidget(button);
        }
        connect(controls.buttons, &QButtonGroup::idClicked, this, [this, name = desc.name] {
            FieldState state = form_->state(name);
            readControls(name, state);
            form_->setFromWindow(name, state);
        });
        container.radios->insertWidget(container.radios->count() - 1, controls.radio);
        controls_[desc.name] = controls;
        return;
    }
    case FieldKind::Check:
        controls.check = new QCheckBox(LangText(desc.captionKey));
        controls.check->setObjectName(desc.objectName);
        control = controls.check;
        connect(controls.check, &QCheckBox::clicked, this, [this, name = desc.name] {
            FieldState state = form_->state(name);
            readControls(name, state);
            form_->setFromWindow(name, state);
        });
        break;
    case FieldKind::EditCombo:
        controls.combo = new QComboBox;
        controls.combo->setObjectName(desc.objectName);
        controls.combo->setEditable(true);
        if (desc.maxLength > 0)
            controls.combo->lineEdit()->setMaxLength(desc.maxLength);
        control = controls.combo;
        connect(controls.combo->lineEdit(), &QLineEdit::editingFinished, this, [this, name = desc.name] {
            FieldState state = form_->state(name);
            readControls(name, state);
            form_->setFromWindow(name, state);
        });
        // A picked list item is routed through the line edit's editingFinished, so typed and
        // picked values take the same path.
        connect(controls.combo, &QComboBox::activated, controls.combo->lineEdit(), &QLineEdit::editingFinished);
        break;
    case FieldKind::Edit:
        controls.edit = makeEdit(desc, desc.objectName, desc.chars, desc.maxLength);
        if (desc.secret)
            controls.edit->setEchoMode(QLineEdit::Password);
        control = controls.edit;
        break;
    case FieldKind::Address:
    case FieldKind::ReadOnlyParts: {
        control = new QWidget;
        auto *row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        for (int part = 0; part < desc.parts; ++part) {
            QLineEdit *edit = makeEdit(desc, desc.partName(part), CharRule::Digits, desc.maxLength);
            // Read-only parts hold at most two characters each, whatever desc.maxLength says.
            if (desc.kind == FieldKind::ReadOnlyParts) {
                edit->setReadOnly(true);
                edit->setMaxLength(2);
            }
            edit->setMaximumWidth(48);
            controls.parts << edit;
            row->addWidget(edit);
            // Separators go only between parts, so four parts get three separator labels.
            if (part + 1 < desc.parts)
                row->addWidget(new QLabel(PartsSeparator(desc)));
        }
        row->addStretch();
        break;
    }
    }
    // Number fields get their range tip beside the control. The holder widget then stands in for
    // the control in the row.
    if (desc.isNumber()) {
        controls.tip = new QLabel(rangeTip(desc, desc.min, desc.max));
        controls.tip->setObjectName(QStringLiteral("tip_") + desc.objectName);
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(control);
        row->addWidget(controls.tip);
        control = holder;
    }
    // A check box carries its caption itself.
    const bool captioned = !desc.captionKey.isEmpty() && desc.kind != FieldKind::Check;
    // Every field other than a radio group gets a label, empty when it has no caption, so labelOf
    // and showField can rely on one. The label's object name comes from LabelName.
    controls.label = new QLabel(captioned ? LangText(desc.captionKey) : QString());
    controls.label->setObjectName(LabelName(desc.objectName));
    if (container.panel)
        addRow(desc, container.panel, control, controls);
    else
        container.rows->addRow(controls.label, control);
    controls_[desc.name] = controls;
}

void ParamWindow::addRow(const FieldDesc &desc, QWidget *panel, QWidget *control, Controls &controls)
{
    // The rows page uses fixed geometry. The label sits at x 12 and is 180 wide; the control sits
    // at x 192 and is 260 wide. Both are as tall as the control's size hint.
    constexpr int left = 12, labelWidth = 180, controlWidth = 260;
    controls.label->setParent(panel);
    controls.label->setGeometry(left, 0, labelWidth, control->sizeHint().height());
    control->setParent(panel);
    control->setGeometry(left + labelWidth, 0, controlWidth, control->sizeHint().height());
    auto row = std::make_unique<TObj_Ult_PrtPara>();
    row->name = LangText(desc.captionKey);
    row->height = control->sizeHint().height();
    row->AddControl(controls.label);
    row->AddControl(control);
    // rowFields_ maps each row back to its field, so arrangeRows can look up the row's visibility
    // in the form.
    rowFields_[&rowManager_.AddRow(std::move(row))] = desc.name;
}

void ParamWindow::arrangeRows()
{
    if (!rowsPage_)
        return;
    // Row visibility is refreshed from the form before every arrangement.
    for (const auto &row : rowManager_.rows())
        row->visible = form_->state(rowFields_[row.get()]).visible;
    constexpr int top = 12;
    rowManager_.Arrange(top);
    // The rows tab is hidden when no row was arranged, except in debug mode.
    tabs_->setTabVisible(tabs_->indexOf(rowsPage_), rowManager_.arrangedCount() > 0 || IsDebugMode());
}

void ParamWindow::readControls(const QString &name, FieldState &state) const
{
    const auto found = controls_.find(name);
    if (found == controls_.end())
        return;
    const Controls &c = found->second;
    // An editable list gives text; a plain list gives its index.
    if (c.combo && c.combo->isEditable())
        state.text = c.combo->currentText();
    else if (c.combo)
        state.choice.index = c.combo->currentIndex();
    if (c.buttons)
        state.choice.index = c.buttons->checkedId();
    if (c.check)
        state.choice.index = c.check->isChecked() ? 1 : 0;
    if (c.edit)
        state.text = c.edit->text();
    // This writes by index, so state.parts must already hold an entry for each part edit.
    for (int part = 0; part < c.parts.size(); ++part)
        state.parts[part] = c.parts[part]->text();
}

void ParamWindow::editLeft(const QString &name)
{
    // desc is dereferenced without a check, so name must be a field the form describes, as it is
    // for edits built by makeEdit.
    const FieldDesc *desc = form_->desc(name);
    FieldState state = form_->state(name);
    readControls(name, state);
    // Passing through an edit whose value was not read leaves it unknown (leaving would
    // otherwise turn its empty text into "0").
    if (!form_->state(name).known() && state.sameValue(form_->state(name)))
        return;
    if (desc->kind == FieldKind::Edit) {
        if (!TextFitsRule(desc->chars, state.text))
            state.text = form_->state(name).text; // pasted text the edit does not take
        else if (desc->isNumber())
            state.text = form_->leaveEdit(*desc, state.text);
    }
    if (desc->kind == FieldKind::Address) {
        // A part that is not all digits is emptied, then ClampOnLeave keeps it within 0 to 255.
        for (QString &part : state.parts) {
            if (!TextFitsRule(CharRule::Digits, part))
                part.clear();
            part = ClampOnLeave(part, 0, 255);
        }
    }
    form_->setFromWindow(name, state);
}

void ParamWindow::showField(const QString &name)
{
    const auto found = controls_.find(name);
    if (found == controls_.end())
        return;
    const Controls &c = found->second;
    const FieldState &state = form_->state(name);
    // This collects the field's widgets that exist; null entries for kinds the field lacks are
    // dropped.
    const QList<QWidget *> widgets = [&] {
        QList<QWidget *> list{c.combo, c.radio, c.check, c.edit, c.label, c.tip};
        for (QLineEdit *part : c.parts)
            list << part;
        list.removeAll(nullptr);
        return list;
    }();
    for (QWidget *widget : widgets)
        widget->setVisible(state.visible);
    if (c.check)
        c.label->hide(); // the check box shows its caption itself
    if (c.combo) {
        // Signals are blocked so that refilling or reselecting the list does not fire activated
        // and write the value straight back to the form.
        const QSignalBlocker block(c.combo);
        QStringList current;
        for (int i = 0; i < c.combo->count(); ++i)
            current << c.combo->itemText(i);
        // Items are replaced only when they differ, so redrawing a field whose list has not
        // changed does not clear and refill it.
        if (current != state.choice.items) {
            c.combo->clear();
            c.combo->addItems(state.choice.items);
        }
        if (c.combo->isEditable())
            c.combo->setEditText(state.text);
        else
            c.combo->setCurrentIndex(state.choice.index);
        c.combo->setEnabled(state.enabled);
    }
    if (c.buttons) {
        const QSignalBlocker block(c.buttons);
        // button() is null for index -1 or an index with no button, and the earlier check then
        // stays.
        if (QAbstractButton *button = c.buttons->button(state.choice.index))
            button->setChecked(true);
        c.radio->setEnabled(state.enabled);
    }
    if (c.check) {
        // setChecked does not emit clicked and setText does not emit editingFinished, so these
        // controls need no blocker.
        c.check->setChecked(state.choice.index == 1);
        c.check->setEnabled(state.enabled);
    }
    if (c.edit) {
        c.edit->setText(state.text);
        c.edit->setEnabled(state.enabled);
        // A disabled edit is also made read-only.
        c.edit->setReadOnly(!state.enabled);
    }
    for (int part = 0; part < c.parts.size(); ++part) {
        // value() gives an empty string when state.parts has fewer entries than there are edits.
        c.parts[part]->setText(state.parts.value(part));
        c.parts[part]->setEnabled(state.enabled);
    }
    if (c.tip) {
        const FieldDesc *desc = form_->desc(name);
        // The tip is rebuilt from the form's current range, which can differ from the desc.min and
        // desc.max used at build time.
        const auto [min, max] = form_->rangeOf(*desc);
        c.tip->setText(rangeTip(*desc, min, max));
    }
}

void ParamWindow::showAllFields()
{
    for (const FieldDesc &desc : form_->fields())
        showField(desc.name);
    updateTabs();
}

void ParamWindow::updateTabs()
{
    arrangeRows();
    // A tab stays visible only while at least one visible field has its control inside it. The
    // rows page is left to arrangeRows.
    for (const auto &[tabName, page] : tabPages_) {
        bool anyVisible = false;
        for (const FieldDesc &desc : form_->fields()) {
            QWidget *control = controlOf(desc.name);
            anyVisible = anyVisible || (control && page->isAncestorOf(control) && form_->state(desc.name).visible);
        }
        tabs_->setTabVisible(tabs_->indexOf(page), anyVisible);
    }
    // Group boxes follow the same rule.
    for (const auto &[groupName, box] : groups_) {
        bool anyVisible = false;
        for (const FieldDesc &desc : form_->fields()) {
            QWidget *control = controlOf(desc.name);
            anyVisible = anyVisible || (control && box->isAncestorOf(control) && form_->state(desc.name).visible);
        }
        box->setVisible(anyVisible);
    }
}

QString ParamWindow::rangeTip(const FieldDesc &desc, int min, int max) const
{
    (void)desc;
    // With min 0 and max 255 this gives "(0~255)". Windows override it for particular fields.
    return QStringLiteral("(%1~%2)").arg(min).arg(max);
}

QWidget *ParamWindow::controlOf(const QString &fieldName) const
{
    const auto found = controls_.find(fieldName);
    if (found == controls_.end())
        return nullptr;
    const Controls &c = found->second;
    // One widget is picked per field, in this order. A parts-only field returns its first part
    // edit, or null when it has none.
    if (c.combo)
        return c.combo;
    if (c.radio)
        return c.radio;
    if (c.check)
        return c.check;
    if (c.edit)
        return c.edit;
    return c.parts.value(0);
}

QLabel *ParamWindow::labelOf(const QString &fieldName) const
{
    const auto found = controls_.find(fieldName);
    return found == controls_.end() ? nullptr : found->second.label;
}

QGroupBox *ParamWindow::group(const QString &objectName) const
{
    const auto found = groups_.find(objectName);
    return found == groups_.end() ? nullptr : found->second;
}

void ParamWindow::setStatus(const QString &text)
{
    if (statusBar)
        statusBar->showMessage(text);
}

void ParamWindow::setButtonsEnabled(bool enabled)
{
    // This touches every button, so it must not run before build() has made them.
    for (QPushButton *button : {btnSet, btnLoad, btnSave, btnSaveFile, btnLoadFile})
        button->setEnabled(enabled);
}

bool ParamWindow::readForm()
{
    // The buttons are off while the read runs. Afterwards Set and file loading follow writable(),
    // and the other buttons come back on.
    setButtonsEnabled(false);
    const bool read = form_->read();
    showAllFields();
    setButtonsEnabled(true);
    btnSet->setEnabled(form_->writable());
    btnLoadFile->setEnabled(form_->writable());
    // After a failed read, this returns before the status line is touched.
    if (!read)
        return false;
    // The status line says what the read brought: all of it, or how many and which not.
    const QStringList unknown = notReadCaptions();
    // Suppose 12 fields: 10 come from the printer and 2 are unread. Then {1} becomes 10 and {0}
    // becomes the two captions joined with ", ".
    const auto fromPrinter = std::count_if(form_->fields().begin(), form_->fields().end(), [this](const FieldDesc &field) {
        return form_->state(field.name).source == ValueSource::Printer;
    });
    setStatus(unknown.isEmpty() ? LangText(QStringLiteral("Lang_All_00210099_53"))
                                : LangText(QStringLiteral("_ParaRead_Some"))
                                      .replace(QStringLiteral("{1}"), QString::number(fromPrinter))
                                      .replace(QStringLiteral("{0}"), unknown.join(QStringLiteral(", "))));
    // A form whose read ended on a failure has said so; otherwise the values left unknown are
    // named, so the user knows why their controls are empty.
    if (!form_->readErrorShown() && !unknown.isEmpty())
        ShowError(LangText(QStringLiteral("_Err_NotRead")).replace(QStringLiteral("{0}"), unknown.join(QStringLiteral(", "))));
    return true;
}

QStringList ParamWindow::notReadCaptions() const
{
    QStringList captions;
    for (const QString &name : form_->notReadFields()) {
        const FieldDesc *desc = form_->desc(name);
        // A field with no caption key, or whose caption is blank, is listed by its field name.
        const QString caption = desc->captionKey.isEmpty() ? QString() : LangText(desc->captionKey).trimmed();
        captions << (caption.isEmpty() ? name : caption);
    }
    return captions;
}

void ParamWindow::setClicked()
{
    // A non-empty refusal from the form stops Set before anything is written.
    const QString refusal = form_->refusalText();
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    setButtonsEnabled(false);
    TakeLibraryFailures(); // what earlier exchanges left
    const bool taken = form_->write();
    const LibraryFailures failures = TakeLibraryFailures();
    // Success needs the form to report the write as taken, and the library to report no open or
    // write failure since the clearing call above.
    if (taken && failures.open == LibOk && failures.write == LibOk) {
        QString text = LangText(QStringLiteral("_ParaSet_OK"));
        // Forms that restart the printer add a second line to the message.
        if (form_->restartsPrinter())
            text += QLatin1Char('\n') + LangText(QStringLiteral("msgSRP"));
        Messages::current().showInfo(LangText(QStringLiteral("_MSG_Title_Message")), text);
        // accept() closes the window only after the message has been shown.
        accept();
        return;
    }
    // The printer did not take everything (it went away, refused the block): the window stays
    // with the user's values, so Set can be pressed again once the printer is back.
    const QString reason = failures.open != LibOk    ? OpenFailureText(failures.open)
                           : failures.write != LibOk ? LangText(QStringLiteral("_Err_WriteData")) + QLatin1Char(':') +
                                                           QString::number(failures.write)
                                                     : LangText(QStringLiteral("_Err_ParaSet"));
    // The reason is picked in order: the open failure's text, then the write error text with the
    // write failure code, then a general text.
    const QString text = LangText(QStringLiteral("_ParaSet_NotSaved")).replace(QStringLiteral("{0}"), reason);
    setStatus(text);
    ShowError(text);
    setButtonsEnabled(true);
    // After a failed write, file loading again follows writable().
    btnLoadFile->setEnabled(form_->writable());
}

void ParamWindow::saveToFile()
{
    QString path = chooseFile_(true);
    if (path.isEmpty())
        return;
    // A name without an extension gets ".ini", so "printer" is saved as "printer.ini".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ini");
    // ExportSettings returns a message only on failure; an empty optional means the file was
    // saved.
    if (const auto failure = ExportSettings(*form_, path)) {
        ShowError(*failure);
        return;
    }
    setStatus(LangText(QStringLiteral("_ParaSave_OK")));
}

void ParamWindow::loadFromFile()
{
    const QString path = chooseFile_(false);
    if (path.isEmpty())
        return;
    if (const auto refusal = ImportSettings(*form_, path)) {
        ShowError(*refusal);
        return;
    }
    // Bold marks what the last import changed. All labels are reset first, so earlier imports
    // leave no bold behind.
    for (const FieldDesc &field : form_->fields()) {
        if (QLabel *label = labelOf(field.name)) {
            QFont font = label->font();
            font.setBold(false);
            label->setFont(font);
        }
    }
    QStringList captions;
    for (const QString &name : form_->changedFields()) {
        const FieldDesc *desc = form_->desc(name);
        const QString caption = desc->captionKey.isEmpty() ? QString() : LangText(desc->captionKey).trimmed();
        captions << (caption.isEmpty() ? name : caption);
        if (QLabel *label = labelOf(name)) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    }
    // {0} gets the number of changed fields and {1} their captions, with field names standing in
    // where captions are missing.
    setStatus(LangText(QStringLiteral("_ParaLoaded"))
                  .replace(QStringLiteral("{0}"), QString::number(captions.size()))
                  .replace(QStringLiteral("{1}"), captions.join(QStringLiteral(", "))));
}

void ParamWindow::showEvent(QShowEvent *event)
{
    // The window's own controls (a scan button, ...) are all there by now.
    OrderTabStopsByLayout(this);
    QDialog::showEvent(event);
}

bool ParamWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto rule = editRules_.find(watched);
        // text() is empty for keys such as arrows and Backspace, so they pass. Only the first
        // character of the typed text is checked.
        const QString typed = key->text();
        // Shortcuts (select all, copy, paste) are not typing: the rule filters characters only.
        const bool shortcut = key->modifiers() & Qt::ControlModifier;
        // Only edits made by makeEdit are in editRules_. Keys for any other watched object fall
        // through to QDialog.
        if (rule != editRules_.end() && !shortcut && !typed.isEmpty() && !EditAcceptsKey(rule->second, typed[0]))
            return true; // swallowed, as the edit's key rule says
    }
    return QDialog::eventFilter(watched, event);
}
