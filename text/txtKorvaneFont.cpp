/*
 * Reads and writes the program's font files and makes characters from their glyphs. Load opens the
 * compound file and hands each wanted part to ReadPart, which runs the matching Serialize method
 * on its stream; Write goes the other way through WritePart. The same two methods both load and
 * store, so their branches must keep the same field order. GetChar then picks a glyph, scales it
 * and kerns it against the previous character.
 */
#include "text/txtKorvaneFont.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "resources/StringTable.h"
#include "text/txtChar.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"
#include "text/txtStrings.h"
#include "util/utSSFile.h"

#include <exception>
#include <functional>

using namespace dz::resources;

namespace {

const QString kInfoStorage = QStringLiteral("KorvaneFontInfo");
const QString kInfoStream = QStringLiteral("Info");
const QString kDataStorage = QStringLiteral("KorvaneFontData");
const QString kGlyphStream = QStringLiteral("GLYPHS_0_255");
constexpr unsigned kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kCreateChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::int32_t kOwnVersion = 1;
constexpr std::int32_t kGlyphDataVersion = 1;

// Opens storage/stream and reads it through read; the reason when it fails.
QString ReadPart(utSSFile& file, const QString& storage, const QString& stream,
                 const std::function<void(CArchive&)>& read)
{
    if (!file.OpenStorage(storage, kOpen))
        return ResourceString(kStrFontPartMissing).arg(storage);
    COleStreamFile in;
    if (!file.OpenStream(stream, in, kOpen)) {
        file.CloseStorage();
        return ResourceString(kStrFontPartMissing).arg(storage + u'/' + stream);
    }
    QString reason;
    // The archive lives only inside the try block, so it is gone before the stream under it is
    // closed. Exceptions become a reason text here, and both the stream and the storage are closed
    // either way.
    try {
        CArchive ar(in, CArchive::load);
        read(ar);
    } catch (const StringException& e) {
        reason = ResourceString(kStrFontRecordDamaged).arg(stream, e.text());
    } catch (const std::exception& e) {
        reason = ResourceString(kStrFontRecordDamaged).arg(stream, QString::fromUtf8(e.what()));
    }
    in.Close();
    file.CloseStorage();
    return reason;
}

// Returns at the first failure without closing the storage; Write then abandons the whole file.
bool WritePart(utSSFile& file, const QString& storage, const QString& stream,
               const std::function<void(CArchive&)>& write)
{
    if (!file.CreateStorage(storage, true, kCreateChild))
        return false;
    COleStreamFile out;
    if (!file.CreateStream(stream, out, kCreateChild))
        return false;
    try {
        CArchive ar(out, CArchive::store);
        write(ar);
    } catch (const std::exception&) {
        return false;
    }
    // Closing counts as part of writing: a stream or storage that fails to close makes the part
    // fail.
    return out.Close() && file.CloseStorage();
}

} // namespace

txtKorvaneFont::txtKorvaneFont() : txtFont(kOwnFormat) {}

txtKorvaneFont::txtKorvaneFont(const QString& path, double, bool readGlyphs) : txtFont(kOwnFormat)
{
    // An empty path sets the flag but leaves LoadError empty, since Load returns before it has a
    // reason to give.
    if (path.isEmpty() || !Load(path, {.information = true, .glyphs = readGlyphs}))
        loadFailed_ = true;
}

txtKorvaneFont::~txtKorvaneFont() = default;

bool txtKorvaneFont::Load(const QString& path, const LoadParts& parts)
{
    loadError_.clear();
    if (path.isEmpty())
        return false;
    path_ = path;
    const auto fail = [&](const QString& reason) {
        loadError_ = ResourceString(kStrFontFileUnreadable).arg(path, reason);
        return false;
    };
    utSSFile file;
    // When opening fails, the reason tells a compound file that could not be opened from a file of
    // some other kind.
    if (!file.Open(path, kOpen))
        return fail(ResourceString(utSSFile::IsStorageFile(path) ? kStrFontFileNotOpened : kStrNotAFontFile));
    if (parts.information) {
        const QString reason =
            ReadPart(file, kInfoStorage, kInfoStream, [this](CArchive& ar) { SerializeVersionInfo(ar); });
        if (!reason.isEmpty())
            return fail(reason);
        // The cached descriptor was built from the old information, so it is dropped; GetChar
        // builds it again when needed.
        descriptor_.clear();
    }
    if (parts.glyphs) {
        const QString reason =
            ReadPart(file, kDataStorage, kGlyphStream, [this](CArchive& ar) { SerializeGlyphData(ar); });
        if (!reason.isEmpty())
            return fail(reason);
    }
    file.Close();
    return true;
}

