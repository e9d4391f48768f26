#pragma once
// Fonts and files for the tests of the text engine and of the code above
// it: a font double with simple glyphs whose sizes are known, a private
// fontconfig configuration that holds only the test fonts, and a small font
// file of the program's own format.

#include "text/txtFont.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneFont.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

struct _FcConfig;
class vdContour;

// A font of kind 1 whose glyphs are rectangles: every letter and digit is a
// closed box 0.6 wide and 1 high with a left side bearing of 0.1 and an
// advance of 0.8; 'o' and 'O' hold a hole; the space has an advance of 0.3
// and no outline; codes in `missing` (by default '~' and everything above
// 0x2000) give no character. Heights scale everything.
class BoxFont : public txtFont {
public:
    static constexpr double kGlyphWidth = 0.6;
    static constexpr double kBearing = 0.1;
    static constexpr double kAdvance = 0.8;
    static constexpr double kSpaceAdvance = 0.3;

    explicit BoxFont(const QString& name = QStringLiteral("Cajas"), bool vertical = false);

    std::unique_ptr<txtChar> GetChar(int code, txtChar* previous) override;
    QString GetDescriptor() override;

    void SetKerning(std::vector<txtKerningPairs::Pair> pairs);
    std::vector<int> missing;
};

// A closed counter-clockwise rectangle contour.
std::unique_ptr<vdContour> RectangleContour(double x0, double y0, double x1, double y1);

// Installs a fontconfig configuration holding only the given font files for
// the text engine's lookups while it lives; the files that could not be
// added are kept.
class PrivateFontConfig {
public:
    explicit PrivateFontConfig(const std::vector<QString>& files);
    ~PrivateFontConfig();
    PrivateFontConfig(const PrivateFontConfig&) = delete;
    PrivateFontConfig& operator=(const PrivateFontConfig&) = delete;

    const std::vector<QString>& Refused() const { return refused_; }

private:
    _FcConfig* config_ = nullptr;
    _FcConfig* previous_ = nullptr;
    std::vector<QString> refused_;
};

// The installed test fonts (Debian's fonts-dejavu-core and fonts-urw-base35).
QString DejaVuSansFile();
QString DejaVuSansBoldFile();
QString DejaVuSerifFile();
QString NimbusSansOtfFile();
QString NimbusSansType1File();
// The family names fontconfig gives them.
inline const QString kDejaVuSans = QStringLiteral("DejaVu Sans");
inline const QString kDejaVuSerif = QStringLiteral("DejaVu Serif");
inline const QString kNimbusSans = QStringLiteral("Nimbus Sans");

// A small font file of the program's own format: name "Trazo", info record
// scale 0.5, ascent 0.8, descent 0.2, reference height 1, own value 7, one
// kerning pair ('A', 'V', -100) at scale 0.001; glyphs for ' ' (advance
// 0.5, no outline), 'A' (an open stroke /\ of advance 1) and 'V' (an open
// stroke \/ of advance 1). False when it cannot be written.
bool WriteFixtureFont(const QString& path, const QString& name = QStringLiteral("Trazo"));
txtKorvaneFontDesign FixtureFontDesign(const QString& name);
