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
// - Fonts are made once per font and kept while the shaper lives.
// - Characters a font has no glyph for are left out.

#include "import/CadTextShaper.h"
#include "platform/Export.h"

#include <map>
#include <memory>

class txtFont;

class DZ_EXPORT txtCadTextShaper : public CadTextShaper {
public:
    txtCadTextShaper();
    ~txtCadTextShaper() override;

    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont& font) override;

private:
    txtFont* FontFor(const CadTextFont& font);
    std::unique_ptr<txtFont> OutlineFont(const CadTextFont& font) const;
    std::unique_ptr<txtFont> SingleLineFont() const;

    std::map<QString, std::unique_ptr<txtFont>> fonts_;
};
