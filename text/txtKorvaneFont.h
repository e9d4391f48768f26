#pragma once
// The font of kind 1: a compound file of the program's own format (".kfont"
// in the installation's "Fonts" folder) holding the font information
// record and 256 glyphs for the codes 0 to 255, their outlines already
// drawn as contours (single-line fonts keep open strokes).
//
// CONTRACT
// - A font whose file cannot be read has its load-failed flag set and the
//   reason in LoadError, naming what was wrong; it makes no characters.
// - Codes outside 0 to 255 and codes without a glyph come out as the space
//   glyph (with the space's code); without a space glyph, as nothing.
//
// IMPLEMENTATION DETAILS
// Storage "KorvaneFontInfo", stream "Info": the information record
// (txtFont::SerializeVersionInfo), int32 own version (1; 0 and 1 read),
// int32 own value. Storage "KorvaneFontData", stream "GLYPHS_0_255": int32
// version 1, then 256 txtKorvaneChar objects or nulls in code order.

#include "text/txtFont.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"

#include <array>
#include <memory>

class CArchive;

// What a font file is made from, for the programs that write font files.
struct DZ_EXPORT txtKorvaneFontDesign {
    QString name;
    double height = 1.0;
    double scale = 1.0;
    double ascent = 1.0;
    double descent = 0.0;
    double referenceHeight = 1.0;
    bool vertical = false;
    std::int32_t ownValue = 0;
    std::unique_ptr<txtKerningPairs> kerning;
    std::array<std::unique_ptr<txtKorvaneChar>, 256> glyphs;
};

class DZ_EXPORT txtKorvaneFont : public txtFont {
public:
    static constexpr int kGlyphCount = 256;

    // The height sets no size: the font's sizes are those of its file.
    txtKorvaneFont(const QString& path, double height, bool readGlyphs);
    ~txtKorvaneFont() override;

    std::unique_ptr<txtChar> GetChar(int code, txtChar* previous) override;
    QString GetDescriptor() override;

    // Which parts of the font file are read: the version information and
    // the glyph outlines (a font only listed by name needs neither).
    struct LoadParts {
        bool information = true;
        bool glyphs = true;
    };
    bool Load(const QString& path, const LoadParts& parts);
    void SerializeVersionInfo(CArchive& ar);
    void SerializeGlyphData(CArchive& ar);

    const QString& Path() const { return path_; }
    const QString& LoadError() const { return loadError_; }
    std::int32_t OwnValue() const { return ownValue_; }
    const txtKorvaneChar* Glyph(int code) const;

    // Writes a font file from a design (the program itself only reads
    // them); false when the file cannot be written.
    static bool Write(const QString& path, txtKorvaneFontDesign& design);

private:
    txtKorvaneFont();

    QString path_;
    QString descriptor_;
    std::int32_t ownValue_ = 0;
    std::array<std::unique_ptr<txtKorvaneChar>, kGlyphCount> glyphs_;
    QString loadError_;
};
