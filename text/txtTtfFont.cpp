#include "text/txtTtfFont.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "resources/StringTable.h"
#include "text/txtChar.h"
#include "text/txtGlyphOutline.h"
#include "text/txtKerningPairs.h"
#include "text/txtOpenTypeKerning.h"
#include "text/txtStrings.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include <QChar>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

using namespace dz::resources;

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
// How many opened faces are kept for the fonts made next.
constexpr std::size_t kKeptFaces = 8;
// and how many bytes of their files at most (the last face is always kept).
constexpr qint64 kKeptBytes = 64 * 1024 * 1024;
// A kept face's file is compared with its bytes in pieces of this size.
constexpr std::size_t kComparedPiece = 64 * 1024;

// The identity, size and times (to the nanosecond) of a file: while they
// stay as they were when its bytes were read, the file is taken to hold the
// same bytes without reading it again (a text is made many times from one
// face). Any write moves the change time.
struct txtFileSignature {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static txtFileSignature Of(const QString& path)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const txtFileSignature& other) const
    {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return valid && other.valid && device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

} // namespace

struct txtTtfFont::Glyph {
    std::unique_ptr<vdContourGroup> outline;
    double advance = 0.0;
    // The outline centred as a character keeps it, with what centring
    // found: made once per glyph and shared by the characters made of it.
    std::shared_ptr<const vdContourGroup> centred;
    double centreOffset = 0.0;
    double glyphWidth = 0.0;
    // Why a glyph the face lists could not be made (empty when it was, or
    // when the face has none for the code).
    QString failure;
};

// An opened face with its metrics and the glyphs made from it.
struct txtTtfFont::SharedFace {
    std::mutex mutex;
    FT_Library library = nullptr;
    QByteArray bytes;
    FT_Face face = nullptr;
    // Why the face cannot serve (empty when it can).
    QString failure;
    int unitsPerEm = 0;
    double referenceHeight = 1.0;
    double ascent = 0.0;
    double descent = 0.0;
    std::map<int, Glyph> glyphs;
    // The kerning of OpenType faces (null for other faces, which kern
    // through FreeType), and the pairs asked for so far.
    std::unique_ptr<txtOpenTypeKerning> openTypeKerning;
    std::map<std::pair<int, int>, int> pairAdjustments;

    // Opens the face from the bytes of its file (null when they could not
    // be read).
    SharedFace(const txtFaceMatch& match, const std::optional<QByteArray>& content);
    ~SharedFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    SharedFace(const SharedFace&) = delete;
    SharedFace& operator=(const SharedFace&) = delete;

    // The advance adjustment of first before second, in design units; the
    // caller holds the mutex.
    int PairAdjustment(int first, int second);

private:
    bool ReadMetrics();
};

txtTtfFont::SharedFace::SharedFace(const txtFaceMatch& match, const std::optional<QByteArray>& content)
{
    if (!content || FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        failure = ResourceString(kStrFontFileNotOpened);
        return;
    }
    // The face reads from a copy of the file in memory: a file FreeType maps
    // would stop the program if it were cut short while the face is kept.
    bytes = *content;
    const FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()),
                                              static_cast<FT_Long>(bytes.size()), match.index, &face);
    if (error != 0) {
        face = nullptr;
        failure = ResourceString(kStrFreeTypeError).arg(error);
        return;
    }
    if (!ReadMetrics())
        return;
    // A Type 1 face keeps its kerning in the metrics file beside it. It is
    // attached after the metrics are read: such files may give the face an
    // ascender of 0.
    const QFileInfo info(match.file);
    const QString metrics = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".afm");
    if (!FT_IS_SFNT(face) && QFileInfo::exists(metrics))
        FT_Attach_File(face, metrics.toUtf8().constData());
    if (FT_IS_SFNT(face))
        openTypeKerning = std::make_unique<txtOpenTypeKerning>(bytes, match.index);
}

