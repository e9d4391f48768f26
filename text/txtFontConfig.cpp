/*
 * Turns family names, styles, file names and characters into installed font faces by asking
 * fontconfig. Request builds the pattern for a family and style, MatchFace takes fontconfig's
 * single best answer to it, and FaceOf copies what is needed into a txtFaceMatch, so a result
 * outlives the patterns it came from. FindFaceForCharacter instead walks a whole sorted list from
 * SortFaces. Installed faces and sorted lists are cached, and code that changes the configuration
 * has to call ForgetFaces, or lookups would go on answering from the old one.
 */
#include "text/txtFontConfig.h"

#include "resources/StringTable.h"
#include "text/txtStrings.h"

#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H


#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

using namespace dz::resources;

namespace {

// The face a new text starts in when it is installed.
constexpr char kUsualDefaultFamily[] = "Times New Roman";
// What a character is looked for in when no family is given: the
// single-line fonts' strokes are closest to a sans-serif face.
constexpr char kCharacterFallbackFamily[] = "sans-serif";

// The configuration set by SetTextFontConfig, returned by reference so that one function serves to
// read and to replace it. The pointer is only held: nothing here destroys the configuration.
FcConfig*& ConfigSlot()
{
    static FcConfig* config = nullptr;
    return config;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The outline faces of the configuration, best first for the request they
// were sorted for (kept for FcFontRenderPrepare).
struct SortedFaces {
    Pattern request;
    FcFontSet* faces = nullptr;
    SortedFaces() = default;
    SortedFaces(const SortedFaces&) = delete;
    SortedFaces& operator=(const SortedFaces&) = delete;
    ~SortedFaces()
    {
        if (faces)
            FcFontSetDestroy(faces);
    }
};

// The faces found so far in the configuration lookups use: every text
// block asks for its face, and fontconfig's matching costs far more than
// building a short text. Forgotten when the configuration or its files
// change; only faces found are kept, so a missing family is looked up anew.
struct FaceCache {
    // Guards both maps. It is held for the look-up and for the insertion, but not during the slow
    // fontconfig calls between them.
    std::mutex mutex;
    std::map<std::tuple<QString, bool, bool>, txtFaceMatch> faces;
    // fontconfig's order of the faces for a family, weight and slant, in
    // which a character a text's face lacks is looked for.
    std::map<std::tuple<QString, bool, bool>, std::shared_ptr<const SortedFaces>> sorted;
};

FaceCache& Faces()
{
    static FaceCache cache;
    return cache;
}

void ForgetFaces()
{
    FaceCache& cache = Faces();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.faces.clear();
    cache.sorted.clear();
}

FcConfig* Config()
{
    return ConfigSlot() ? ConfigSlot() : FcConfigGetCurrent();
}

// The result points into the byte array, which has to stay alive and unchanged for as long as the
// pointer is used.
const FcChar8* Utf8(const QByteArray& bytes)
{
    return reinterpret_cast<const FcChar8*>(bytes.constData());
}

// A pattern that states no format is let through. Code that lists fonts therefore has to request
// FC_FONTFORMAT, or this test would accept every one of them.
bool IsOutlineFormat(FcPattern* pattern)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return true;
    const QByteArray f(reinterpret_cast<const char*>(format));
    return f == "TrueType" || f == "CFF" || f == "Type 1";
}

// A face can carry several family names, for example in different languages, so each is compared
// until the pattern has no value at the next index.
bool HasFamily(FcPattern* pattern, const QString& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (QString::fromUtf8(reinterpret_cast<const char*>(name)).compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString NotInstalled(const QString& family)
{
    return ResourceString(kStrFontNotInstalled).arg(family);
}

} // namespace

_FcConfig* dz::text::SetTextFontConfig(_FcConfig* config)
{
    ForgetFaces();
    return std::exchange(ConfigSlot(), config);
}

namespace {

// Empty when the pattern has no family, which FaceOf then turns into no face.
QString FamilyOf(FcPattern* pattern)
{
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) != FcResultMatch)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

enum class MatchRule { kThatFamily, kAnyFamily };

// The request for a family in a weight and slant, completed by the
// configuration's rules and fontconfig's defaults.
Pattern Request(FcConfig* config, const QString& family, bool bold, bool italic)
{
    const QByteArray name = family.toUtf8();
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(name));
    // fontconfig has a weight scale of its own: 700 converts to 200 (bold) and 400 to 80
    // (regular).
    FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(bold ? 700.0 : 400.0));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions, in this order, before a pattern is matched or sorted:
    // first the configuration's rules, which may add replacement families, then defaults for what
    // is still unset.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The face a prepared match names, under the family given; nothing for a
// face that is no outline face or has no file.
std::optional<txtFaceMatch> FaceOf(FcPattern* match, const QString& family, bool bold, bool italic)
{
    FcBool outline = FcTrue;
    FcPatternGetBool(match, FC_OUTLINE, 0, &outline);
    FcChar8* file = nullptr;
    if (!outline || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    txtFaceMatch face;
    face.family = family;
    if (face.family.isEmpty() || face.family.startsWith(u'@'))
        return std::nullopt;
    face.file = QString::fromUtf8(reinterpret_cast<const char*>(file));
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    // This is the style asked for, not the face's own: a family with only a regular face still
    // reports 700 for bold, and embolden tells whether the strokes need thickening.
    face.weight = bold ? 700 : 400;
    face.italic = italic;
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
        face.embolden = embolden != FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
        // An identity matrix counts as none. With xx 1, xy 0.2, yx 0 and yy 1 the flag is set, and
        // a point at height 10 moves right by 2.
        face.hasMatrix = !(matrix->xx == 1.0 && matrix->xy == 0.0 && matrix->yx == 0.0 && matrix->yy == 1.0);
        face.xx = matrix->xx;
        face.xy = matrix->xy;
        face.yx = matrix->yx;
        face.yy = matrix->yy;
    }
    return face;
}

// fontconfig's best outline face for the family, weight and slant; with
// kThatFamily only a face of the family itself counts. The face's family is
// the one asked for, or the match's own family.
std::optional<txtFaceMatch> MatchFace(const QString& family, bool bold, bool italic, MatchRule rule)
{
    FcConfig* config = Config();
    Pattern pattern = Request(config, family, bold, italic);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || !IsOutlineFormat(match.get()))
        return std::nullopt;
    // FcFontMatch offers its closest face even for an unknown family, so getting a match does not
    // prove that the family is installed. The names in the match decide that.
    if (rule == MatchRule::kThatFamily && !HasFamily(match.get(), family))
        return std::nullopt;
    return FaceOf(match.get(), rule == MatchRule::kThatFamily ? family : FamilyOf(match.get()), bold, italic);
}

