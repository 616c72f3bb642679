#pragma once
// The key-value transport of the parameter forms: reading one field is one getval of its key
// decoded by its encoding; writing one field is one setval of its encoded value. The forms'
// read and write sequences are lists of these calls in the printer's order plus their
// special steps. The caller brackets the port (DevPrt_Open ... DevPrt_Release).
#include "params/ParamForm.h"
#include <QByteArray>
#include <optional>

class KvForm : public ParamForm {
public:
    using ParamForm::ParamForm;

protected:
    // getval of the field's key (after the status line when the form shows one), decoded into
    // the field; returns the reply text. Nothing is sent for a field that does not transfer.
    QString readField(const QString &name);
    // getval of a key outside the fields, with the status line of captionKey (empty: none).
    QString readKey(const QByteArray &key, const QString &captionKey = {});
    // setval of the field's value: a value read and shown as stored goes back encoded, one
    // the control cannot show goes back as stored (as received), an unknown one not at all;
    // nothing either for a field that does not transfer or has no value to send (an empty
    // edit, an address with an empty part, a caption not in its option list).
    void writeField(const QString &name);

    // The value a field would send from its control, as text; nullopt when it sends nothing.
    std::optional<QString> encoded(const FieldDesc &desc) const;
    // What the write sends for the field: nothing for an unknown value, the stored value for
    // one the control cannot show, else encoded().
    std::optional<QString> toWrite(const FieldDesc &desc) const;
    // A reply a form matched against a list itself: not read when empty, else read (exact
    // when the list holds it).
    void markChoiceRead(const QString &name, const QString &reply, bool matched);
    // A reply into the field: read (exactly shown or not) or, when it is empty or cannot be
    // decoded, not read.
    void decode(const FieldDesc &desc, const QString &reply);

    // The key of a field (forms whose key depends on the printer override this).
    virtual QByteArray keyOf(const FieldDesc &desc) const { return desc.at.key; }
    // Dots fields: printer dots to the shown value and back (the form's unit).
    virtual QString dotsToShown(int dots) const { return QString::number(dots); }
    virtual int shownToDots(int shown) const { return shown; }
    // OptionName fields: the option list a reply is looked up in, and the one written from.
    virtual QStringList readOptions(const FieldDesc &desc) const;
    virtual QStringList writeOptions(const FieldDesc &desc) const { return readOptions(desc); }

    bool statusLines = false; // the form shows "Reading ..." before each value
    // Whether the field is sent as typed (setval without lower-casing).
    static bool sentRaw(const FieldDesc &desc) { return desc.encoding == Encoding::RawText; }

private:
    void status(const QString &captionKey) const;
    // The reply shown in the control: true when shown as it is, false when the control shows
    // something else (the value is kept as stored), nullopt when it cannot be decoded.
    std::optional<bool> decodeValue(const FieldDesc &desc, const QString &reply);
    bool decodeWord(const FieldDesc &desc, FieldState &value, const QString &reply) const;
    bool decodeParts(const FieldDesc &desc, FieldState &value, const QString &reply) const;
};
