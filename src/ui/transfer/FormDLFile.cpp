/*
 * The file window downloads a picture, template or auto-template file and lists, prints and
 * deletes what the printer holds of each, while its reduced twin keeps only the general way and
 * BMP pictures. The constructor builds rows in a fixed order: type, command set and scale, the
 * shared download rows, the three list panels, then the print fields, and only then reads the
 * printer. Every printer action builds a fresh StoredFiles through store(), whose dialect follows
 * the download kind and the printer's facts, or is always General in the reduced window.
 */
#include "ui/transfer/FormDLFile.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/FormContext.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

// Parsed with toFloat in request, so choosing "2.5" sends a scale of 2.5.
const QStringList kScales{"1.0", "1.5", "2.0", "2.5", "3.0"};
// Sent as the chosen text in request, whatever the file type.
const QStringList kCommandSets{"ZPL", "DPL", "EPL", "TSPL"};

} // namespace

// The reduced flag picks both the registry object name and the caption key, and is kept in
// reduced_ for every later branch.
TfrmDLFile::TfrmDLFile(QWidget *parent, bool reduced)
    : DownloadWindow(reduced ? QStringLiteral("TfrmDLFile_Oak") : QStringLiteral("TfrmDLFile"),
                     reduced ? QStringLiteral("FormDLFile_Oak_Caption") : QStringLiteral("FormDLFile_Caption"), parent),
      reduced_(reduced)
{
    auto *grid = new QGridLayout(this);
    cmbFileType = new QComboBox(this);
    cmbFileType->setObjectName("cmbFileType");
    cmbFileType->addItems(
        {Text("FormDLFile_cmbFileType_1"), Text("FormDLFile_cmbFileType_2"), Text("FormDLFile_cmbFileType_3")});
    cmbCommandSet = new QComboBox(this);
    cmbCommandSet->setObjectName("cmbCommandSet");
    cmbCommandSet->addItems(kCommandSets);
    cmbScale = new QComboBox(this);
    cmbScale->setObjectName("cmbScale");
    cmbScale->addItems(kScales);
    addLabelled(grid, 0, "FormDLFile_lblFileType", cmbFileType);
    addLabelled(grid, 1, "FormDLFile_lblCommandSet", cmbCommandSet);
    addLabelled(grid, 2, "FormDLFile_lblScale", cmbScale);
    // Switching type empties the file box, because the file filter changes with it. The command
    // set shows only for templates and the scale only for pictures; templates take .prn files, and
    // pictures take BMP only in the reduced window.
    const auto kindChanged = [this] {
        edtFile->clear();
        showWithLabel(cmbCommandSet, kind() != DownloadKind::Picture);
        showWithLabel(cmbScale, kind() == DownloadKind::Picture);
        setFilter(kind() != DownloadKind::Picture ? QStringLiteral("*.prn")
                  : reduced_                      ? QStringLiteral("*.bmp")
                                                  : QStringLiteral("*.bmp *.jpg *.gif *.png"));
    };
    // kindChanged is connected and run once only after buildCommon, so the first filter and
    // visibility already match the default type.
    buildCommon(grid, 3, {}, true);
    connect(cmbFileType, &QComboBox::currentIndexChanged, this, kindChanged);
    kindChanged();
    // Three panels of two rows each fill rows 10 to 15, which is why the print fields start at row
    // 16.
    buildLists(grid, 10);
    buildPrintFields(grid, 16);
    createPrinter();
    readPrinter();
    // Runs after the printer is read, because the picture dialect it checks comes from the
    // printer's facts.
    showPrintFields();
}

