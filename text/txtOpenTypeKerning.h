#pragma once
// The kerning of a pair of characters in an OpenType face (TrueType or CFF
// outlines), as a text shaper applies it: the 'kern' feature's pair
// adjustments of the GPOS table or, in a face without them, the old 'kern'
// table. Read through HarfBuzz.
//
// CONTRACT
// - Amounts are how far the second character moves along the line, in
//   the face's design units (what a stored kerning pair holds as the first
//   character's advance adjustment).
// - Only pair kerning: ligatures, contextual alternates and the other
//   substitutions are switched off, and a pair the face draws with other
//   glyphs than the characters' own (or whose first glyph is a mark) kerns
//   by 0, since the text engine draws each character's own glyph.
// - The face's bytes are borrowed and must outlive this object; one object
//   serves one thread at a time.

#include <QByteArray>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

class txtOpenTypeKerning {
public:
    txtOpenTypeKerning(const QByteArray& faceBytes, int faceIndex);
    ~txtOpenTypeKerning();
    txtOpenTypeKerning(const txtOpenTypeKerning&) = delete;
    txtOpenTypeKerning& operator=(const txtOpenTypeKerning&) = delete;

    int PairAdjustment(char32_t first, char32_t second);

private:
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
};
