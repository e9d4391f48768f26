/*
 * Holds lines of text laid along a shared base curve, with an optional matrix and arc record, and
 * builds, stores, copies and splits them. A new block gets its base line first, then AddTextLine
 * consumes the string line by line, adding characters from the font. The block owns its lines and
 * arc record, and each of them points back to it, so every path that installs one must call
 * SetBlock. Changes to content or placement end with InvalidateBounds. Serialize also serves Copy,
 * so what it does not store is missing from copies too.
 */
#include "text/txtBlock.h"

#include "cad/vcCadObjectList.h"
#include "geometry/geArchive.h"
#include "geometry/vdContour.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtArcText.h"
#include "text/txtArchiveCopy.h"
#include "text/txtAutoLayout.h"
#include "text/txtBaseCurve.h"
#include "text/txtChar.h"
#include "text/txtFont.h"
#include "text/txtLine.h"
#include "text/txtStoredValues.h"
#include "text/txtWord.h"

#include <algorithm>
#include <unordered_set>

using namespace dz::geometry;

IMPLEMENT_SERIAL(txtBlock, vcCadObject, 1)

namespace {

constexpr std::int32_t kBlockVersion = 4;
constexpr int kSmallestObjectBytes = 2;
// A new line lies this many font heights under the one before.
constexpr double kNewLineSpacing = 1.5;

// The rule the block's writer and reader share for its matrix, which
// places the text: the matrix and its inverse finite, the matrix's scales
// and move within the drawing's reach (the inverse, of a tiny scale, may
// lie beyond it). A block without matrix stores it unread.
dz::text::StoredValuesFault CheckMatrix(bool hasMatrix, const geMatrix3& m, const geMatrix3& inverse)
{
    if (!hasMatrix)
        return dz::text::StoredValuesFault::kNone;
    // The first list is held to the drawing's reach, the second only has to be finite; the inverse
    // belongs in the second because a scale of 1e-9 has an inverse scale of 1e9.
    return dz::text::CheckStoredValues(
        {m.At(0, 0), m.At(0, 1), m.At(0, 2), m.At(1, 0), m.At(1, 1), m.At(1, 2)},
        {m.At(2, 0), m.At(2, 1), m.At(2, 2), inverse.At(0, 0), inverse.At(0, 1), inverse.At(0, 2), inverse.At(1, 0),
         inverse.At(1, 1), inverse.At(1, 2), inverse.At(2, 0), inverse.At(2, 1), inverse.At(2, 2)});
}

// The code point at i of the text (a surrogate pair as one code), and the
// units it takes.
char32_t CodePointAt(const QString& text, qsizetype i, int& units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        // U+1F600 is stored as D83D DE00 and comes back as one code with units 2. A surrogate
        // without its partner falls through and is returned as it stands with units 1, so a loop
        // that steps by units always advances.
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

} // namespace

txtBlock::txtBlock() : matrix_(IdentityMatrix2D()), inverse_(IdentityMatrix2D()) {}

txtBlock::txtBlock(const QString& text, txtFont& font, const gePoint2& anchor, const geVector2& direction,
                   bool vertical, std::vector<int>* leftOut)
    : txtBlock()
{
    vertical_ = vertical;
    // Must come before any line is added: AddLine refuses the first line of a block whose base
    // curve has no contour.
    SetStraightBaseLine(anchor, direction);
    if (text.isEmpty()) {
        // An empty text still gets one line, which keeps the font's descriptor.
        AddLine(font);
    } else {
        std::optional<QString> rest = text;
        // Each pass takes one line and returns what follows its break. "a\n\nb" gives three lines,
        // the middle one empty, while "a\n" gives one, because an empty rest ends the loop.
        while (rest && !rest->isEmpty())
            rest = AddTextLine(*rest, font, leftOut);
    }
    InvalidateBounds();
}

txtBlock::~txtBlock() = default;

void txtBlock::Serialize(CArchive& ar)
{
    // What the reader refuses is not written: the save fails instead of
    // leaving a file that no longer opens.
    if (ar.IsStoring())
        dz::text::RequireStoredValues(CheckMatrix(hasMatrix_, matrix_, inverse_), "txtBlock");
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kBlockVersion << static_cast<std::int32_t>(lines_.size());
        for (const auto& line : lines_)
            ar.WriteObject(line.get());
        ar << fittedVectorId_ << fittedVectorModification_;
        ar.WriteObject(baseCurve_.get());
        ar << justification_ << orientation_ << static_cast<std::uint8_t>(hasMatrix_ ? 1 : 0);
        SerializeMatrixBlock(matrix_, ar);
        SerializeMatrixBlock(inverse_, ar);
        ar.WriteObject(arcText_.get());
        ar << static_cast<std::uint8_t>(vertical_ ? 1 : 0) << static_cast<std::uint8_t>(onCurve_ ? 1 : 0)
           << curvePosition_;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, 1, kBlockVersion, "txtBlock::Serialize");
    std::int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, kSmallestObjectBytes);
    // Everything is read into locals and moved into the members at the end, so a read that throws
    // halfway leaves this class's own fields as they were.
    Lines lines;
    for (std::int32_t i = 0; i < count; ++i) {
        // A null entry is dropped, which keeps lines_ free of null pointers; the other methods
        // dereference its entries without a test. The block can therefore end up with fewer lines
        // than the stored count.
        if (std::unique_ptr<txtLine> line = ar.ReadOwned<txtLine>())
            lines.push_back(std::move(line));
    }
    GUID fittedId;
    std::int32_t fittedModification = -1;
    ar >> fittedId >> fittedModification;
    std::unique_ptr<txtBaseCurve> curve = ar.ReadOwned<txtBaseCurve>();
    std::int32_t justification = 0;
    std::int32_t orientation = 1;
    std::uint8_t hasMatrix = 0;
    ar >> justification >> orientation >> hasMatrix;
    geMatrix3 matrix;
    geMatrix3 inverse;
    // Both matrices are in the stream even when hasMatrix is 0, so they have to be read to reach
    // the arc record behind them.
    SerializeMatrixBlock(matrix, ar);
    SerializeMatrixBlock(inverse, ar);
    dz::text::RequireStoredValues(CheckMatrix(hasMatrix != 0, matrix, inverse), "txtBlock");
    std::unique_ptr<txtArcText> arc = ar.ReadOwned<txtArcText>();
    std::uint8_t vertical = 0;
    std::uint8_t onCurve = 0;
    std::int32_t position = 0;
    // Fields added in later versions stand at the end, each behind its own version test, and older
    // files leave them at 0. A new field has to follow the same pattern, with kBlockVersion
    // raised, or older files would be read out of step.
    if (version >= 2)
        ar >> vertical;
    if (version >= 3)
        ar >> onCurve;
    if (version >= 4)
        ar >> position;

    lines_ = std::move(lines);
    // The back pointers are not stored, so they are set here for the lines and below for the arc
    // record.
    for (const auto& line : lines_)
        line->SetBlock(this);
    fittedVectorId_ = fittedId;
    fittedVectorModification_ = fittedModification;
    baseCurve_ = std::move(curve);
    justification_ = justification;
    orientation_ = orientation;
    hasMatrix_ = hasMatrix != 0;
    matrix_ = matrix;
    inverse_ = inverse;
    arcText_ = std::move(arc);
    if (arcText_)
        arcText_->SetBlock(this);
    vertical_ = vertical != 0;
    onCurve_ = onCurve != 0;
    curvePosition_ = position;
    InvalidateBounds();
}

