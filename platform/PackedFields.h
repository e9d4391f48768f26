#pragma once
// A record's fixed fields read as one block, then taken from it one after
// another in their stored order: records read by the thousand (drawing
// objects, contours, spans) cost one read each instead of one per field.
// The caller reads a block of exactly the fields' stored sizes.

#include <cstdint>
#include <cstring>

namespace dz::platform {

class PackedFields {
public:
    explicit PackedFields(const std::uint8_t* bytes) : at_(bytes) {}

    // A field stored as its own bytes.
    template <class Field>
    void Take(Field& field)
    {
        std::memcpy(&field, at_, sizeof field);
        at_ += sizeof field;
    }
    // A stored bool is one byte, true when it is not 0.
    void Take(bool& field) { field = *at_++ != 0; }

private:
    const std::uint8_t* at_;
};

} // namespace dz::platform
