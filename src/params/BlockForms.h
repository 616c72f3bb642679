#pragma once
// The block forms of the label and receipt printers, each one row of a table: its class, its
// layout (the fields it shows and where they sit in the 256-byte block, BlockFields.h), its
// model rules and what a failed first read does. All of them run the one block life cycle of
// BlockForm; the few with a rule of their own (Rowan asks the printer's language again before
// it reads, Birch enables its reprint groups by the detection mode) add only that.
#include "params/BlockForm.h"
#include <QStringList>
#include <memory>

// The block form of a class (Cedar included); null for any other class.
std::unique_ptr<BlockForm> CreateBlockForm(const QString &className, FormContext context);
// Every block form's class, in the table's order.
QStringList BlockFormClasses();
