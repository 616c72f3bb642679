#pragma once
// A parameter form without widgets: its field descriptions, the current value of every field
// and the form's rules. A window (src/ui/params) mirrors the values into its controls and
// reports the user's edits back through setFromWindow; `trel params` reads and writes the
// same values by name. Both run the same read and write sequences, so they send the same bytes.
//
// Life of a form: construct with the printer's FormContext; open() (what creation and showing
// do: reads made before the window shows, lists, visibility); read(); edits; write().
#include "params/ComboFunctions.h"
#include "params/FieldDesc.h"
#include "params/FormContext.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The value of one field as its control holds it.
struct FieldState {
    Choice choice;     // Combo, Radio
    QString text;      // Edit
    QStringList parts; // Address, ReadOnlyParts
    bool visible = true;
    bool enabled = true;
};

// What the window shows for a form outside its fields.
struct FormObserver {
    std::function<void(const QString &fieldName)> fieldChanged; // a field's items, value or state
    std::function<void(const QString &text)> status;            // the status line
};

class ParamForm {
public:
    explicit ParamForm(FormContext context) : context_(std::move(context)) {}
    virtual ~ParamForm() = default;
    ParamForm(const ParamForm &) = delete;
    ParamForm &operator=(const ParamForm &) = delete;

    virtual QString className() const = 0;
    // Creation and showing: what the form reads before it shows (the port is open as the
    // dispatch left it), then prepare().
    void open()
    {
        createRead();
        prepare();
    }
    // The lists and which fields show; no printer exchange (`trel params list` stops here).
    virtual void prepare() = 0;
    // The read sequence, run as one reading sequence (comm/ReadingSequence.h): when adaptive
    // timing cut a reply it runs again in strict timing, and the boxes it raised show once,
    // after it. False when the port did not open (its box has been shown).
    bool read();
    // The check of the set button: the language key of the refusal, empty when it may send.
    virtual QString refusal() const { return {}; }
    // The refusal as the user reads it (forms whose message takes values override this).
    virtual QString refusalText() const;
    // The write sequence of the set button (call only when refusal() is empty).
    virtual void write() = 0;

    const FormContext &context() const { return context_; }
    const std::vector<FieldDesc> &fields() const { return fields_; }
    const FieldDesc *desc(const QString &name) const;
    const FieldState &state(const QString &name) const;
    bool transfers(const QString &name) const; // read and written for this printer
    // The value as the window shows it: the item text, the edit text, parts joined by their
    // separator ("." or ":").
    QString displayValue(const QString &name) const;

    // A user's edit from the window: stores it and runs the field's change rule.
    void setFromWindow(const QString &name, const FieldState &state);
    // Stores a value as loading a settings file does: no change rule runs.
    void assign(const QString &name, const FieldState &state);
    // After a settings file was loaded: the rules that follow a load.
    virtual void settingsLoaded() {}
    // The range of a number field for this printer.
    virtual std::pair<int, int> rangeOf(const FieldDesc &desc) const { return {desc.min, desc.max}; }
    // The edit's text after leaving it: empty becomes "0", numbers are clamped to the range.
    virtual QString leaveEdit(const FieldDesc &desc, const QString &text) const;
    // Whether the field holds a value of the printer (shown by `trel params`, exported).
    bool isSetting(const QString &name) const;
    // A value typed by a user outside the window (`trel params set`, a settings file): a combo
    // by its caption (letter case ignored) or "#INDEX", an edit as typed, an address as
    // "a.b.c.d". Refused with a message when the field is unknown, hidden, disabled or read
    // only, or the value does not fit; otherwise stored as leaving the control would, and
    // the change rule runs.
    std::optional<QString> setFromUser(const QString &name, const QString &value);

    void setObserver(FormObserver observer) { observer_ = std::move(observer); }

protected:
    // Reads made when the window is created, before it shows.
    virtual void createRead() {}
    // The form's reads in the printer's order; they may run twice, so they only read and
    // store (a box goes through noticeAfterRead).
    virtual bool readSequence() = 0;
    // A box the read raises: shown after the reading sequence, once.
    enum class Notice { Info, Error };
    void noticeAfterRead(const QString &text, Notice kind = Notice::Info) { notices_.emplace_back(kind, text); }
    FieldState &mutableState(const QString &name);
    void changed(const QString &name) const;
    void showStatus(const QString &text) const;
    // Fills fixed items, applies the shown and enabled rules.
    void applyDescriptions(std::vector<FieldDesc> fields);
    // The change rule of a field edited by the user.
    virtual void userChanged(const QString &name) { (void)name; }

private:
    std::optional<QString> setChoiceFromUser(const FieldDesc &desc, FieldState &state, const QString &value);
    std::optional<QString> setPartsFromUser(const FieldDesc &desc, FieldState &state, const QString &value);
    std::optional<QString> setTextFromUser(const FieldDesc &desc, FieldState &state, const QString &value);

    FormContext context_;
    std::vector<FieldDesc> fields_;
    std::map<QString, FieldState> states_;
    FormObserver observer_;
    std::vector<std::pair<Notice, QString>> notices_;
};

// The separator a field's parts are shown with ("." for addresses, ":" for MAC addresses).
QString PartsSeparator(const FieldDesc &desc);
