#pragma once
// The receipt text window's compiled-in model data. The lists live in BuiltinModelData.cpp
// with all other model data; they have a header of their own so that only the receipt
// window's units depend on them.
#include <QString>

// The model word the receipt window creates its printer object with: a fixed word for the
// base models the printer library does not know under their own name, else empty (the bound
// printer's own word).
QString ReceiptFixedModelWord(const QString &basName);

// How a base model's CPCL receipt job is laid out.
struct CpclReceiptOptions {
    bool printableHeight = false; // the header's height is the window's height choice
    bool lineByLine = false;      // one TEXT line per typed line instead of the whole text in one
    bool rowHeight = false;       // the step between those lines is the window's row-height choice
};
CpclReceiptOptions CpclReceiptOptionsFor(const QString &basName);
