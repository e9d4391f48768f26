/*
 * Turns text settings into a finished block and carries them on that block as named attributes, so
 * that they can be read back for another edit. CreateTextBlock asks CreateFont for a font, lays
 * the text out at the origin, then sizes and places it, either into the box or at the anchor by
 * height. Save runs last, after the block has passed its storage check, so a block that is handed
 * out has its settings on it. Load reads the same keys, with the struct's present values standing
 * in for missing ones.
 */
#include "text/txtAutoLayout.h"

#include "cad/vcCadObject.h"
#include "resources/StringTable.h"
#include "text/txtBlock.h"
#include "text/txtConstraints.h"
#include "text/txtFont.h"
#include "text/txtFontConfig.h"
#include "text/txtKorvaneFont.h"
#include "text/txtKorvaneFontList.h"
#include "text/txtStrings.h"
#include "text/txtTtfFont.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"

using namespace dz::resources;
using namespace dz::util;

namespace {

// IsStoredIn looks for this key alone, so an object without it counts as having no settings, even
// if other keys are there.
const QString kVersionKey = QStringLiteral("_txtAL_Version");
const QString kInMM = QStringLiteral("_txtAL_InMM");
const QString kText = QStringLiteral("_txtAL_Text");
const QString kUseTtf = QStringLiteral("_txtAL_use_ttf_font");
const QString kFontName = QStringLiteral("_txtAL_font_name");
const QString kBold = QStringLiteral("_txtAL_bold_font");
const QString kItalic = QStringLiteral("_txtAL_italic_font");
const QString kJustify = QStringLiteral("_txtAL_text_justify");
const QString kAutoLayout = QStringLiteral("_txtAL_auto_layout");
// This flag decides whether the four corner keys are read; the anchor has a flag of its own that
// works in the same way.
const QString kBoxInvalid = QStringLiteral("_txtAL_text_box_invalid");
const QString kBoxMinX = QStringLiteral("_txtAL_text_box_blc_x");
const QString kBoxMinY = QStringLiteral("_txtAL_text_box_blc_y");
const QString kBoxMaxX = QStringLiteral("_txtAL_text_box_trc_x");
const QString kBoxMaxY = QStringLiteral("_txtAL_text_box_trc_y");
const QString kAnchorInvalid = QStringLiteral("_txtAL_text_anchor_invalid");
const QString kAnchorX = QStringLiteral("_txtAL_text_anchor_x");
const QString kAnchorY = QStringLiteral("_txtAL_text_anchor_y");
const QString kMargin = QStringLiteral("_txtAL_margin_spacing");
const QString kVertical = QStringLiteral("_txtAL_vertical_constraint");
const QString kHorizontal = QStringLiteral("_txtAL_horizontal_constraint");
const QString kWidth = QStringLiteral("_txtAL_width");
const QString kHeight = QStringLiteral("_txtAL_height");

// Fonts are asked for at this height, which sets no size: the block is
// sized afterwards.
constexpr double kFontRequestHeight = 10.0;

// Callers may pass no report, so each failure goes through here instead of testing the pointer
// itself.
void Fail(txtBuildReport* report, const QString& error)
{
    if (report)
        report->error = error;
}

} // namespace

bool txtAutoLayout::IsStoredIn(const vcCadObject* object)
{
    return object && object->HasAttribute(kVersionKey, utp_Int);
}

bool txtAutoLayout::Save(vcCadObject* object, const QString& text) const
{
    if (!object)
        return false;
    object->SetAttributeInt(kVersionKey, kVersion);
    // Lengths are written as they are, without conversion; this flag lets Load find out later
    // whether width and height need one.
    object->SetAttributeBool(kInMM, IsMetricUnits());
    object->SetAttributeBool(kUseTtf, useTtfFont);
    object->SetAttributeString(kFontName, fontName);
    object->SetAttributeBool(kBold, bold);
    object->SetAttributeBool(kItalic, italic);
    object->SetAttributeInt(kJustify, justification);
    object->SetAttributeBool(kAutoLayout, autoLayout);
    // An empty box writes the flag and no corners. Corners left on the object by an earlier Save
    // do no harm, because Load looks at the flag first.
    object->SetAttributeBool(kBoxInvalid, textBox.IsEmpty());
    if (!textBox.IsEmpty()) {
        object->SetAttributeDouble(kBoxMinX, textBox.minX);
        object->SetAttributeDouble(kBoxMinY, textBox.minY);
        object->SetAttributeDouble(kBoxMaxX, textBox.maxX);
        object->SetAttributeDouble(kBoxMaxY, textBox.maxY);
    }
    object->SetAttributeBool(kAnchorInvalid, anchor.IsInvalid());
    if (!anchor.IsInvalid()) {
        object->SetAttributeDouble(kAnchorX, anchor.x);
        object->SetAttributeDouble(kAnchorY, anchor.y);
    }
    object->SetAttributeInt(kMargin, marginSpacing);
    object->SetAttributeInt(kVertical, verticalConstraint);
    object->SetAttributeInt(kHorizontal, horizontalConstraint);
    object->SetAttributeDouble(kWidth, width);
    object->SetAttributeDouble(kHeight, height);
    object->SetAttributeString(kText, text);
    return true;
}

