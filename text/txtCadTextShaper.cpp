#include "text/txtCadTextShaper.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdContourGroup.h"
#include "platform/Cp1252.h"
#include "text/txtChar.h"
#include "text/txtFontConfig.h"
#include "text/txtKorvaneFont.h"
#include "text/txtKorvaneFontList.h"
#include "text/txtTtfFont.h"

#include <QFileInfo>

using namespace dz::text;

namespace {

// The file of the program's single-line font.
const QString kSingleLineFontFile = QStringLiteral("Sencilla.kfont");
// Own fonts hold the codes 0 to 255.
constexpr int kOwnFontCodes = 256;

bool Usable(const txtFont* font)
{
    return font != nullptr && !font->LoadFailed();
}

// The code the font is asked for: the character itself, or for the own
// fonts' 256 codes its Windows-1252 byte.
int CodeFor(const txtFont& font, char32_t character)
{
    if (font.Kind() != txtFont::kOwnFormat || character < kOwnFontCodes)
        return static_cast<int>(character);
    const QString text = QString::fromUcs4(&character, 1);
    const QByteArray byte = dz::platform::EncodeCp1252(text);
    return byte.size() == 1 && byte != "?" ? static_cast<unsigned char>(byte[0]) : txtChar::kSpace;
}

} // namespace

txtCadTextShaper::txtCadTextShaper() = default;
txtCadTextShaper::~txtCadTextShaper() = default;

std::unique_ptr<txtFont> txtCadTextShaper::OutlineFont(const CadTextFont& font) const
{
    std::vector<QString> families;
    if (const std::optional<QString> byFile = FindFamilyOfFontFile(font.fontFile))
        families.push_back(*byFile);
    if (!font.family.isEmpty())
        families.push_back(font.family);
    if (!font.fontFile.isEmpty())
        families.push_back(QFileInfo(font.fontFile).completeBaseName());
    families.push_back(DefaultTrueTypeFamily());
    for (const QString& family : families) {
        if (const std::optional<txtFaceMatch> face = FindInstalledFace(family, font.bold, font.italic)) {
            auto made = std::make_unique<txtTtfFont>(*face, 1.0);
            if (Usable(made.get()))
                return made;
        }
    }
    return nullptr;
}

std::unique_ptr<txtFont> txtCadTextShaper::SingleLineFont() const
{
    const std::vector<txtKorvaneFontInfo>& own = txtKorvaneFontList::Instance().Entries();
    const txtKorvaneFontInfo* chosen = own.empty() ? nullptr : &own.front();
    for (const txtKorvaneFontInfo& entry : own)
        if (QFileInfo(entry.path).fileName().compare(kSingleLineFontFile, Qt::CaseInsensitive) == 0)
            chosen = &entry;
    if (chosen == nullptr)
        return nullptr;
    auto made = std::make_unique<txtKorvaneFont>(chosen->path, 1.0, true);
    return Usable(made.get()) ? std::move(made) : nullptr;
}

txtFont* txtCadTextShaper::FontFor(const CadTextFont& font)
{
    const QString key = font.singleLine ? QStringLiteral("|single")
                                        : font.fontFile + u'|' + font.family + u'|' + QString::number(font.bold) +
                                              QString::number(font.italic);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        std::unique_ptr<txtFont> made = font.singleLine ? SingleLineFont() : nullptr;
        if (!made)
            made = OutlineFont(font);
        found = fonts_.emplace(key, std::move(made)).first;
    }
    return found->second.get();
}

std::optional<CadShapedLine> txtCadTextShaper::Shape(const QString& text, const CadTextFont& font)
{
    txtFont* face = FontFor(font);
    if (face == nullptr)
        return std::nullopt;
    // All characters first: a character's kerning with the next one is
    // given to it when the next is made.
    std::vector<std::unique_ptr<txtChar>> characters;
    txtChar* previous = nullptr;
    for (const char32_t character : text.toUcs4()) {
        std::unique_ptr<txtChar> made = face->GetChar(CodeFor(*face, character), previous);
        if (!made)
            continue;
        previous = made.get();
        characters.push_back(std::move(made));
    }
    CadShapedLine line;
    line.descent = face->Descent();
    double pen = 0.0;
    for (const auto& character : characters) {
        const geMatrix3 place = dz::geometry::TranslationMatrix2D(geVector2{pen + character->CentreOffset(), 0.0});
        if (const vdContourGroup* outline = character->Outline()) {
            for (const vdContour* contour : *outline) {
                std::unique_ptr<vdContour> copy = contour->Clone();
                if (copy && copy->Transform(place))
                    line.outlines.push_back(std::move(copy));
            }
        }
        pen += character->GetAdvance();
    }
    line.advance = pen;
    return line;
}
