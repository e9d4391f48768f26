/*
 * Builds the fonts that text tests measure against. BoxFont makes each character on request from
 * rectangles multiplied by the font's scale, so expected positions can be worked out by hand.
 * PrivateFontConfig swaps the text engine's fontconfig configuration for a fresh one and puts the
 * old one back when it dies, so nested objects of this type must end in reverse order of creation.
 * FixtureFontDesign fills a stroke font in memory, which WriteFixtureFont then stores.
 */
#include "text/tests/support/TextFixtures.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "text/txtChar.h"
#include "text/txtFontConfig.h"
#include "text/txtKorvaneChar.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

using namespace dz::text;

BoxFont::BoxFont(const QString& name, bool vertical) : txtFont(kOwnFormat)
{
    name_ = name;
    vertical_ = vertical;
    missing = {'~'};
}

// The last LineTo returns to the first point and closes the box. It runs counter-clockwise only
// when x0 < x1 and y0 < y1.
std::unique_ptr<vdContour> RectangleContour(double x0, double y0, double x1, double y1)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{x0, y0});
    c->LineTo(gePoint2{x1, y0});
    c->LineTo(gePoint2{x1, y1});
    c->LineTo(gePoint2{x0, y1});
    c->LineTo(gePoint2{x0, y0});
    return c;
}

std::unique_ptr<txtChar> BoxFont::GetChar(int code, txtChar* previous)
{
    if (code > 0x2000 || std::find(missing.begin(), missing.end(), code) != missing.end())
        return nullptr;
    // At scale 10 a letter's box runs from x = 1 to x = 7, is 10 high and advances by 8.
    const double s = scale_;
    auto outline = std::make_unique<vdContourGroup>();
    double advance = kSpaceAdvance * s;
    if (code != txtChar::kSpace) {
        advance = kAdvance * s;
        outline->AddTail(RectangleContour(kBearing * s, 0.0, (kBearing + kGlyphWidth) * s, 1.0 * s));
        if (code == 'o' || code == 'O') {
            auto hole = RectangleContour(0.25 * s, 0.25 * s, 0.55 * s, 0.75 * s);
            // Reversed to clockwise, so that the hole runs against the box around it.
            hole->Reverse();
            outline->AddTail(std::move(hole));
        }
    }
    auto character = std::make_unique<txtChar>(code, GetDescriptor(), std::move(outline), advance);
    KernWithPrevious(previous, *character, scale_);
    return character;
}

QString BoxFont::GetDescriptor()
{
    return CommonDescriptor() + QStringLiteral("1,0,");
}

void BoxFont::SetKerning(std::vector<txtKerningPairs::Pair> pairs)
{
    kerning_ = std::make_unique<txtKerningPairs>(std::move(pairs), 1.0);
}

PrivateFontConfig::PrivateFontConfig(const std::vector<QString>& files)
{
    config_ = FcConfigCreate();
    // The new configuration is installed before the files are added, since AddTextFontFile is
    // given no configuration and works on the installed one.
    previous_ = SetTextFontConfig(config_);
    for (const QString& file : files) {
        if (!AddTextFontFile(file))
            refused_.push_back(file);
    }
}

PrivateFontConfig::~PrivateFontConfig()
{
    // The old configuration goes back first; otherwise the text engine would for a moment point to
    // a destroyed one.
    SetTextFontConfig(previous_);
    FcConfigDestroy(config_);
}

QString DejaVuSansFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QString DejaVuSansBoldFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

QString DejaVuSerifFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

QString NimbusSansOtfFile()
{
    return QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
}

QString NimbusSansType1File()
{
    return QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
}

txtKorvaneFontDesign FixtureFontDesign(const QString& name)
{
    txtKorvaneFontDesign design;
    design.name = name;
    design.height = 1.0;
    design.scale = 0.5;
    design.ascent = 0.8;
    design.descent = 0.2;
    design.referenceHeight = 1.0;
    design.ownValue = 7;
    // An amount of -100 at scale 0.001 stands for a kerning of -0.1.
    design.kerning = std::make_unique<txtKerningPairs>(
        std::vector<txtKerningPairs::Pair>{{static_cast<std::uint16_t>('A'), static_cast<std::uint16_t>('V'), -100}},
        0.001);
    const auto stroke = [](std::initializer_list<gePoint2> points) {
        auto group = std::make_unique<vdContourGroup>();
        group->AddTail(OpenContour(points));
        return group;
    };
    design.glyphs[' '] = std::make_unique<txtKorvaneChar>(' ', 0.5, nullptr);
    design.glyphs['A'] = std::make_unique<txtKorvaneChar>('A', 1.0, stroke({{0.1, 0.0}, {0.5, 1.0}, {0.9, 0.0}}));
    design.glyphs['V'] = std::make_unique<txtKorvaneChar>('V', 1.0, stroke({{0.1, 1.0}, {0.5, 0.0}, {0.9, 1.0}}));
    return design;
}

bool WriteFixtureFont(const QString& path, const QString& name)
{
    txtKorvaneFontDesign design = FixtureFontDesign(name);
    return txtKorvaneFont::Write(path, design);
}
