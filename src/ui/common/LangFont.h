#pragma once
// The language's interface font on a form.
class QWidget;

// Applies CurrentInterfaceFont() to a form and to its labels, buttons (push, radio, check),
// item views, group boxes, line edits, tab widgets, combo boxes, rich-text edits and plain
// QFrame panels; labels are then resized to their text. Other widgets keep a font of their
// own and otherwise inherit the form's, as Qt propagates fonts.
void ApplyLangFont(QWidget *form);