bool txtAutoLayout::Load(vcCadObject* object, QString& text)
{
    if (!IsStoredIn(object))
        return false;
    object->GetAttributeInt(kVersionKey, kVersion, true);
    const bool metric = IsMetricUnits();
    // The default is the document's present unit, so settings without this attribute are taken as
    // already in it and are not converted.
    const bool storedInMM = object->GetAttributeBool(kInMM, metric, true);
    useTtfFont = object->GetAttributeBool(kUseTtf, useTtfFont, true);
    fontName = object->GetAttributeString(kFontName, fontName, true);
    bold = object->GetAttributeBool(kBold, bold, true);
    italic = object->GetAttributeBool(kItalic, italic, true);
    justification = object->GetAttributeInt(kJustify, justification, true);
    autoLayout = object->GetAttributeBool(kAutoLayout, autoLayout, true);
    // The corners are gathered in a fresh box because Merge only enlarges: merging (20,20)-(30,30)
    // into an old (0,0)-(10,10) would give (0,0)-(30,30). The old textBox must also stay untouched
    // until all four corners are read, since it supplies their defaults.
    geBox2 box;
    if (!object->GetAttributeBool(kBoxInvalid, textBox.IsEmpty(), true)) {
        box.Merge(gePoint2{object->GetAttributeDouble(kBoxMinX, textBox.IsEmpty() ? 0.0 : textBox.minX, true),
                           object->GetAttributeDouble(kBoxMinY, textBox.IsEmpty() ? 0.0 : textBox.minY, true)});
        box.Merge(gePoint2{object->GetAttributeDouble(kBoxMaxX, textBox.IsEmpty() ? 0.0 : textBox.maxX, true),
                           object->GetAttributeDouble(kBoxMaxY, textBox.IsEmpty() ? 0.0 : textBox.maxY, true)});
    }
    textBox = box;
    // Starts unset and stays so when the flag says there is no anchor, which clears whatever
    // anchor the struct held before.
    gePoint2 point;
    if (!object->GetAttributeBool(kAnchorInvalid, anchor.IsInvalid(), true)) {
        point.x = object->GetAttributeDouble(kAnchorX, anchor.IsInvalid() ? 0.0 : anchor.x, true);
        point.y = object->GetAttributeDouble(kAnchorY, anchor.IsInvalid() ? 0.0 : anchor.y, true);
    }
    anchor = point;
    marginSpacing = object->GetAttributeInt(kMargin, marginSpacing, true);
    verticalConstraint = object->GetAttributeInt(kVertical, verticalConstraint, true);
    horizontalConstraint = object->GetAttributeInt(kHorizontal, horizontalConstraint, true);
    width = object->GetAttributeDouble(kWidth, width, true);
    height = object->GetAttributeDouble(kHeight, height, true);
    text = object->GetAttributeString(kText, text, true);
    // Stored millimetres are multiplied by kInchPerMm when the document is in inches, so a height
    // of 25.4 becomes 1; the other direction uses kMmPerInch.
    if (storedInMM != metric) {
        const double factor = storedInMM ? kInchPerMm : kMmPerInch;
        width *= factor;
        height *= factor;
    }
    return true;
}

