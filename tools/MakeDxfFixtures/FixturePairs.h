#pragma once
// Writes the DXF test drawings pair by pair: the group-code pairs as
// drawing programs write them, and a few entities and sections every
// fixture needs.

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>

namespace dxffixtures {

// Writes group-code pairs as drawing programs do: the code right-aligned in
// three places, the value on the next line, LF line ends.
class Pairs {
public:
    Pairs& operator()(int code, const char* value)
    {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\n", code);
        text_ += line;
        text_ += value;
        text_ += '\n';
        return *this;
    }
    Pairs& Header(std::initializer_list<std::pair<const char*, int>> ints = {})
    {
        (*this)(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1015")(9, "$INSUNITS")(70, "4");
        for (const auto& [name, value] : ints)
            (*this)(9, name)(70, std::to_string(value).c_str());
        return (*this)(0, "ENDSEC");
    }
    // A header of these integer variables alone (no units unless given).
    Pairs& BareHeader(std::initializer_list<std::pair<const char*, int>> ints)
    {
        (*this)(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1015");
        for (const auto& [name, value] : ints)
            (*this)(9, name)(70, std::to_string(value).c_str());
        return (*this)(0, "ENDSEC");
    }
    // name, colour, flags
    Pairs& LayerTable(std::initializer_list<std::tuple<const char*, const char*, const char*>> layers)
    {
        (*this)(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, std::to_string(layers.size()).c_str());
        for (const auto& [name, colour, flags] : layers)
            (*this)(0, "LAYER")(2, name)(70, flags)(62, colour)(6, "CONTINUOUS");
        return (*this)(0, "ENDTAB")(0, "ENDSEC");
    }
    Pairs& Entities() { return (*this)(0, "SECTION")(2, "ENTITIES"); }
    Pairs& End() { return (*this)(0, "ENDSEC")(0, "EOF"); }
    // An LWPOLYLINE of vertices x, y, bulge (an empty bulge is none).
    Pairs& Polyline(const char* layer, const char* flags,
                    std::initializer_list<std::tuple<const char*, const char*, const char*>> vertices)
    {
        (*this)(0, "LWPOLYLINE")(8, layer)(100, "AcDbPolyline")(90, std::to_string(vertices.size()).c_str())(70, flags);
        for (const auto& [x, y, bulge] : vertices) {
            (*this)(10, x)(20, y);
            if (*bulge)
                (*this)(42, bulge);
        }
        return *this;
    }
    Pairs& Line(const char* layer, const char* x1, const char* y1, const char* x2, const char* y2)
    {
        return (*this)(0, "LINE")(8, layer)(10, x1)(20, y1)(30, "0.0")(11, x2)(21, y2)(31, "0.0");
    }
    Pairs& Circle(const char* layer, const char* x, const char* y, const char* r)
    {
        return (*this)(0, "CIRCLE")(8, layer)(10, x)(20, y)(30, "0.0")(40, r);
    }
    Pairs& Insert(const char* layer, const char* block, const char* x, const char* y,
                  std::initializer_list<std::pair<int, const char*>> more = {})
    {
        (*this)(0, "INSERT")(8, layer)(2, block)(10, x)(20, y)(30, "0.0");
        for (const auto& [code, value] : more)
            (*this)(code, value);
        return *this;
    }
    QByteArray Bytes() const { return QByteArray::fromStdString(text_); }

private:
    std::string text_;
};

// Binary values: an integer in so many little-endian bytes, a real as its
// eight bytes.
inline QByteArray Little(std::uint64_t value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline QByteArray Real(double value)
{
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return Little(raw, 8);
}

} // namespace dxffixtures