int TfrmDLFile::buildPrintFields(QGridLayout *grid, int row)
{
    // The reduced window gets only the start-position box, and gbPrintArea stays null, which
    // showPrintFields relies on.
    if (reduced_) {
        // A spin box: the position goes into a quoted setval value, so only digits may reach it.
        edtPicStartPos = new QSpinBox(this);
        edtPicStartPos->setObjectName("edtPicStartPos");
        edtPicStartPos->setRange(0, 9999);
        addLabelled(grid, row, "FormDLFile_lblPicStartPos", edtPicStartPos);
        return row + 1;
    }
    gbPrintArea = new QWidget(this);
    gbPrintArea->setObjectName("gbPrintArea");
    auto *fields = new QGridLayout(gbPrintArea);
    fields->setContentsMargins(0, 0, 0, 0);
    struct Field {
        QSpinBox **box;
        const char *name;
        const char *label;
        int minimum;
        int maximum;
        int value;
    };
    // Millimetres and dots. DPL sends the sizes times ten and every number as four digits,
    // which bounds both ranges.
    const Field table[] = {
        {&edtPrintWidth, "edtPrintWidth", "FormDLFile_lblPrintWidth", 1, 999, 100},
        {&edtPrintHeight, "edtPrintHeight", "FormDLFile_lblPrintHeight", 1, 999, 80},
        {&edtPrintX, "edtPrintX", "FormDLFile_lblPrintX", 0, 9999, 0},
        {&edtPrintY, "edtPrintY", "FormDLFile_lblPrintY", 0, 9999, 0},
    };
    // Two fields per row, each a label and box pair: cell 0 goes to row 0, columns 0 and 1; cell 1
    // to row 0, columns 2 and 3; cell 3 to row 1, columns 2 and 3.
    int cell = 0;
    for (const Field &field : table) {
        auto *box = new QSpinBox(gbPrintArea);
        box->setObjectName(QString::fromLatin1(field.name));
        box->setRange(field.minimum, field.maximum);
        box->setValue(field.value);
        *field.box = box;
        auto *label = new QLabel(Text(field.label), gbPrintArea);
        label->setBuddy(box);
        fields->addWidget(label, cell / 2, (cell % 2) * 2);
        fields->addWidget(box, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    }
    lblPrintUnit = new QLabel(gbPrintArea);
    lblPrintUnit->setObjectName("lblPrintUnit");
    // The unit label sits right of the first row, in column 4.
    fields->addWidget(lblPrintUnit, 0, 4);
    grid->addWidget(gbPrintArea, row, 0, 1, 3);
    return row + 1;
}

void TfrmDLFile::showPrintFields()
{
    // Null in the reduced window, which has no print area.
    if (!gbPrintArea)
        return;
    const StoreDialect dialect = store(DownloadKind::Picture).dialect();
    gbPrintArea->setVisible(dialect == StoreDialect::Tspl || dialect == StoreDialect::Dpl);
    // DPL shows "m" and TSPL shows "mm"; the area is hidden for every other dialect.
    lblPrintUnit->setText(dialect == StoreDialect::Dpl ? QStringLiteral("m") : QStringLiteral("mm"));
}

void TfrmDLFile::printPicture()
{
    const std::optional<StoredFile> file = selectedFile(lvPicture);
    if (!file)
        return;
    // The reduced window stores the start position as a setval before printing, so the print
    // command finds it already set.
    if (reduced_) {
        KvSetValRaw(KvKey::PicStartPos, QByteArray::number(edtPicStartPos->value()));
        store(DownloadKind::Picture).print(StoredKind::Pictures, *file);
        return;
    }
    // The full window passes the four spin values as the area, in width, height, x, y order.
    const DirectPrintArea area{edtPrintWidth->value(), edtPrintHeight->value(), edtPrintX->value(), edtPrintY->value()};
    store(DownloadKind::Picture).print(StoredKind::Pictures, *file, area);
}

DownloadKind TfrmDLFile::kind() const
{
    // Index 0 and the empty index -1 both fall to Picture.
    switch (cmbFileType->currentIndex()) {
    case 1:
        return DownloadKind::Template;
    case 2:
        return DownloadKind::AutoTemplate;
    default:
        return DownloadKind::Picture;
    }
}

QString TfrmDLFile::storedAs() const
{
    return cmbFileType->currentText();
}

// Command set and scale are filled in for every kind; the combos hidden for the current kind still
// give their text.
DownloadRequest TfrmDLFile::request() const
{
    DownloadRequest wanted{kind(), filePath(), storage()};
    wanted.commandSet = cmbCommandSet->currentText();
    wanted.scale = cmbScale->currentText().toFloat();
    return wanted;
}

StoredFiles TfrmDLFile::store(DownloadKind kind) const
{
    // Dialect and DPL character data are taken from facts at each call, so a store is never kept
    // between actions.
    return StoredFiles(reduced_ ? StoreDialect::General : StoreDialectFor(kind, facts), facts.dplChars);
}

void TfrmDLFile::buildLists(QGridLayout *grid, int row)
{
    lvPicture = makeFileList("lvPicture");
    lvTemplate = makeFileList("lvTemplate");
    lbAutoform = new QListWidget(this);
    lbAutoform->setObjectName("lbAutoform");
    struct Panel {
        const char *label;
        QWidget *list;
        QList<QPushButton *> buttons;
    };
    const auto listOf = [this](QTreeWidget *list, DownloadKind kind, StoredKind stored) {
        // Each Get All button refills its own list from a store built for the panel's kind at
        // click time.
        return [this, list, kind, stored] { fillFileList(list, store(kind).list(stored)); };
    };
    const auto printOf = [this](QTreeWidget *list, DownloadKind kind, StoredKind stored) {
        return [this, list, kind, stored] {
            // Print does nothing when no row is selected.
            if (const std::optional<StoredFile> file = selectedFile(list))
                store(kind).print(stored, *file);
        };
    };
    btnSwitchAutoform = makeButton("btnSwitchAutoform", "FormDLFile_btnSwitchAutoform1", [this] {
        // The button's text is its only state: while it shows the first label a click turns auto
        // templates on and shows the second label, and the next click turns them off.
        const bool on = btnSwitchAutoform->text() == Text("FormDLFile_btnSwitchAutoform1");
        btnSwitchAutoform->setText(Text(on ? "FormDLFile_btnSwitchAutoform2" : "FormDLFile_btnSwitchAutoform1"));
        SwitchAutoTemplates(on);
    });
    const Panel panels[] = {
        {"FormDLFile_lblPictures", lvPicture,
         {makeButton("btnGetAllPic", "FormDLFile_btnGetAll", listOf(lvPicture, DownloadKind::Picture, StoredKind::Pictures)),
          makeButton("btnPrintPic", "FormDLFile_btnPrint", [this] { printPicture(); }),
          makeButton("btnDelPic", "FormDLFile_btnDelete", [this] { deleteRow(lvPicture, StoredKind::Pictures); },
                     [this] { return askDelete(lvPicture); }),
          makeButton("btnDelAllPic", "FormDLFile_btnDeleteAll", [this] { deleteAll(lvPicture, StoredKind::Pictures); },
                     [this] { return askDeleteAll(lvPicture->topLevelItemCount()); })}},
        {"FormDLFile_lblTemplates", lvTemplate,
         {makeButton("btnGetAllTemp", "FormDLFile_btnGetAll", listOf(lvTemplate, DownloadKind::Template, StoredKind::Templates)),
          makeButton("btnPrintTemp", "FormDLFile_btnPrint", printOf(lvTemplate, DownloadKind::Template, StoredKind::Templates)),
          makeButton("btnDelTemp", "FormDLFile_btnDelete", [this] { deleteRow(lvTemplate, StoredKind::Templates); },
                     [this] { return askDelete(lvTemplate); }),
          makeButton("btnDelAllTemp", "FormDLFile_btnDeleteAll", [this] { deleteAll(lvTemplate, StoredKind::Templates); },
                     [this] { return askDeleteAll(lvTemplate->topLevelItemCount()); })}},
        {"FormDLFile_lblAutoform", lbAutoform,
         {makeButton("btnGetAuto", "FormDLFile_btnGetAll", [this] { readAutoTemplates(); }),
          makeButton("btnPrintAuto", "FormDLFile_btnPrint",
                     [this] { PrintAutoTemplates(store(DownloadKind::AutoTemplate).dialect(), autoTemplateNames_); }),
          makeButton("btnDelAuto", "FormDLFile_btnDelete",
                     [this] {
                         // After deleting, names and list are both cleared, so shownFiles then
                         // reports no auto templates.
                         DeleteAutoTemplates(store(DownloadKind::AutoTemplate).dialect(), autoTemplateNames_);
                         lbAutoform->clear();
                         autoTemplateNames_.clear();
                     },
                     [this] { return askDeleteAll(autoTemplateNames_.size()); }),
          btnSwitchAutoform}},
    };
    // The template and auto-template controls serve only the DPL model.
    const FormContext printer = FormContext::ForBoundPrinter();
    const QString heron = QStringLiteral("Heron");
    // Templates are enabled when basName is the fixed model name, or when basName is empty and
    // defName is that name.
    const bool templates = printer.basName == heron || (printer.basName.isEmpty() && printer.defName == heron);
    for (const Panel &panel : panels) {
        // The picture panel is always enabled; the other two follow the model check.
        const bool enabled = panel.list == lvPicture || templates;
        // The list spans three columns on its row, and its buttons go side by side on the row
        // below from column 0.
        QLabel *label = addLabelled(grid, row, panel.label, panel.list, 3);
        for (int i = 0; i < panel.buttons.size(); ++i)
            grid->addWidget(panel.buttons[i], row + 1, i);
        // Only the label and buttons are disabled; the list widget itself stays enabled.
        for (QWidget *widget : QList<QWidget *>{label} + QList<QWidget *>(panel.buttons.begin(), panel.buttons.end()))
            widget->setEnabled(enabled);
        row += 2;
    }
}

void TfrmDLFile::refreshLists()
{
    // The current file type picks the list refreshed together with the picture list.
    switch (kind()) {
    case DownloadKind::Template:
        refreshListsFor(StoredKind::Templates);
        return;
    case DownloadKind::AutoTemplate:
        refreshListsFor(StoredKind::AutoTemplates);
        return;
    default:
        refreshListsFor(StoredKind::Pictures);
    }
}

bool TfrmDLFile::refreshAfterDownload(const PreparedDownload &download)
{
    refreshListsFor(download.stored);
    // Other ways count as done once the lists are refreshed; the direct way counts as done only if
    // the refreshed list shows the downloaded file.
    return download.way != DownloadWay::Direct || ListHoldsDownload(download, shownFiles(download.stored));
}

void TfrmDLFile::refreshListsFor(StoredKind shown)
{
    // The picture list is refreshed every time; the reduced window stops there, as do pictures.
    fillFileList(lvPicture, store(DownloadKind::Picture).list(StoredKind::Pictures));
    if (reduced_ || shown == StoredKind::Pictures)
        return;
    if (shown == StoredKind::Templates)
        fillFileList(lvTemplate, store(DownloadKind::Template).list(StoredKind::Templates));
    else
        readAutoTemplates();
}

QList<StoredFile> TfrmDLFile::shownFiles(StoredKind kind) const
{
    if (kind == StoredKind::Pictures)
        return filesOf(lvPicture);
    if (kind == StoredKind::Templates)
        return filesOf(lvTemplate);
    QList<StoredFile> files;
    // Auto templates exist only as names, so each becomes a StoredFile with 1 as its first field.
    for (const QString &name : autoTemplateNames_)
        files.append(StoredFile{1, name});
    return files;
}

void TfrmDLFile::readAutoTemplates()
{
    const std::optional<AutoTemplates> found = ReadAutoTemplates(store(DownloadKind::AutoTemplate).dialect());
    // Both are cleared before checking the read, so a failed read leaves an empty list rather than
    // stale names.
    lbAutoform->clear();
    autoTemplateNames_.clear();
    if (!found) {
        noteReadFailed();
        return;
    }
    // The reduced window sends the whole answer as one name.
    autoTemplateNames_ = reduced_ ? QStringList{found->names.join(u',')} : found->names;
    if (!found->shown.isEmpty())
        lbAutoform->addItem(found->shown);
    // Only a true switchOn shows the second label; anything else shows the first.
    btnSwitchAutoform->setText(Text(found->switchOn == true ? "FormDLFile_btnSwitchAutoform2" : "FormDLFile_btnSwitchAutoform1"));
}

void TfrmDLFile::deleteRow(QTreeWidget *list, StoredKind kind)
{
    const std::optional<StoredFile> file = selectedFile(list);
    if (!file)
        return;
    // Only pictures and templates come here, so any non-picture kind uses the template store.
    const DownloadKind way = kind == StoredKind::Pictures ? DownloadKind::Picture : DownloadKind::Template;
    store(way).remove(kind, *file);
    // The row is removed locally without rereading the printer, then the free space is refreshed.
    delete list->currentItem();
    refreshSpace();
}

void TfrmDLFile::deleteAll(QTreeWidget *list, StoredKind kind)
{
    const DownloadKind way = kind == StoredKind::Pictures ? DownloadKind::Picture : DownloadKind::Template;
    // Every row in the list is passed in one call, then the list is emptied without rereading.
    store(way).removeAll(kind, filesOf(list));
    list->clear();
    refreshSpace();
}