std::unique_ptr<txtBlock> txtBlock::Copy() const
{
    return txt::detail::CopyThroughArchive(*this);
}

// The line must not be null. Setting the back pointer and taking ownership belong together, so
// lines built in this file enter lines_ through here.
void txtBlock::AdoptLine(std::unique_ptr<txtLine> line)
{
    line->SetBlock(this);
    lines_.push_back(std::move(line));
}

// Returns a pointer to a line the block owns, or null when the line cannot be added; in that case
// the block is unchanged.
txtLine* txtBlock::AddLine(txtFont& font)
{
    if (lines_.empty() && !(baseCurve_ && baseCurve_->HasContour()))
        return nullptr;
    auto line = std::make_unique<txtLine>();
    line->SetFontDescriptor(font.GetDescriptor());
    // The first line sits on the base curve itself; with a font height of 10, each later one gets
    // an offset of 15.
    line->SetLineOffset(lines_.empty() ? 0.0 : kNewLineSpacing * font.GetHeight());
    // A font of an absurd height (a damaged one) puts the line where no
    // line is stored.
    if (!line->HasStorableValues())
        return nullptr;
    txtLine* raw = line.get();
    AdoptLine(std::move(line));
    return raw;
}

// Adds the text up to the first break as one line and returns what comes after it, or nothing when
// there was no break. NUL, LF and CR each end a line, and CR followed by LF counts as one break:
// in "ab\r\ncd" the line ends at index 2 and the rest starts at 4.
std::optional<QString> txtBlock::AddTextLine(const QString& text, txtFont& font, std::vector<int>* leftOut)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\0' && text.at(end) != u'\n' && text.at(end) != u'\r')
        ++end;
    std::optional<QString> rest;
    if (end < text.size()) {
        qsizetype next = end + 1;
        if (text.at(end) == u'\r' && next < text.size() && text.at(next) == u'\n')
            ++next;
        rest = text.mid(next);
    }
    txtLine* line = AddLine(font);
    // The rest is still returned, so a line that cannot be added does not stop the caller from
    // going on to those after it.
    if (!line)
        return rest;
    txtChar* previous = nullptr;
    int units = 1;
    for (qsizetype i = 0; i < end; i += units) {
        const char32_t code = CodePointAt(text, i, units);
        std::unique_ptr<txtChar> character = font.GetChar(static_cast<int>(code), previous);
        // Taken before ownership passes to the line. It becomes previous only once the character
        // has been accepted, so the font is given the last character kept, not one that was
        // dropped.
        txtChar* raw = character.get();
        // A code the font cannot make is left out; the rest of the line
        // stays, and the caller hears which codes were dropped.
        if (!character || !character->Outline() || !line->AddChar(std::move(character))) {
            if (leftOut)
                leftOut->push_back(static_cast<int>(code));
            continue;
        }
        previous = raw;
    }
    line->TrimSpaceWords(txtLine::Ends::both);
    InvalidateBounds();
    return rest;
}

