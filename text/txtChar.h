#pragma once
// One character of a text: its code, the descriptor of the font that made
// it, and its own outline, already at the text's size, with the baseline at
// y = 0 and the glyph box centred on x = 0. Where it stands is not stored:
// the block lays its lines out along its base curve whenever it is drawn,
// measured or machined (txtBlock).
//
// CONTRACT
// - An outline group that holds no contour is a character without ink (a
//   space); a null outline is a character the lines refuse.
// - Outlines are shared, never changed once a character holds them:
//   characters of one glyph hold the font's outline of it, and characters
//   scaled alike hold one scaled outline (txtScaledOutlines). Scaling gives
//   the character a new outline; storing gives it a copy of its own first,
//   since the archive writes an object it has seen once as a reference.
// - The pen moves from one character to the next by advance + extraSpacing;
//   the glyph's centre lies centreOffset past the pen position.
//
// IMPLEMENTATION DETAILS
// Stored form, version 3: int32 version, int32 code, descriptor (string),
// double advance, the outline as an object, doubles centreOffset,
// extraSpacing, scaleX, scaleY, spacingScale, glyphWidth (version 2 on; a
// version 1 character has twice its centreOffset) and the constant 1.0
// (version 3 on, read and not used). Loaded outlines are put at z = 0.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

class vdContourGroup;

// The outlines one scaling made, by the outline they were made from:
// characters that shared an outline before the scaling share its scaled
// copy after it. Serves one set of factors only.
class DZ_EXPORT txtScaledOutlines {
public:
    // The outline scaled by (x, y), made on the first call for it.
    std::shared_ptr<const vdContourGroup> Scaled(const std::shared_ptr<const vdContourGroup>& outline, double x,
                                                 double y);

private:
    // The source is kept alive so that its address names it.
    std::unordered_map<const vdContourGroup*,
                       std::pair<std::shared_ptr<const vdContourGroup>, std::shared_ptr<const vdContourGroup>>>
        made_;
};

class DZ_EXPORT txtChar : public CObject {
    DECLARE_SERIAL(txtChar)
public:
    static constexpr int kSpace = 32;

    // What the archive creates.
    txtChar();
    // Centres the outline: its box (flattened at 0.001) gives centreOffset
    // and glyphWidth, and the outline is moved by -centreOffset along x.
    txtChar(int code, const QString& fontDescriptor, std::unique_ptr<vdContourGroup> outline, double advance);
    // A character whose outline is centred already, with the centre offset
    // and glyph width that centring found (fonts that make the same glyph
    // many times centre it once).
    static std::unique_ptr<txtChar> FromCentred(int code, const QString& fontDescriptor,
                                                std::shared_ptr<const vdContourGroup> outline, double advance,
                                                double centreOffset, double glyphWidth);
    ~txtChar() override;

    void Serialize(CArchive& ar) override;
    // A copy through the stored form; null when it fails.
    std::unique_ptr<txtChar> Copy() const;

    int Code() const { return code_; }
    bool IsSpace() const { return code_ == kSpace; }
    const QString& FontDescriptor() const { return fontDescriptor_; }
    double CentreOffset() const { return centreOffset_; }
    double GlyphWidth() const { return glyphWidth_; }
    double Advance() const { return advance_; }
    double ExtraSpacing() const { return extraSpacing_; }
    // False, changing nothing, for a spacing the character cannot store.
    bool SetExtraSpacing(double value);
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    double SpacingScale() const { return spacingScale_; }
    const vdContourGroup* Outline() const { return outline_.get(); }
    // Whether the outline holds at least one contour.
    bool HasContours() const;
    // Whether the character stores and reads back: its own values (the
    // rule its writer and reader share: advance, centre offset, extra
    // spacing and glyph width within the drawing's reach, scales finite)
    // and its outline (its spans within the drawing's reach, as their
    // writers hold them). A character out of range, from a damaged font or
    // an absurd size, is not made.
    bool IsStorable() const;
    // The two halves, for walks that check a shared outline once.
    bool HasStorableValues() const;
    static bool IsStorableOutline(const vdContourGroup& outline);

    // advance + extraSpacing.
    double GetAdvance() const { return advance_ + extraSpacing_; }
    // The descriptor's text height times scaleY; 1 when it gives none.
    double GetHeight() const;
    // The top of the outline's box when that lies above 0, else 0.
    double GetInkHeight() const;

    // Spaces: widths, advance and scaleX by wordSpacing, scaleY by y, extra
    // spacing by spacing, outline untouched. Others: glyph width and scaleX
    // by x, centreOffset and advance by x * advanceFactor, scaleY by y,
    // extra spacing and spacingScale by spacing, outline scaled by (x, y).
    // Characters scaled alike through one txtScaledOutlines share their
    // scaled outlines.
    void Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor);
    void Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor,
               txtScaledOutlines& outlines);

private:
    std::int32_t code_ = 0;
    QString fontDescriptor_;
    double centreOffset_ = 0.0;
    double glyphWidth_ = 0.0;
    double advance_ = 0.0;
    std::shared_ptr<const vdContourGroup> outline_;
    double extraSpacing_ = 0.0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    double spacingScale_ = 1.0;
    // The descriptor's text height, read once (NaN until then).
    mutable double descriptorHeight_ = std::numeric_limits<double>::quiet_NaN();
};
