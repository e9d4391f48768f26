#pragma once
// The text engine's shaper for the drawing import (CadTextShaper): a line
// of a drawing's text becomes the outlines of its letters, set in the
// style's font at cap height 1, letter after letter with the font's
// advances and kerning.
//
// CONTRACT
// - Outline fonts: the installed face whose file has the style's font file
//   name, else the style's family, else a family named like the file,
//   each through fontconfig; when none is installed, the program's usual
//   face. Single-line styles: the program's single-line font (the own font
//   whose file is "Sencilla.kfont", else the first own font), else the
//   usual face.
// - A character the font lacks (for the single-line font: one outside its
//   256 codes, or a code it has no glyph for) is drawn from the installed
//   outline face that fontconfig's coverage gives for it
//   (FindFaceForCharacter: for the style's face, or a sans-serif one for
//   the single-line font), at its own cap height 1, as a drawing program
//   draws wide characters from a "big font". Letters kern only with
//   letters of their own font. A character that no installed face has is
//   left out and reported in the line's `missing`.
// - Fonts are made once per font and kept while the shaper lives; so is
//   the face each character was found in for a style, or that none was.

#include "import/CadTextShaper.h"
#include "platform/Export.h"

#include <map>
#include <memory>
#include <utility>

class txtFont;
struct txtFaceMatch;

class DZ_EXPORT txtCadTextShaper : public CadTextShaper {
public:
    txtCadTextShaper();
    ~txtCadTextShaper() override;

    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont& font) override;

private:
    txtFont* FontFor(const QString& key, const CadTextFont& font);
    std::unique_ptr<txtFont> OutlineFont(const CadTextFont& font) const;
    std::unique_ptr<txtFont> SingleLineFont() const;
    // The font that draws the character for the style of the key, whose
    // own font is `face`; null when no installed face has it.
    txtFont* FallbackFor(const QString& key, const CadTextFont& font, const txtFont& face, char32_t character);
    txtFont* FallbackFont(const txtFaceMatch& match);

    std::map<QString, std::unique_ptr<txtFont>> fonts_;
    // The faces characters were found in, by face; null for one that
    // cannot be read.
    std::map<QString, std::unique_ptr<txtFont>> fallbackFonts_;
    // By style key and character; null when no face has the character.
    std::map<std::pair<QString, char32_t>, txtFont*> fallbackFor_;
};
