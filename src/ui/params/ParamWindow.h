#pragma once
// The window face of a parameter form: builds one control per field description (combo box,
// radio group, edit, address or read-only parts, each named by the field's objectName),
// lays them out in tabs and groups, keeps them in step with the form's values both ways, and
// filters keys by the field's input rule. A model window (FormParaSet_Oak, ...) adds only its
// captions, buttons and special rules.
#include "params/ParamForm.h"
#include "ui/params/PrtParaRows.h"
#include <QDialog>
#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;

// Where the fields of one page go: a tab (created once per tab objectName) and, inside it, an
// optional group box.
struct PagePlacement {
    QString page;              // FieldDesc::page
    QString tabObjectName;     // "tabSettings"
    QString tabCaptionKey;     // language key of the tab
    QString groupObjectName{}; // "gpbOther"; empty: straight on the tab
    QString groupCaptionKey{};
    bool rows = false; // a tab of optional rows: each field is a row the row manager arranges
};

class ParamWindow : public QDialog {
    Q_OBJECT
public:
    ParamWindow(std::unique_ptr<ParamForm> form, const QString &objectName, QWidget *parent);
    ~ParamWindow() override;

    ParamForm &form() { return *form_; }
    const ParamForm &form() const { return *form_; }

    // Where "Save to file…" and "Load from file…" take their file: a file dialog, or the
    // path a test gives (empty: the user cancelled).
    using FileChooser = std::function<QString(bool save)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    // Creates the controls of every field on its page, the buttons and the status bar.
    void build(const std::vector<PagePlacement> &pages);
    // Shows a tab only while one of its fields is visible.
    void updateTabs();
    // Copies one field (or all) from the form into the controls.
    void showField(const QString &name);
    void showAllFields();
    void setStatus(const QString &text);
    // The set button: the form's refusal in an error box, otherwise its write; then closes.
    void setClicked();
    // Enables the action buttons (off while an exchange runs).
    void setButtonsEnabled(bool enabled);
    // The form's read with the buttons off, then every field shown; the read's result.
    bool readForm();
    // The captions of the settings whose read failed.
    QStringList notReadCaptions() const;

    // The range tip beside a number edit: "(min~max)".
    virtual QString rangeTip(const FieldDesc &desc, int min, int max) const;
    QWidget *controlOf(const QString &fieldName) const;
    QLabel *labelOf(const QString &fieldName) const;
    QGroupBox *group(const QString &objectName) const;
    QTabWidget *tabs() const { return tabs_; }
    QPushButton *btnSet = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSaveFile = nullptr;
    QPushButton *btnLoadFile = nullptr;
    QStatusBar *statusBar = nullptr;

private:
    struct Controls {
        QLabel *label = nullptr;
        QLabel *tip = nullptr;
        QComboBox *combo = nullptr;
        QGroupBox *radio = nullptr;
        QCheckBox *check = nullptr;
        QButtonGroup *buttons = nullptr;
        QLineEdit *edit = nullptr;
        QList<QLineEdit *> parts;
    };
    // A tab's two columns (rows of label and control; radio groups) and its groups' rows.
    struct Container {
        QFormLayout *rows = nullptr;
        QVBoxLayout *radios = nullptr;
        QVBoxLayout *column = nullptr; // the tab's left column, where its groups go
        QWidget *panel = nullptr;      // a rows tab: controls placed by the row manager
    };
    void addRow(const FieldDesc &desc, QWidget *panel, QWidget *control, Controls &controls);
    // Arranges the optional rows; their tab shows when one was laid out (always in developer mode).
    void arrangeRows();
    Container containerFor(const PagePlacement &placement);
    void addField(const FieldDesc &desc, const Container &container);
    QLineEdit *makeEdit(const FieldDesc &desc, const QString &objectName, CharRule rule, int maxLength);
    void editLeft(const QString &name);
    // The settings as read into a settings file (`trel params export`'s), and such a file (or
    // a file of `trel params show`'s lines) into the fields: the fields whose value differs
    // from the printer's are marked, and nothing is sent until Set.
    void saveToFile();
    void loadFromFile();
    void readControls(const QString &name, FieldState &state) const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab walks the controls in the order the window shows them.
    void showEvent(QShowEvent *event) override;

    std::unique_ptr<ParamForm> form_;
    std::map<QString, Controls> controls_;
    std::map<QString, QWidget *> tabPages_;
    std::map<QString, Container> tabColumns_;
    std::map<QString, QGroupBox *> groups_;
    std::map<QObject *, CharRule> editRules_;
    QTabWidget *tabs_ = nullptr;
    TObj_Ult_PrtParaManage rowManager_;
    std::map<TObj_Ult_PrtPara *, QString> rowFields_;
    QWidget *rowsPage_ = nullptr;
    FileChooser chooseFile_;
};