// Sorted once per family, weight and slant: the order does not depend on
// the character, and sorting every face of the machine costs far more than
// walking the sorted list.
std::shared_ptr<const SortedFaces> SortFaces(FcConfig* config, const QString& family, bool bold, bool italic)
{
    FaceCache& cache = Faces();
    const auto key = std::make_tuple(family, bold, italic);
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.sorted.find(key);
        if (found != cache.sorted.end())
            return found->second;
    }
    auto sorted = std::make_shared<SortedFaces>();
    sorted->request = Request(config, family, bold, italic);
    FcResult result = FcResultNoMatch;
    // Untrimmed: trimming drops a face whose characters the faces before it
    // cover, bitmap faces among them, which draw nothing here.
    sorted->faces = FcFontSort(config, sorted->request.get(), FcFalse, nullptr, &result);
    // The sort ran without the lock. If another thread has stored the same key meanwhile, emplace
    // keeps and returns that list, and this one is freed.
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.sorted.emplace(key, std::move(sorted)).first->second;
}

bool HasCharacter(FcPattern* face, char32_t character)
{
    FcCharSet* characters = nullptr;
    // A face that states no coverage counts as lacking the character.
    return FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) == FcResultMatch &&
           FcCharSetHasChar(characters, static_cast<FcChar32>(character));
}

} // namespace

std::optional<txtFaceMatch> dz::text::FindInstalledFace(const QString& family, bool bold, bool italic, QString* reason)
{
    if (reason)
        reason->clear();
    if (family.isEmpty()) {
        if (reason)
            *reason = ResourceString(kStrNoFontChosen);
        return std::nullopt;
    }
    FaceCache& cache = Faces();
    const auto key = std::make_tuple(family, bold, italic);
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.faces.find(key);
        if (found != cache.faces.end())
            return found->second;
    }
    std::optional<txtFaceMatch> face = MatchFace(family, bold, italic, MatchRule::kThatFamily);
    if (!face) {
        if (reason)
            *reason = NotInstalled(family);
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.faces.emplace(key, *face);
    return face;
}

std::optional<QString> dz::text::FindFamilyOfFontFile(const QString& fileName)
{
    // Only the last part of the path counts, so fonts/Serif.ttf and serif.TTF look for the same
    // file. A path ending in a slash has no file name and finds nothing.
    const QString wanted = QFileInfo(fileName).fileName();
    if (wanted.isEmpty())
        return std::nullopt;
    Pattern pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // FcFontList fills in only the properties named here; FC_FONTFORMAT is among them for the sake
    // of IsOutlineFormat.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern.get(), objects);
    FcObjectSetDestroy(objects);
    std::optional<QString> found;
    if (set) {
        for (int i = 0; i < set->nfont && !found; ++i) {
            FcChar8* file = nullptr;
            FcChar8* name = nullptr;
            if (!IsOutlineFormat(set->fonts[i]) || FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch)
                continue;
            // The strings belong to the set, so they are copied before the set is destroyed below.
            const QString path = QString::fromUtf8(reinterpret_cast<const char*>(file));
            if (QFileInfo(path).fileName().compare(wanted, Qt::CaseInsensitive) == 0)
                found = QString::fromUtf8(reinterpret_cast<const char*>(name));
        }
        FcFontSetDestroy(set);
    }
    return found;
}

