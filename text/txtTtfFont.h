#pragma once
// The font of kind 0: an installed outline face (TrueType, CFF or Type 1),
// read through FreeType at its design size so that outlines and kerning
// come in design units, and scaled so that the capital H, not the em
// square, is one text height high. Each character's outline is converted
// exactly (txtGlyphOutline) and handed out in a txtChar.
//
// CONTRACT
// - The font's height is always 1 (the H is one unit high); text blocks are
//   sized afterwards.
// - A face that cannot be opened, or whose glyphs fail to load, sets the
//   load-failed flag with a reason naming the file; a code the face has no
//   glyph for gives no character (the text leaves it out).
// - The descriptor is made once per font.
//
// IMPLEMENTATION DETAILS
// Metrics: ascent and descent from the OS/2 table's win values (the face's
// own for faces without one), the reference height the typographic
// ascender, replaced by the exact height of 'H' when their ratio lies
// strictly between 0.3 and 3. Kerning: the font's kerning pairs are filled
// with the pairs its text asks for, in design units, from the GPOS pair
// adjustments or the 'kern' table of an OpenType face (txtOpenTypeKerning),
// or through FreeType from the metrics file beside a Type 1 face. The
// opened face, its metrics, the outlines of glyphs already made and the
// pairs asked for are shared by the fonts of the same face: the last few
// faces opened are kept, read into memory, and serve while their files
// keep the same identity, size and times, or, when those moved, still hold
// the same bytes.

#include "text/txtFont.h"
#include "text/txtFontConfig.h"

#include <memory>
#include <set>
#include <utility>

class vdContourGroup;

class DZ_EXPORT txtTtfFont : public txtFont {
public:
    // The height argument sets no size (see above).
    txtTtfFont(const txtFaceMatch& face, double height);
    ~txtTtfFont() override;

    std::unique_ptr<txtChar> GetChar(int code, txtChar* previous) override;
    QString GetDescriptor() override;

    const QString& LoadError() const { return loadError_; }
    const txtFaceMatch& Face() const { return face_; }
    int UnitsPerEm() const { return unitsPerEm_; }

    // The outline of a glyph in text units before centring (for tests);
    // null when the glyph cannot be loaded.
    std::unique_ptr<vdContourGroup> GlyphOutline(int code);

private:
    struct Glyph;
    struct SharedFace;

    void Fail(const QString& reason);
    const Glyph* LoadGlyph(int code);
    // Adds the pair's kerning to the font's pairs, once per pair.
    void RecordPair(int first, int second);

    txtFaceMatch face_;
    std::shared_ptr<SharedFace> shared_;
    int unitsPerEm_ = 0;
    QString descriptor_;
    QString loadError_;
    std::set<std::pair<int, int>> askedPairs_;
};