int txtTtfFont::SharedFace::PairAdjustment(int first, int second)
{
    const auto key = std::make_pair(first, second);
    if (const auto found = pairAdjustments.find(key); found != pairAdjustments.end())
        return found->second;
    int amount = 0;
    if (openTypeKerning) {
        amount = openTypeKerning->PairAdjustment(static_cast<char32_t>(first), static_cast<char32_t>(second));
    } else if (FT_HAS_KERNING(face)) {
        const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(first));
        const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(second));
        FT_Vector delta{0, 0};
        if (left != 0 && right != 0 && FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) == 0)
            amount = static_cast<int>(delta.x);
    }
    pairAdjustments.emplace(key, amount);
    return amount;
}

bool txtTtfFont::SharedFace::ReadMetrics()
{
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
        failure = ResourceString(kStrNotAnOutlineFont);
        return false;
    }
    unitsPerEm = face->units_per_EM;
    ascent = face->ascender;
    descent = -face->descender;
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
        reference = unitsPerEm;
    referenceHeight = reference;
    return true;
}

namespace {

// The faces opened last, most recent first, with what each was opened as.
struct OpenedFace {
    txtFaceMatch match;
    std::shared_ptr<void> face;
    // What the file looked like when the face's bytes were last found in it.
    txtFileSignature signature;
};

std::optional<QByteArray> ReadFontFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Whether the file holds exactly these bytes, read a piece at a time.
bool FileHolds(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != bytes.size())
        return false;
    std::vector<char> piece(kComparedPiece);
    qint64 at = 0;
    for (;;) {
        const qint64 read = file.read(piece.data(), static_cast<qint64>(piece.size()));
        if (read < 0 || at + read > bytes.size())
            return false;
        if (read == 0)
            return at == bytes.size();
        if (std::memcmp(piece.data(), bytes.constData() + at, static_cast<std::size_t>(read)) != 0)
            return false;
        at += read;
    }
}

bool SameFace(const txtFaceMatch& a, const txtFaceMatch& b)
{
    return a.file == b.file && a.index == b.index && a.embolden == b.embolden && a.hasMatrix == b.hasMatrix &&
           (!a.hasMatrix || (a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy));
}

} // namespace

txtTtfFont::txtTtfFont(const txtFaceMatch& face, double) : txtFont(kTrueType), face_(face)
{
    spareFactor_ = 1.0;
    name_ = face.family;
    vertical_ = name_.startsWith(u'@');

    static std::mutex openedMutex;
    static std::list<OpenedFace> opened;
    // A kept face serves while its file holds the same bytes.
    std::shared_ptr<SharedFace> kept;
    txtFileSignature keptSignature;
    {
        const std::lock_guard<std::mutex> lock(openedMutex);
        for (const OpenedFace& entry : opened) {
            if (SameFace(entry.match, face)) {
                kept = std::static_pointer_cast<SharedFace>(entry.face);
                keptSignature = entry.signature;
                break;
            }
        }
    }
    if (kept) {
        // A file whose size or times moved is compared byte by byte: a copy
        // of the same face put in its place still serves.
        const txtFileSignature now = txtFileSignature::Of(face.file);
        const bool same = now == keptSignature || FileHolds(face.file, kept->bytes);
        const std::lock_guard<std::mutex> lock(openedMutex);
        const auto it =
            std::find_if(opened.begin(), opened.end(), [&kept](const OpenedFace& entry) { return entry.face == kept; });
        if (it != opened.end()) {
            if (same) {
                it->signature = now;
                opened.splice(opened.begin(), opened, it);
            } else {
                opened.erase(it);
            }
        }
        if (same)
            shared_ = std::move(kept);
    }
    if (!shared_) {
        // The signature is taken before the bytes: a file changed while it
        // is read is compared again next time.
        const txtFileSignature signature = txtFileSignature::Of(face.file);
        shared_ = std::make_shared<SharedFace>(face, ReadFontFile(face.file));
        if (shared_->failure.isEmpty()) {
            const std::lock_guard<std::mutex> lock(openedMutex);
            opened.push_front(OpenedFace{face, shared_, signature});
            qint64 keptBytes = 0;
            std::size_t count = 0;
            auto it = opened.begin();
            for (; it != opened.end(); ++it) {
                keptBytes += std::static_pointer_cast<SharedFace>(it->face)->bytes.size();
                if (++count > kKeptFaces || (count > 1 && keptBytes > kKeptBytes))
                    break;
            }
            opened.erase(it, opened.end());
        }
    }
    if (!shared_->failure.isEmpty()) {
        Fail(shared_->failure);
        return;
    }
    unitsPerEm_ = shared_->unitsPerEm;
    referenceHeight_ = shared_->referenceHeight;
    SetHeight(1.0);
    ascent_ = shared_->ascent * scale_;
    descent_ = shared_->descent * scale_;
    // Filled with the pairs the text asks for, in design units.
    kerning_ = std::make_unique<txtKerningPairs>(std::vector<txtKerningPairs::Pair>{}, scale_);
}

