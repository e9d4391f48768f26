#include "text/txtOpenTypeKerning.h"

#include <hb-ot.h>
#include <hb.h>

#include <array>

namespace {

// Kerning on; every feature that could put other glyphs in the characters'
// place off.
const std::array<hb_feature_t, 9>& PairKerningFeatures()
{
    static const std::array<hb_feature_t, 9> features = [] {
        std::array<hb_feature_t, 9> list{};
        const char* const names[] = {"kern", "-liga", "-clig", "-dlig", "-calt",
                                     "-rlig", "-ccmp", "-locl", "-rclt"};
        for (std::size_t i = 0; i < list.size(); ++i)
            hb_feature_from_string(names[i], -1, &list[i]);
        return list;
    }();
    return features;
}

} // namespace

txtOpenTypeKerning::txtOpenTypeKerning(const QByteArray& faceBytes, int faceIndex)
{
    blob_ = hb_blob_create(faceBytes.constData(), static_cast<unsigned>(faceBytes.size()), HB_MEMORY_MODE_READONLY,
                           nullptr, nullptr);
    face_ = hb_face_create(blob_, static_cast<unsigned>(faceIndex));
    // A new font's scale is the face's units per em: positions come in
    // design units.
    font_ = hb_font_create(face_);
    buffer_ = hb_buffer_create();
}

txtOpenTypeKerning::~txtOpenTypeKerning()
{
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

int txtOpenTypeKerning::PairAdjustment(char32_t first, char32_t second)
{
    hb_codepoint_t firstGlyph = 0;
    hb_codepoint_t secondGlyph = 0;
    if (!hb_font_get_nominal_glyph(font_, first, &firstGlyph) || !hb_font_get_nominal_glyph(font_, second, &secondGlyph))
        return 0;
    if (hb_ot_layout_get_glyph_class(face_, firstGlyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
        return 0;
    hb_buffer_clear_contents(buffer_);
    const hb_codepoint_t codes[2] = {first, second};
    hb_buffer_add_codepoints(buffer_, codes, 2, 0, 2);
    // Left to right whatever the script: the text engine lays every line
    // out that way.
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer_);
    const auto& features = PairKerningFeatures();
    hb_shape(font_, buffer_, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
    if (count != 2 || glyphs[0].codepoint != firstGlyph || glyphs[1].codepoint != secondGlyph)
        return 0;
    // Where the second glyph lands against where it would without kerning:
    // GPOS moves it by the first glyph's advance; the 'kern' table's amount
    // is split between the first advance and the second glyph's offset.
    return static_cast<int>(positions[0].x_advance - hb_font_get_glyph_h_advance(font_, firstGlyph) +
                            positions[1].x_offset);
}