txtLine* txtBlock::GetLine(int index) const
{
    if (index < 0 || index >= GetLineCount())
        return nullptr;
    return lines_[static_cast<std::size_t>(index)].get();
}

int txtBlock::IndexOf(const txtLine* line) const
{
    for (int i = 0; i < GetLineCount(); ++i) {
        if (lines_[static_cast<std::size_t>(i)].get() == line)
            return i;
    }
    return -1;
}

// Also true for a block without lines.
bool txtBlock::AllLinesBlank() const
{
    return std::all_of(lines_.begin(), lines_.end(), [](const auto& line) { return line->IsBlank(); });
}

// Lets a caller find out before saving whether the sizes and positions are fit to be stored, where
// Serialize would fail the save over the matrix. Parts that are absent, such as the base curve,
// arc record or matrix, count as storable.
bool txtBlock::IsStorable() const
{
    // Characters share outlines: each outline is checked once.
    std::unordered_set<const vdContourGroup*> checked;
    for (const auto& line : lines_) {
        if (!line->HasStorableValues())
            return false;
        for (const auto& word : line->GetWords()) {
            for (const auto& character : word->Characters()) {
                if (!character->HasStorableValues())
                    return false;
                const vdContourGroup* outline = character->Outline();
                if (outline && checked.insert(outline).second && !txtChar::IsStorableOutline(*outline))
                    return false;
            }
        }
    }
    if (baseCurve_ && baseCurve_->Contour() && !dz::text::SpansWithinDrawingReach(*baseCurve_->Contour()))
        return false;
    if (arcText_ && !arcText_->HasStorableValues())
        return false;
    return CheckMatrix(hasMatrix_, matrix_, inverse_) == dz::text::StoredValuesFault::kNone;
}