txtTtfFont::~txtTtfFont() = default;

void txtTtfFont::Fail(const QString& reason)
{
    if (loadFailed_)
        return;
    loadFailed_ = true;
    loadError_ = ResourceString(kStrFontFileUnreadable).arg(face_.file, reason);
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

void txtTtfFont::RecordPair(int first, int second)
{
    // A stored pair holds 16-bit codes: characters beyond them do not kern.
    if (!kerning_ || first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF)
        return;
    const auto key = std::make_pair(first, second);
    if (!askedPairs_.insert(key).second)
        return;
    int amount = 0;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        amount = shared_->PairAdjustment(first, second);
    }
    if (amount != 0)
        kerning_->Add(txtKerningPairs::Pair{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second),
                                            static_cast<std::int32_t>(amount)});
}

const txtTtfFont::Glyph* txtTtfFont::LoadGlyph(int code)
{
    if (!shared_ || !shared_->face || code < 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (auto found = shared_->glyphs.find(code); found != shared_->glyphs.end()) {
        if (!found->second.failure.isEmpty())
            Fail(found->second.failure);
        return found->second.outline ? &found->second : nullptr;
    }
    Glyph& glyph = shared_->glyphs[code];
    FT_Face face = shared_->face;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0)
        return nullptr;
    const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP);
    if (error != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        // The face lists the glyph but cannot give it: the file is damaged.
        glyph.failure = ResourceString(kStrFreeTypeError).arg(error);
        Fail(glyph.failure);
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
    std::unique_ptr<vdContourGroup> converted = dz::text::ConvertGlyphOutline(outline, transform, kOutlineTolerance);
    if (!converted) {
        glyph.failure = ResourceString(kStrFreeTypeError).arg(0);
        Fail(glyph.failure);
        return nullptr;
    }
    glyph.advance = advance / referenceHeight_;
    const txtChar centred(code, QString(), converted->Clone(), glyph.advance);
    std::shared_ptr<vdContourGroup> shared = centred.Outline()->Clone();
    // The boxes are cached now, under the lock: characters on other threads
    // then only read the shared outline.
    if (shared) {
        for (const vdContour* contour : *shared)
            contour->BoundingBox2D();
    }
    glyph.centred = std::move(shared);
    glyph.centreOffset = centred.CentreOffset();
    glyph.glyphWidth = centred.GlyphWidth();
    glyph.outline = std::move(converted);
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
    const std::shared_ptr<const vdContourGroup>& outline = glyph->centred;
    if (!outline)
        return nullptr;
    const bool space = code == txtChar::kSpace || code == kIdeographicSpace ||
                       (code <= 0xFFFF && QChar(static_cast<char16_t>(code)).isSpace());
    if (outline->IsEmpty() && !space)
        return nullptr;
    std::unique_ptr<txtChar> character = txtChar::FromCentred(code, GetDescriptor(), outline,
                                                              glyph->advance, glyph->centreOffset, glyph->glyphWidth);
    if (previous && previous->FontDescriptor() == character->FontDescriptor())
        RecordPair(previous->Code(), code);
    KernWithPrevious(previous, *character, 1.0);
    return character;
}