void txtKorvaneFont::SerializeVersionInfo(CArchive& ar)
{
    // The base class record comes first in the stream, in both directions.
    txtFont::SerializeVersionInfo(ar);
    if (ar.IsStoring()) {
        ar << kOwnVersion << ownValue_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 0 || version > kOwnVersion)
        throw StringException("txtKorvaneFont::SerializeVersionInfo - wrong version");
    ar >> ownValue_;
}

void txtKorvaneFont::SerializeGlyphData(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kGlyphDataVersion;
        for (const auto& glyph : glyphs_)
            ar.WriteObject(glyph.get());
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kGlyphDataVersion)
        throw StringException("txtKorvaneFont::SerializeGlyphData - wrong version");
    // The glyphs are read into a local array, so a damaged stream cannot leave a mixture of old
    // and new ones. The position in the stream is the code, which is why empty places are stored
    // as nulls.
    std::array<std::unique_ptr<txtKorvaneChar>, kGlyphCount> glyphs;
    for (auto& glyph : glyphs)
        glyph = ar.ReadOwned<txtKorvaneChar>();
    glyphs_ = std::move(glyphs);
}

const txtKorvaneChar* txtKorvaneFont::Glyph(int code) const
{
    if (code < 0 || code >= kGlyphCount)
        return nullptr;
    return glyphs_[static_cast<std::size_t>(code)].get();
}

QString txtKorvaneFont::GetDescriptor()
{
    // The own value follows the common part: a value of 7 appends "1,7,".
    return CommonDescriptor() + QStringLiteral("1,") + QString::number(ownValue_) + u',';
}

std::unique_ptr<txtChar> txtKorvaneFont::GetChar(int code, txtChar* previous)
{
    // Code 945 lies outside the table and gives null, as does an empty place within it; both fall
    // back to the space glyph.
    const txtKorvaneChar* glyph = Glyph(code);
    if (!glyph)
        glyph = Glyph(txtChar::kSpace);
    if (!glyph)
        return nullptr;
    // Built on first use and kept, so a long text does not build the same string for each
    // character.
    if (descriptor_.isEmpty())
        descriptor_ = GetDescriptor();
    std::unique_ptr<txtChar> character = glyph->MakeChar(scale_, descriptor_);
    if (!character)
        return nullptr;
    // Kerning needs the finished character, so it comes last.
    KernWithPrevious(previous, *character, scale_);
    return character;
}

bool txtKorvaneFont::Write(const QString& path, txtKorvaneFontDesign& design)
{
    // A temporary font borrows the design's parts so that the Serialize methods can store them.
    txtKorvaneFont font;
    font.name_ = design.name;
    font.height_ = design.height;
    font.scale_ = design.scale;
    font.ascent_ = design.ascent;
    font.descent_ = design.descent;
    font.referenceHeight_ = design.referenceHeight;
    font.vertical_ = design.vertical;
    font.ownValue_ = design.ownValue;
    font.kerning_ = std::move(design.kerning);
    font.glyphs_ = std::move(design.glyphs);
    utSSFile file;
    // The chain stops at the first failure, so nothing more is written after a part that failed.
    const bool written =
        file.Create(path, kCreate) &&
        WritePart(file, kInfoStorage, kInfoStream, [&](CArchive& ar) { font.SerializeVersionInfo(ar); }) &&
        WritePart(file, kDataStorage, kGlyphStream, [&](CArchive& ar) { font.SerializeGlyphData(ar); });
    // The kerning and glyphs go back to the caller whether or not writing worked, so one design
    // can be written again. This is why the design is not const.
    design.kerning = std::move(font.kerning_);
    design.glyphs = std::move(font.glyphs_);
    if (!written) {
        // A file with a missing or broken part is abandoned instead of closed as if it were
        // complete.
        file.Abandon();
        return false;
    }
    return file.Close();
}