std::optional<txtFaceMatch> dz::text::FindSubstituteFace(const QString& family, bool bold, bool italic)
{
    if (family.isEmpty())
        return std::nullopt;
    return MatchFace(family, bold, italic, MatchRule::kAnyFamily);
}

std::optional<txtFaceMatch> dz::text::FindFaceForCharacter(char32_t character, const QString& family, bool bold,
                                                          bool italic)
{
    FcConfig* config = Config();
    const QString wanted = family.isEmpty() ? QString::fromLatin1(kCharacterFallbackFamily) : family;
    // The shared pointer keeps the patterns alive during the walk, even if ForgetFaces empties the
    // cache meanwhile.
    const std::shared_ptr<const SortedFaces> sorted = SortFaces(config, wanted, bold, italic);
    if (!sorted->faces)
        return std::nullopt;
    for (int i = 0; i < sorted->faces->nfont; ++i) {
        FcPattern* face = sorted->faces->fonts[i];
        // These tests read the listed face directly. Preparing builds a new pattern, so it is left
        // for a face that has the character.
        if (!IsOutlineFormat(face) || !HasCharacter(face, character))
            continue;
        // A listed face is the font as installed. Preparing merges the request into it and applies
        // the configuration's font rules, which is where synthetic bold and slant come from.
        Pattern prepared(FcFontRenderPrepare(config, sorted->request.get(), face));
        if (!prepared)
            continue;
        // A face that FaceOf refuses, such as one without a file, does not end the search; the
        // next one is tried.
        if (std::optional<txtFaceMatch> match = FaceOf(prepared.get(), FamilyOf(prepared.get()), bold, italic))
            return match;
    }
    return std::nullopt;
}

QStringList dz::text::ListOutlineFamilies()
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern.get(), objects);
    FcObjectSetDestroy(objects);
    QStringList families;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* name = nullptr;
            if (!IsOutlineFormat(set->fonts[i]) ||
                FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch)
                continue;
            const QString family = QString::fromUtf8(reinterpret_cast<const char*>(name));
            if (!family.isEmpty() && !family.startsWith(u'@'))
                families.push_back(family);
        }
        FcFontSetDestroy(set);
    }
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // std::unique drops only neighbours, so it relies on the sort above using the same comparison.
    // From Beta, alpha, beta the sort makes alpha followed by both spellings of beta, and one of
    // the two remains.
    families.erase(std::unique(families.begin(), families.end(),
                               [](const QString& a, const QString& b) {
                                   return a.compare(b, Qt::CaseInsensitive) == 0;
                               }),
                   families.end());
    return families;
}

QString dz::text::DefaultTrueTypeFamily()
{
    const QStringList families = dz::text::ListOutlineFamilies();
    if (families.isEmpty())
        return QString();
    // Both loops return the list's own spelling, so a family that is returned can be found again
    // in ListOutlineFamilies.
    const QString usual = QString::fromLatin1(kUsualDefaultFamily);
    for (const QString& family : families) {
        if (family.compare(usual, Qt::CaseInsensitive) == 0)
            return family;
    }
    FcConfig* config = Config();
    // serif is a generic name that the configuration's rules turn into real families. The match
    // counts only if the list holds it, since fontconfig may answer with a face the list leaves
    // out.
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("serif")));
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch) {
        const QString serif = QString::fromUtf8(reinterpret_cast<const char*>(name));
        for (const QString& family : families) {
            if (family.compare(serif, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return families.front();
}

bool dz::text::AddTextFontFile(const QString& path, txtFontProblem* problem)
{
    const QByteArray file = path.toUtf8();
    FT_Library library = nullptr;
    QString reason;
    if (FT_Init_FreeType(&library) == 0) {
        FT_Face face = nullptr;
        // The trial opening comes before fontconfig is asked, so a file that FreeType refuses
        // leaves the configuration unchanged and is reported with FreeType's error number.
        const FT_Error error = FT_New_Face(library, file.constData(), 0, &face);
        if (error != 0)
            reason = ResourceString(kStrFreeTypeError).arg(error);
        else if (!FT_IS_SCALABLE(face) || face->num_glyphs <= 0)
            reason = ResourceString(kStrNotAnOutlineFont);
        // The face stays null when opening failed. An open face has to be released before its
        // library.
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    if (reason.isEmpty() && !FcConfigAppFontAddFile(Config(), Utf8(file)))
        reason = ResourceString(kStrNotAnOutlineFont);
    if (reason.isEmpty()) {
        // A new file can change the best match and the sorted order even for families already
        // cached, so both maps are emptied. After a refusal they stay as they are.
        ForgetFaces();
        return true;
    }
    if (problem)
        *problem = txtFontProblem{path, reason};
    return false;
}
