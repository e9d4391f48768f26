#pragma once
// What differs between the two engraver models the library is built for.

namespace device {

struct DeviceModel {
    const char* apiVersion;
    // Axis values of positions, origins and moves: X, Y, Z and on Tavik-B A.
    int axes;
    bool hasUserArea;

    static constexpr DeviceModel TavikA() { return {"V100", 3, false}; }
    static constexpr DeviceModel TavikB() { return {"V001", 4, true}; }
};

} // namespace device
