#pragma once
// The fixed option codes, known by their place (1 to 22). Device objects copy the 3rd, 8th
// and 18th, device data records the 13th.
#include <array>
#include <memory>

class TConstVar {
public:
    static constexpr int CodeCount = 22;
    // The code at place 1..CodeCount.
    int Code(int place) const;

private:
    static constexpr std::array<int, CodeCount> codes_{1, 0, 0, 1, 2, 2, 1, 0, 1, 1, 0,
                                                       1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 2};
};

extern std::unique_ptr<TConstVar> ConstVar;