double txtBlock::GetMaxLineWidth() const
{
    double width = 0.0;
    for (const auto& line : lines_)
        width = std::max(width, line->GetWidth());
    return width;
}

// The flag and both matrices are reset together, because they are stored and checked as one set.
void txtBlock::ResetMatrix()
{
    hasMatrix_ = false;
    matrix_ = IdentityMatrix2D();
    inverse_ = IdentityMatrix2D();
    InvalidateBounds();
}

void txtBlock::CopyLayoutFrom(const txtBlock& source)
{
    // A clone, not a shared curve: SplitIntoLines moves the new block's curve afterwards, and the
    // source must stay where it is.
    if (source.baseCurve_)
        baseCurve_ = source.baseCurve_->Clone();
    hasMatrix_ = source.hasMatrix_;
    matrix_ = source.matrix_;
    inverse_ = source.inverse_;
    justification_ = source.justification_;
    orientation_ = source.orientation_;
    vertical_ = source.vertical_;
    if (source.arcText_) {
        // The copied record still has to be tied to this block. If the copy fails, the block is
        // left without an arc record.
        arcText_ = source.arcText_->Copy();
        if (arcText_)
            arcText_->SetBlock(this);
    }
}

// Makes one block for each line that has words and leaves this block's lines in place. Lines
// without words, or whose copy fails, are passed over; null means that no block came out. The list
// owns the blocks.
std::unique_ptr<vcCadObjectList> txtBlock::SplitIntoLines()
{
    auto blocks = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::owning);
    const bool laidOut = txtAutoLayout::IsStoredIn(this);
    for (int i = 0; i < GetLineCount(); ++i) {
        const txtLine& line = *lines_[static_cast<std::size_t>(i)];
        if (line.WordCount() == 0)
            continue;
        std::unique_ptr<txtLine> copy = line.Copy();
        if (!copy)
            continue;
        auto block = std::make_unique<txtBlock>();
        block->CopyLayoutFrom(*this);
        block->CopyAttributes(this);
        // The line becomes the first of its block, so its distance from the base curve goes to 0.
        // This has to precede the measurement of its start point below, since the shift is worked
        // out from where the line now lies.
        copy->SetLineOffset(0.0);
        block->AdoptLine(std::move(copy));
        // The line stays where it was drawn: the new block's base curve is
        // moved so that its only line starts where this one started.
        const gePoint2 was = GetLineStartPoint(i);
        const gePoint2 now = block->GetLineStartPoint(0);
        // The shift is the old start minus the new one: a line that began at (5,-15) and now
        // begins at (5,0) moves its curve by (0,-15). Without both points the curve stays as
        // copied.
        if (!was.IsInvalid() && !now.IsInvalid())
            block->MoveBaseCurve(was - now);
        // The copied attributes still describe the whole text. They are overwritten with this
        // line's own string, anchor and height, so that editing the piece does not bring back all
        // the lines; font and style carry over from the loaded settings.
        if (laidOut) {
            txtAutoLayout layout;
            QString text;
            if (layout.Load(this, text)) {
                layout.anchor = GetLineAnchorPoint(i, justification_);
                layout.height = line.GetFontHeight();
                layout.Save(block.get(), line.GetText());
            }
        }
        block->InvalidateBounds();
        blocks->AdoptTail(std::move(block));
    }
    if (blocks->IsEmpty())
        return nullptr;
    return blocks;
}

// Calling it again keeps the existing record and returns true. A block without lines is refused
// because the record needs a line to be valid.
bool txtBlock::CreateArcText()
{
    if (arcText_)
        return true;
    if (lines_.empty())
        return false;
    arcText_ = std::make_unique<txtArcText>(this);
    InvalidateBounds();
    return true;
}
