#pragma once
// Every field a block form can show, by its stable name: the label-layout rows (LabelLayout.h,
// at their label offsets) and the fields only other layouts hold (serial port, Ethernet,
// print method, origins, sensor, ...). A layout places the fields it shows at its own offsets,
// so each family's layout reads as a list of (field, offset) a reviewer checks line by line.
#include "params/FieldDesc.h"
#include <initializer_list>
#include <vector>

namespace BlockFields {

// One field of a layout: where it sits in this family's block. width, and min..max of a number,
// stay as the field has them unless given (0).
struct Place {
    const char *name;
    int offset;
    int width = 0;
    int min = 0;
    int max = 0;
};

// The named fields at their places, in the order given (an unknown name is a programming error).
std::vector<FieldDesc> Placed(std::initializer_list<Place> places);

} // namespace BlockFields
