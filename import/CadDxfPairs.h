#pragma once
// Internal to the DXF reader: one record's group-code pairs as our own
// record readers take them, and the readings of a value the scan checked
// (a real as the DXF library reads it, a comma standing for the decimal
// point; the fallback where a value is not of its kind).

#include "geometry/gePoint2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cad_detail {

struct DxfPair {
    int code = 0;
    std::string_view value;
};

using DxfPairs = std::vector<DxfPair>;

double PairReal(std::string_view value, double fallback = 0.0);
long long PairInteger(std::string_view value, long long fallback = 0);
// A handle (hexadecimal); 0 when the value is none.
std::uint64_t PairHandle(std::string_view value);
// Without blanks around it.
std::string PairTrimmed(std::string_view value);
// Without blanks around it, in upper case: names compared without case.
std::string PairName(std::string_view value);
// A text value without its line end (leading blanks belong to the text).
std::string PairText(std::string_view value);

// Walks a record's pairs in order, taking each where it is due: the
// readers of structured records (hatch boundaries, leaders, multilines)
// stop where the data break off and keep what came before.
class DxfPairCursor {
public:
    explicit DxfPairCursor(const DxfPairs& pairs, std::size_t from = 0) : pairs_(pairs), at_(from) {}

    bool AtEnd() const { return at_ >= pairs_.size(); }
    int Code() const { return AtEnd() ? -1 : pairs_[at_].code; }
    std::string_view Value() const { return AtEnd() ? std::string_view() : pairs_[at_].value; }
    void Skip() { ++at_; }
    std::size_t Position() const { return at_; }
    // Moves to the next pair of the code; false (at the end) when none is left.
    bool SeekCode(int code);

    // The pair's value when the next pair has that code (taken), else none.
    bool Text(int code, std::string& out);
    bool Integer(int code, long long& out);
    bool Real(int code, double& out);
    bool Point(int xCode, gePoint2& out);

private:
    const DxfPairs& pairs_;
    std::size_t at_ = 0;
};

} // namespace cad_detail
