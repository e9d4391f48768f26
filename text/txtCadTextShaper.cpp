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

#include <algorithm>
#include <optional>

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

// An own font's code for a character: the character itself for the 256
// codes, else its Windows-1252 byte; nothing for a character outside both.
std::optional<int> OwnCode(char32_t character)
{
    if (character < kOwnFontCodes)
        return static_cast<int>(character);
    const QString text = QString::fromUcs4(&character, 1);
    const QByteArray byte = dz::platform::EncodeCp1252(text);
    if (byte.size() != 1 || byte == "?")
        return std::nullopt;
    return static_cast<unsigned char>(byte[0]);
}

// The code the font is asked for: the character itself, or for an own
// font its code, the space when it has none.
int CodeFor(const txtFont& font, char32_t character)
{
    if (font.Kind() != txtFont::kOwnFormat)
        return static_cast<int>(character);
    return OwnCode(character).value_or(txtChar::kSpace);
}

// Characters that draw nothing by nature: spaces, line and paragraph
// breaks, controls, format characters and variation selectors. A font
// without them leaves them out (the own fonts set their space); they are
// never missing.
bool DrawsNothing(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (character >= 0xFE00 && character <= 0xFE0F) || (character >= 0xE0100 && character <= 0xE01EF);
    }
}

// The character in the font; null when the font has no glyph for it (an
// own font would set its space in its place).
std::unique_ptr<txtChar> MakeIn(txtFont& font, char32_t character, txtChar* previous)
{
    const auto* own = dynamic_cast<const txtKorvaneFont*>(&font);
    if (own == nullptr)
        return font.GetChar(static_cast<int>(character), previous);
    const std::optional<int> code = OwnCode(character);
    return code && own->Glyph(*code) != nullptr ? font.GetChar(*code, previous) : nullptr;
}

QString StyleKey(const CadTextFont& font)
{
    return font.singleLine ? QStringLiteral("|single")
                           : font.fontFile + u'|' + font.family + u'|' + QString::number(font.bold) +
                                 QString::number(font.italic);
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

txtFont* txtCadTextShaper::FontFor(const QString& key, const CadTextFont& font)
{
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        std::unique_ptr<txtFont> made = font.singleLine ? SingleLineFont() : nullptr;
        if (!made)
            made = OutlineFont(font);
        found = fonts_.emplace(key, std::move(made)).first;
    }
    return found->second.get();
}

txtFont* txtCadTextShaper::FallbackFont(const txtFaceMatch& match)
{
    const QString key = match.file + u'|' + QString::number(match.index) + u'|' + QString::number(match.weight) +
                        QString::number(match.italic);
    auto found = fallbackFonts_.find(key);
    if (found == fallbackFonts_.end()) {
        auto made = std::make_unique<txtTtfFont>(match, 1.0);
        found = fallbackFonts_.emplace(key, Usable(made.get()) ? std::move(made) : nullptr).first;
    }
    return found->second.get();
}

txtFont* txtCadTextShaper::FallbackFor(const QString& key, const CadTextFont& font, const txtFont& face,
                                       char32_t character)
{
    const auto lookup = std::make_pair(key, character);
    const auto found = fallbackFor_.find(lookup);
    if (found != fallbackFor_.end())
        return found->second;
    // An outline style's characters come from the face most like its own;
    // the single-line font's from a plain one.
    const auto* outline = dynamic_cast<const txtTtfFont*>(&face);
    const std::optional<txtFaceMatch> match =
        outline ? FindFaceForCharacter(character, outline->Face().family, font.bold, font.italic)
                : FindFaceForCharacter(character, QString(), false, false);
    txtFont* made = match ? FallbackFont(*match) : nullptr;
    fallbackFor_.emplace(lookup, made);
    return made;
}

std::optional<CadShapedLine> txtCadTextShaper::Shape(const QString& text, const CadTextFont& font)
{
    const QString key = StyleKey(font);
    txtFont* face = FontFor(key, font);
    if (face == nullptr)
        return std::nullopt;
    CadShapedLine line;
    line.descent = face->Descent();
    // All characters first: a character's kerning with the next one is
    // given to it when the next is made, and only by the font that made
    // both.
    std::vector<std::unique_ptr<txtChar>> characters;
    txtChar* previous = nullptr;
    const txtFont* previousFont = nullptr;
    const auto after = [&](const txtFont* font) { return font == previousFont ? previous : nullptr; };
    for (const char32_t character : text.toUcs4()) {
        txtFont* from = face;
        const bool inkless = DrawsNothing(character);
        std::unique_ptr<txtChar> made = inkless ? face->GetChar(CodeFor(*face, character), after(face))
                                                : MakeIn(*face, character, after(face));
        // A space the face lacks still takes its room (an ideographic one
        // in a Latin face).
        if (!made && (!inkless || QChar::category(character) == QChar::Separator_Space)) {
            from = FallbackFor(key, font, *face, character);
            made = from ? MakeIn(*from, character, after(from)) : nullptr;
            if (!made && !inkless)
                line.missing.push_back(character);
            if (made && !inkless)
                line.descent = std::max(line.descent, from->Descent());
        }
        if (!made)
            continue;
        previous = made.get();
        previousFont = from;
        characters.push_back(std::move(made));
    }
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
