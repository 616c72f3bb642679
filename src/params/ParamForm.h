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

// Where a field's value came from. Only a value read from the printer or set by the user is
// known; an unknown value is never shown as a number, exported or written.
enum class ValueSource {
    NotAsked, // this read did not ask for it (a rule left it out)
    NotRead,  // asked, but nothing trustworthy came back: failed, late, empty or undecodable
    Printer,  // read from the printer
    User,     // set by the user, or by a rule that followed the user's change
};

// The value of one field as its control holds it.
struct FieldState {
    Choice choice;     // Combo, Radio
    QString text;      // Edit
    QStringList parts; // Address, ReadOnlyParts
    bool visible = true;
    bool enabled = true;
    ValueSource source = ValueSource::NotAsked;
    // A value read from the printer as the printer keeps it (the reply text, a frame's
    // number or text), and whether the control cannot show it as it is (a value outside the
    // list, a length the control rounds to its unit): such a value goes back as stored.
    QString stored;
    bool storedOutsideShown = false;
    int readAtRequest = -1; // the reading sequence's request count when it was read

    bool known() const { return source == ValueSource::Printer || source == ValueSource::User; }
    // Read and untouched, but shown otherwise than stored: written back as stored.
    bool keepsStored() const { return source == ValueSource::Printer && storedOutsideShown; }
    bool sameValue(const FieldState &other) const
    {
        return choice.index == other.choice.index && choice.items == other.choice.items && text == other.text &&
               parts == other.parts;
    }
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
    // Whether the set button may be pressed after the read: not when no setting came from
    // the printer (forms whose failed read ends the exchange say more).
    virtual bool writable() const;
    // The settings this printer shows whose read was asked for and failed.
    QStringList notReadFields() const;
    // Whether the last read raised an error box of its own.
    bool readErrorShown() const { return readErrorShown_; }
    // The value `trel params show` prints and export writes: the shown value, or the stored
    // value when the control cannot show it ("4" for a speed outside the list, "-12 dots");
    // empty when the value is unknown.
    QString reportedValue(const QString &name) const;
    // The check of the set button: the language key of the refusal, empty when it may send.
    virtual QString refusal() const { return {}; }
    // The refusal as the user reads it: the rules every form shares (a Bluetooth PIN of
    // other than four digits), then the form's own.
    QString refusalText() const;
    // The write sequence of the set button (call only when refusal() is empty). It shows no
    // box of its own: the caller says the result, the same for every form. False when the
    // form saw the printer refuse (a block it did not take, the port not opening); the port
    // layer's open and write failures are the caller's to take (TakeLibraryFailures).
    virtual bool write() = 0;
    // Whether the write ends by restarting the printer (the result says so).
    virtual bool restartsPrinter() const { return false; }

    const FormContext &context() const { return context_; }
    const std::vector<FieldDesc> &fields() const { return fields_; }
    const FieldDesc *desc(const QString &name) const;
    const FieldState &state(const QString &name) const;
    bool transfers(const QString &name) const; // read and written for this printer
    // The value as the window shows it: the item text, the edit text, parts joined by their
    // separator ("." or ":").
    QString displayValue(const QString &name) const;

    // A user's edit from the window: stores it and runs the field's change rule (nothing when
    // the value is the one the field holds).
    void setFromWindow(const QString &name, const FieldState &state);
    // Stores a value as loading a settings file does: no change rule runs. Both mark the value
    // as the user's.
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
    // The value the printer reported, given back, changes nothing (no rule runs).
    std::optional<QString> setFromUser(const QString &name, const QString &value);
    // Several values as one change (`trel params set`, an import): the first refusal, else
    // every value holds, also where a rule of another value would have reset it.
    std::optional<QString> setAllFromUser(const std::vector<std::pair<QString, QString>> &values);

    // Whether write() sends only the values the user gave (and those a rule changed with them),
    // leaving every other setting as the printer keeps it: `trel params apply`. The window
    // writes every value it read, as its set button always did.
    void setWriteOnlyChanged(bool only) { writeOnlyChanged_ = only; }
    // The fields whose value the user changed from what the printer reported.
    QStringList changedFields() const;

    void setObserver(FormObserver observer) { observer_ = std::move(observer); }

protected:
    // The form's own refusal as the user reads it (forms whose message takes values override this).
    virtual QString formRefusalText() const;
    // Whether write() sends this field's value: it is known, and changed when only changes
    // are written.
    bool sends(const QString &name) const;
    // Reads made when the window is created, before it shows.
    virtual void createRead() {}
    // The form's reads in the printer's order; they may run twice, so they only read and
    // store (a box goes through noticeAfterRead).
    virtual bool readSequence() = 0;
    // A box the read raises: shown after the reading sequence, once.
    enum class Notice { Info, Error };
    void noticeAfterRead(const QString &text, Notice kind = Notice::Info) { notices_.emplace_back(kind, text); }
    FieldState &mutableState(const QString &name);
    // A value read from the printer: stored is the value as the printer keeps it, exact tells
    // whether the control shows it as it is.
    void markRead(const QString &name, const QString &stored, bool exact);
    // A read asked for that brought nothing trustworthy: the value becomes unknown and its
    // control shows nothing.
    void markNotRead(const QString &name);
    void changed(const QString &name) const;
    void showStatus(const QString &text) const;
    // Fills fixed items, applies the shown and enabled rules.
    void applyDescriptions(std::vector<FieldDesc> fields);
    // The change rule of a field edited by the user.
    virtual void userChanged(const QString &name) { (void)name; }

private:
    // Runs a user's change: stores the new value, runs the change rule, and marks every field
    // whose value changed on the way as the user's.
    void applyUserChange(const QString &name, const FieldState &newState);
    void forgetReadValues();
    // After a late answer: what was read since the first unanswered request becomes not read.
    void distrustLateReads();
    std::optional<QString> setChoiceFromUser(const FieldDesc &desc, FieldState &state, const QString &value);
    std::optional<QString> setPartsFromUser(const FieldDesc &desc, FieldState &state, const QString &value);
    std::optional<QString> setTextFromUser(const FieldDesc &desc, FieldState &state, const QString &value);

    FormContext context_;
    std::vector<FieldDesc> fields_;
    std::map<QString, FieldState> states_;
    FormObserver observer_;
    std::vector<std::pair<Notice, QString>> notices_;
    bool readErrorShown_ = false;
    bool writeOnlyChanged_ = false;
};

// The separator a field's parts are shown with ("." for addresses, ":" for MAC addresses).
QString PartsSeparator(const FieldDesc &desc);