// Outline fonts are looked up as installed faces first and by substitution second; the other kind
// comes from the Korvane font list and has no substitute. A font that reports a failed load is
// dropped here, so the caller gets either a loaded font or null.
std::unique_ptr<txtFont> txtAutoLayout::CreateFont(txtBuildReport* report) const
{
    if (useTtfFont) {
        QString reason;
        std::optional<txtFaceMatch> face = dz::text::FindInstalledFace(fontName, bold, italic, &reason);
        // An empty name gets no substitute: there would be nothing to stand in for, and the
        // lookup's own reason is reported instead.
        if (!face && !fontName.isEmpty()) {
            face = dz::text::FindSubstituteFace(fontName, bold, italic);
            // Noted before the face is loaded, so a report can name a substitute and also carry an
            // error when that face then fails to load.
            if (face && report)
                report->substitution = txtFontSubstitution{fontName, face->family};
        }
        if (!face) {
            Fail(report, reason);
            return nullptr;
        }
        auto font = std::make_unique<txtTtfFont>(*face, kFontRequestHeight);
        if (font->LoadFailed()) {
            Fail(report, font->LoadError());
            return nullptr;
        }
        return font;
    }
    // The path is looked up separately for the sake of the messages: no path means the font is not
    // installed, while a path with a failed load lets the error name the file.
    const QString path = txtKorvaneFontList::Instance().FindFont(fontName);
    if (path.isEmpty()) {
        Fail(report, ResourceString(kStrFontNotInstalled).arg(fontName));
        return nullptr;
    }
    std::unique_ptr<txtKorvaneFont> font = txtKorvaneFontList::Instance().CreateFont(fontName, kFontRequestHeight);
    if (!font || font->LoadFailed()) {
        Fail(report, ResourceString(kStrFontFileUnreadable)
                         .arg(path, font ? font->LoadError() : ResourceString(kStrFontFileNotOpened)));
        return nullptr;
    }
    return font;
}

// The steps depend on their order: the block is laid out at the font's request height, then scaled
// and placed, and only then checked for storage, because scaling can push its sizes out of range.
std::unique_ptr<txtBlock> txtAutoLayout::CreateTextBlock(const QString& text, txtBuildReport* report) const
{
    // Cleared before the first early return, so that a report used again does not keep the flag
    // from an earlier text.
    if (report)
        report->beyondReach = false;
    if (text.isEmpty() || fontName.isEmpty()) {
        Fail(report, ResourceString(text.isEmpty() ? kStrNoText : kStrNoFontChosen));
        return nullptr;
    }
    std::unique_ptr<txtFont> font = CreateFont(report);
    if (!font)
        return nullptr;
    const bool vertical = font->IsVertical();
    // Text in a vertical font runs down the page, other text to the right. The origin is a
    // provisional place; fitting or scaling moves the block afterwards.
    const geVector2 direction = vertical ? geVector2{0.0, -1.0} : geVector2{1.0, 0.0};
    std::vector<int> leftOut;
    auto block = std::make_unique<txtBlock>(text, *font, gePoint2{0.0, 0.0}, direction, vertical, &leftOut);
    // The font ends here, before the block is sized, so nothing in the block may refer back to it.
    font.reset();
    if (report)
        report->leftOut = leftOut;
    if (!block->GetBaseCurve()) {
        Fail(report, ResourceString(kStrTextNotLaidOut));
        return nullptr;
    }
    if (autoLayout) {
        // Written as a negated comparison so that a NaN length is refused as well; a plain test
        // for <= 0 would let it through.
        if (textBox.IsEmpty() || !(textBox.XLength() > 0.0) || !(textBox.YLength() > 0.0)) {
            Fail(report, ResourceString(kStrTextNotLaidOut));
            return nullptr;
        }
        geBox2 box = textBox;
        // A width and height that are both positive replace the box's size but keep its centre: a
        // box (0,0)-(100,50) with width 40 and height 20 becomes (30,15)-(70,35). If either is
        // zero, the box is used as it is. The change is made to a local copy, so Save still
        // records the original box.
        if (width > 0.0 && height > 0.0) {
            const gePoint2 centre = box.Centre();
            box = geBox2(centre.x - width / 2.0, centre.y - height / 2.0, centre.x + width / 2.0,
                         centre.y + height / 2.0);
        }
        block->FitToBox(box, txtConstraints(marginSpacing, verticalConstraint, horizontalConstraint, justification));
    } else {
        // The negated test refuses a NaN height along with zero and negative ones.
        if (!(height > 0.0) || anchor.IsInvalid()) {
            Fail(report, ResourceString(kStrTextNotLaidOut));
            return nullptr;
        }
        block->ScaleToHeightAt(height, anchor, justification);
    }
    // Sizes out of range (a damaged font, an absurd height): such a text
    // could not be stored and read back.
    if (!block->IsStorable()) {
        Fail(report, ResourceString(kStrTextSizeOutOfRange));
        if (report)
            report->beyondReach = true;
        return nullptr;
    }
    // The text is stored as it was given, including codes the font left out, so a later build with
    // another font can still make them.
    Save(block.get(), text);
    return block;
}
