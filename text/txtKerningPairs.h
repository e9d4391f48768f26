#pragma once
// The kerning pairs of a font: for a pair of character codes, how much the
// pen moves closer or further after the first one. The amounts are kept in
// the units they came in and multiplied by the scale when looked up.
//
// IMPLEMENTATION DETAILS
// Stored form: int32 version 1, int32 count, double scale, then count
// records of uint16 first code, uint16 second code and int32 amount. The
// count is checked against the bytes that remain. Look-ups go through an
// index of the first pair of each code pair, so a long text costs one
// look-up per character whatever the number of pairs.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <cstdint>
#include <unordered_map>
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
    txtKerningPairs(std::vector<Pair> pairs, double scale);

    // Appends a pair; an earlier pair of the same codes keeps counting.
    void Add(const Pair& pair);

    void Serialize(CArchive& ar) override;

    // scale x the amount of the first stored pair (first, second); 0 when
    // there is none.
    double GetKerning(int first, int second) const;

    int Count() const { return static_cast<int>(pairs_.size()); }
    double Scale() const { return scale_; }
    const std::vector<Pair>& Pairs() const { return pairs_; }

private:
    void Reindex();

    std::vector<Pair> pairs_;
    double scale_ = 1.0;
    // (first << 16 | second) -> the amount of the first stored pair.
    std::unordered_map<std::uint32_t, std::int32_t> firstAmounts_;
};
