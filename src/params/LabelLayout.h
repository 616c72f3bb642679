#pragma once
// The label layout of the 256-byte parameter block, shared by the label printers' block forms
// (Cedar, Larch, Maple, Oleander, Cypress, Poplar, Linden and the network forms). One row per
// field: where it sits in the block, how it is encoded and the control that shows it. A form
// takes the rows its controls show and adds its own model rules to them.
#include "params/FieldDesc.h"
#include <initializer_list>
#include <vector>

namespace LabelLayout {

// Language keys (of list items) as a list.
QStringList Keys(std::initializer_list<const char *> keys);
// Every row, in block order.
const std::vector<FieldDesc> &Rows();
// The named rows, in the order given (an unknown name is a programming error).
std::vector<FieldDesc> Rows(std::initializer_list<const char *> names);

} // namespace LabelLayout
