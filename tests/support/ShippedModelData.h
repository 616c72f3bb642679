#pragma once
// The shipped files/ of the source tree as the program's configuration, with the neutral
// Label edition, its protocol lists and the lists of asked models loaded; the process-wide
// settings it changes are restored afterwards.
#include <QString>

class ShippedModelData {
public:
    ShippedModelData();
    ~ShippedModelData();
    ShippedModelData(const ShippedModelData &) = delete;
    ShippedModelData &operator=(const ShippedModelData &) = delete;

private:
    QString filesPath_, toolType_, oemCo_;
};
