#pragma once
// A marked point on the drawing: a small square symbol with a text label
// beside it, which scripts place to point the user at something. Its size
// is in pixels, so its box follows the zoom of the view it was last drawn
// in; it is never hit and accepts every transform.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1, after the vcCadObject record: int32 version,
// position (two doubles), text (archive string), int32 reserved, int32
// size, int32 colour, byte fillPreview, int32 fillColour. A stored position
// must be finite or unset.

#include "cad/vcCadObject.h"

class DZ_EXPORT vcCadMarker : public vcCadObject {
    DECLARE_SERIAL(vcCadMarker)
public:
    static constexpr int kDefaultSize = 5;
    static constexpr utColourRef kDefaultFillColour = 200;  // red 200

    vcCadMarker() = default;
    // The text is narrow (the system's code page); empty or null gives none.
    vcCadMarker(const char* text, const gePoint2& position, int size);

    void Serialize(CArchive& ar) override;
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    void RecomputeBounds() override;

    const gePoint2& GetPosition() const { return position_; }
    void SetPosition(const gePoint2& position) { position_ = position; }
    // A narrow copy; null (empty) for an empty text.
    QByteArray GetText() const;
    void SetText(const char* text);
    // Empty gives none.
    void SetText(const QString& text) { text_ = text; }
    const QString& Text() const { return text_; }
    int GetSize() const { return size_; }
    utColourRef GetColour() const { return colour_; }
    // Each value clamped to [0, 1] (NaN counts as 0), times 255, truncated.
    void SetColour(double red, double green, double blue);
    bool GetFillPreview() const { return fillPreview_; }
    void SetFillPreview(bool on) { fillPreview_ = on; }
    utColourRef GetFillColour() const { return fillColour_; }
    void SetFillColour(utColourRef colour) { fillColour_ = colour; }

private:
    gePoint2 position_;
    QString text_;
    std::int32_t reserved_ = 0;
    std::int32_t size_ = kDefaultSize;
    utColourRef colour_ = 0;
    bool fillPreview_ = false;
    utColourRef fillColour_ = kDefaultFillColour;
};
