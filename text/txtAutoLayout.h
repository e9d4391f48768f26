#pragma once
// The settings a text is made from: font, style, justification, and either
// a box to fit the text into (auto layout) or an anchor point and a text
// height (plain text). CreateTextBlock turns a string and the settings into
// a txtBlock, and the settings travel on the block as named attributes
// beginning "_txtAL_", so that the block can be edited again with the same
// settings.
//
// CONTRACT
// - CreateTextBlock makes nothing (null) for an empty text or font name, a
//   font that cannot be made or an unusable box, height or anchor; the
//   report says why, naming the font file when a file was at fault, and
//   lists the codes the font could not make (they are left out).
// - An outline face that is not installed is replaced by the face
//   fontconfig offers for it; the report names both. The block keeps the
//   settings' own font name, so that the text is made in its font again
//   where that font is installed.
// - Lengths are in document units; the attributes record whether those
//   were millimetres, and Load converts width and height when the document
//   uses the other units (the box corners and the anchor are kept).

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "text/txtFontSubstitution.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class txtBlock;
class txtFont;
class vcCadObject;

// Why a text could not be made, what was left out of one that was, and the
// face that stood in for a missing one.
struct DZ_EXPORT txtBuildReport {
    QString error;
    // The text was not made because its sizes or its place lie beyond what
    // a project stores (the drawing's reach, or a size that overflows).
    bool beyondReach = false;
    std::vector<int> leftOut;
    std::optional<txtFontSubstitution> substitution;
};

struct DZ_EXPORT txtAutoLayout {
    bool useTtfFont = true;
    QString fontName;
    bool bold = false;
    bool italic = false;
    int justification = 0;
    bool autoLayout = false;
    geBox2 textBox;
    gePoint2 anchor;
    int marginSpacing = 1;
    int verticalConstraint = 0;
    int horizontalConstraint = 0;
    double width = 0.0;
    double height = 0.0;

    // The version attribute's name and value.
    static constexpr int kVersion = 1;

    static bool IsStoredIn(const vcCadObject* object);
    // False for null.
    bool Save(vcCadObject* object, const QString& text) const;
    // False for null or an object without the attributes; missing
    // attributes are created with the current values.
    bool Load(vcCadObject* object, QString& text);

    // The font these settings name (or what stands in for a missing outline
    // face), asked for at height 10 (which sets no size); null with the
    // reason in the report.
    std::unique_ptr<txtFont> CreateFont(txtBuildReport* report) const;
    std::unique_ptr<txtBlock> CreateTextBlock(const QString& text, txtBuildReport* report = nullptr) const;
};
