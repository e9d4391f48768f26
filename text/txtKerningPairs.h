#pragma once
// The kerning pairs of a font: for a pair of character codes, how much the
// pen moves closer or further after the first one. The amounts are kept in
// the units they came in and multiplied by the scale when looked up.
//
// IMPLEMENTATION DETAILS
// Stored form: int32 version 1, int32 count, double scale, then count
// records of uint16 first code, uint16 second code and int32 amount. The
// count is checked against the bytes that remain.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <cstdint>
#include <vector>

class DZ_EXPORT txtKerningPairs : public CObject {
    DECLARE_SERIAL(txtKerningPairs)
public:
    struct Pair {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        std::int32_t amount = 0;
    };

    txtKerningPairs() = default;
    txtKerningPairs(std::vector<Pair> pairs, double scale) : pairs_(std::move(pairs)), scale_(scale) {}

    void Serialize(CArchive& ar) override;

    // scale x the amount of the first stored pair (first, second); 0 when
    // there is none.
    double GetKerning(int first, int second) const;

    int Count() const { return static_cast<int>(pairs_.size()); }
    double Scale() const { return scale_; }
    const std::vector<Pair>& Pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
    double scale_ = 1.0;
};
