#include "text/txtTtfFont.h"

#include "geometry/vdContourGroup.h"
#include "resources/StringTable.h"
#include "text/txtChar.h"
#include "text/txtGlyphOutline.h"
#include "text/txtStrings.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include <QChar>
#include <QFileInfo>

namespace {

// The tolerance of the contours a glyph becomes.
constexpr double kOutlineTolerance = 0.001;
// The capital H is the reference height only when the ascender lies
// between these multiples of it; otherwise the face's H is odd.
constexpr double kLowestHRatio = 0.3;
constexpr double kHighestHRatio = 3.0;
// Synthetic bold widens strokes by this share of the em, as FreeType's own
// emboldening of a glyph slot does.
constexpr int kEmboldenShareOfEm = 24;
// The ideographic space: a character without outline, like the space.
constexpr int kIdeographicSpace = 0x3000;
// The fields the descriptor records for the face: weight and italic come
// from the style; character set 1 (default) and quality 4 (antialiased)
// are what texts are made with.
constexpr int kDescriptorCharset = 1;
constexpr int kDescriptorQuality = 4;

} // namespace

struct txtTtfFont::FaceHandle {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~FaceHandle()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

txtTtfFont::txtTtfFont(const txtFaceMatch& face, double) : txtFont(kTrueType), face_(face)
{
    spareFactor_ = 1.0;
    name_ = face.family;
    vertical_ = name_.startsWith(u'@');
    handle_ = std::make_unique<FaceHandle>();
    if (FT_Init_FreeType(&handle_->library) != 0) {
        handle_->library = nullptr;
        Fail(ResourceString(kStrFontFileNotOpened));
        return;
    }
    const QByteArray file = face.file.toUtf8();
    const FT_Error error = FT_New_Face(handle_->library, file.constData(), face.index, &handle_->face);
    if (error != 0) {
        handle_->face = nullptr;
        Fail(ResourceString(kStrFreeTypeError).arg(error));
        return;
    }
    if (!InitMetrics())
        return;
    // A Type 1 face keeps its kerning in the metrics file beside it. It is
    // attached after the metrics are read: such files may give the face an
    // ascender of 0.
    const QFileInfo info(face.file);
    const QString metrics = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".afm");
    if (!FT_IS_SFNT(handle_->face) && QFileInfo::exists(metrics))
        FT_Attach_File(handle_->face, metrics.toUtf8().constData());
}

txtTtfFont::~txtTtfFont() = default;

void txtTtfFont::Fail(const QString& reason)
{
    if (loadFailed_)
        return;
    loadFailed_ = true;
    loadError_ = ResourceString(kStrFontFileUnreadable).arg(face_.file, reason);
}

bool txtTtfFont::InitMetrics()
{
    FT_Face face = handle_->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
        Fail(ResourceString(kStrNotAnOutlineFont));
        return false;
    }
    unitsPerEm_ = face->units_per_EM;
    double ascent = face->ascender;
    double descent = -face->descender;
    double typoAscender = face->ascender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
        typoAscender = os2->sTypoAscender;
    }
    double reference = typoAscender;
    const FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (h != 0 && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE) == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        if (FT_Outline_Get_BBox(&face->glyph->outline, &box) == 0) {
            const double height = static_cast<double>(box.yMax - box.yMin);
            if (height > 0.0) {
                // A face without an ascender of its own takes its H.
                const double ratio = typoAscender / height;
                if (typoAscender <= 0.0 || (ratio > kLowestHRatio && ratio < kHighestHRatio))
                    reference = height;
            }
        }
    }
    // A face without a usable ascender still gets a size: its em square.
    if (!(reference > 0.0))
        reference = unitsPerEm_;
    referenceHeight_ = reference;
    SetHeight(1.0);
    ascent_ = ascent * scale_;
    descent_ = descent * scale_;
    return true;
}

QString txtTtfFont::GetDescriptor()
{
    if (!descriptor_.isEmpty())
        return descriptor_;
    const int fields[13] = {-unitsPerEm_,       0, 0, 0, face_.weight, face_.italic ? 1 : 0, 0, 0, kDescriptorCharset,
                            0,                  0, kDescriptorQuality, 0};
    QString d = CommonDescriptor() + QStringLiteral("1");
    for (int value : fields)
        d += u',' + QString::number(value);
    descriptor_ = d;
    return descriptor_;
}

bool txtTtfFont::HasKerning() const
{
    return handle_ && handle_->face && FT_HAS_KERNING(handle_->face);
}

double txtTtfFont::KerningAmount(int first, int second) const
{
    FT_Face face = handle_->face;
    const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(first));
    const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(second));
    if (left == 0 || right == 0)
        return 0.0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0)
        return 0.0;
    return static_cast<double>(delta.x) / referenceHeight_;
}

const txtTtfFont::Glyph* txtTtfFont::LoadGlyph(int code)
{
    if (auto found = glyphs_.find(code); found != glyphs_.end())
        return found->second.outline ? &found->second : nullptr;
    Glyph& glyph = glyphs_[code];
    if (!handle_ || !handle_->face || code < 0)
        return nullptr;
    FT_Face face = handle_->face;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0)
        return nullptr;
    const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP);
    if (error != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        // The face lists the glyph but cannot give it: the file is damaged.
        Fail(ResourceString(kStrFreeTypeError).arg(error));
        return nullptr;
    }
    FT_Outline& outline = face->glyph->outline;
    double advance = static_cast<double>(face->glyph->advance.x);
    if (face_.embolden && outline.n_points > 0) {
        const FT_Pos strength = unitsPerEm_ / kEmboldenShareOfEm;
        FT_Outline_EmboldenXY(&outline, strength, strength);
        advance += static_cast<double>(strength);
    }
    txtGlyphTransform transform;
    transform.divisor = referenceHeight_;
    transform.hasMatrix = face_.hasMatrix;
    transform.xx = face_.xx;
    transform.xy = face_.xy;
    transform.yx = face_.yx;
    transform.yy = face_.yy;
    glyph.outline = ConvertGlyphOutline(outline, transform, kOutlineTolerance);
    if (!glyph.outline) {
        Fail(ResourceString(kStrFreeTypeError).arg(0));
        return nullptr;
    }
    glyph.advance = advance / referenceHeight_;
    const txtChar centred(code, QString(), glyph.outline->Clone(), glyph.advance);
    glyph.centred = centred.Outline()->Clone();
    glyph.centreOffset = centred.CentreOffset();
    glyph.glyphWidth = centred.GlyphWidth();
    return &glyph;
}

std::unique_ptr<vdContourGroup> txtTtfFont::GlyphOutline(int code)
{
    const Glyph* glyph = LoadGlyph(code);
    return glyph ? glyph->outline->Clone() : nullptr;
}

std::unique_ptr<txtChar> txtTtfFont::GetChar(int code, txtChar* previous)
{
    const Glyph* glyph = LoadGlyph(code);
    if (!glyph)
        return nullptr;
    std::unique_ptr<vdContourGroup> outline = glyph->centred->Clone();
    if (!outline)
        return nullptr;
    const bool space = code == txtChar::kSpace || code == kIdeographicSpace ||
                       (code <= 0xFFFF && QChar(static_cast<char16_t>(code)).isSpace());
    if (outline->IsEmpty() && !space)
        return nullptr;
    std::unique_ptr<txtChar> character = txtChar::FromCentred(code, GetDescriptor(), std::move(outline),
                                                              glyph->advance, glyph->centreOffset, glyph->glyphWidth);
    KernWithPrevious(previous, *character, 1.0);
    return character;
}
