#pragma once
// One glyph of a font file of the program's own format: its code, its
// advance and its outline, in the font's outline units.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 code, double advance, the
// outline as an object or null.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class txtChar;
class vdContourGroup;

class DZ_EXPORT txtKorvaneChar : public CObject {
    DECLARE_SERIAL(txtKorvaneChar)
public:
    txtKorvaneChar();
    txtKorvaneChar(int code, double advance, std::unique_ptr<vdContourGroup> outline);
    ~txtKorvaneChar() override;

    void Serialize(CArchive& ar) override;

    int Code() const { return code_; }
    double Advance() const { return advance_; }
    const vdContourGroup* Outline() const { return outline_.get(); }

    // A character of an independent copy of the outline scaled by the
    // scale; null for a scale of 0 or a copy that fails.
    std::unique_ptr<txtChar> MakeChar(double scale, const QString& descriptor) const;

private:
    std::int32_t code_ = 0;
    double advance_ = 0.0;
    std::unique_ptr<vdContourGroup> outline_;
};
