#pragma once
// The shared words and messages: texts every window uses for its messages and option
// words, read in one pass when the main window captions itself (at its first show and after
// each language change) and kept until the next pass.
#include <QString>
#include <QStringList>

// The keys of the shared texts, in reading order; the first three are the message-box
// captions.
const QStringList &SharedTextKeys();

// Catalogue key of the message shown after front-sensor learning; kept among the shared
// texts under this key.
extern const QString FrontLearnTextKey;

// Reads every shared text in the current language, sets MsgCaptionInfo, MsgCaptionError and
// MsgCaptionWarn, copies the front-learn message and reads the interface font (ReadLangFont).
void LoadSharedTexts();

// The text of a shared key as last loaded; empty before the first load and for keys that
// are not shared texts.
QString SharedText(const QString &key);
