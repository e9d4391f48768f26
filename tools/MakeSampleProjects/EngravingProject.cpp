/*
 * Fills an empty document with a new 300 x 200 x 10 mm job, then draws a double border and three
 * letters centred in it. The letters are measured first, because the row's starting x depends on
 * their total width, and only then scaled and placed. The finished group goes to the document in
 * one call.
 */
#include "tools/MakeSampleProjects/EngravingProject.h"

#include "project/KorvaneCadDoc.h"
#include "project/PendingNewDocument.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcMaterialBlock.h"
#include "tests/support/LetterOutlines.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Runs counter-clockwise when x0 < x1 and y0 < y1; the last line returns to the first corner to
// close the outline.
std::unique_ptr<vdContour> Rectangle(double x0, double y0, double x1, double y1)
{
    auto contour = std::make_unique<vdContour>(0.001);
    contour->AddLine2D({x0, y0}, {x1, y0}, 1);
    contour->AddLine2D({x1, y0}, {x1, y1}, 1);
    contour->AddLine2D({x1, y1}, {x0, y1}, 1);
    contour->AddLine2D({x0, y1}, {x0, y0}, 1);
    return contour;
}

struct Letter {
    LetterOutline outline;
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
};

Letter LoadLetter(char c)
{
    Letter letter{LoadLetterOutline(c)};
    // Larger than any real coordinate, so the first point replaces it. The right and top start
    // from 0 instead, which suits outlines reaching right of and above the origin.
    letter.left = 1e300;
    for (const LetterContour& contour : letter.outline.contours)
        for (const LetterPoint& p : contour) {
            letter.left = std::min(letter.left, p.x);
            letter.right = std::max(letter.right, p.x);
            letter.top = std::max(letter.top, p.y);
        }
    return letter;
}

// The letter's contours scaled by the factor, its left edge at x and its
// baseline at y.
void AddLetter(vdContourGroup& group, const Letter& letter, double x, double y, double scale)
{
    for (const LetterContour& c : letter.outline.contours) {
        auto contour = std::make_unique<vdContour>(0.001);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const LetterPoint& a = c[i];
            // The index wraps round, so the last point joins the first and closes the contour.
            const LetterPoint& b = c[(i + 1) % c.size()];
            contour->AddLine2D({x + (a.x - letter.left) * scale, y + a.y * scale},
                               {x + (b.x - letter.left) * scale, y + b.y * scale}, 1);
        }
        group.AddTail(std::move(contour));
    }
}

} // namespace

bool FillEngravingProject(KorvaneCadDoc& document)
{
    {
        // The document is not passed this object, so title and material are set before
        // OnNewDocument and the object outlives that call.
        PendingNewDocument pending;
        pending.title = QStringLiteral("Engraving_Text");
        pending.material = std::make_unique<mcMaterialBlock>();
        pending.material->SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        if (!document.OnNewDocument())
            return false;
    }
    auto drawing = std::make_unique<vdContourGroup>();
    // A border band 4 mm wide: carved as one region, the letters inside it
    // as regions of their own.
    drawing->AddTail(Rectangle(20, 20, 280, 180));
    drawing->AddTail(Rectangle(24, 24, 276, 176));
    // "BOA" 60 mm high, 12 mm apart, in the middle of the frame.
    constexpr double kHeight = 60.0;
    constexpr double kGap = 12.0;
    std::vector<Letter> letters;
    double width = 0.0;
    for (char c : {'B', 'O', 'A'}) {
        letters.push_back(LoadLetter(c));
        // Each letter is scaled by its own top, so all reach 60 mm; the placing loop below must
        // use the same scale or the row goes off centre.
        width += (letters.back().right - letters.back().left) * kHeight / letters.back().top;
    }
    width += kGap * (letters.size() - 1);
    // 150 is the middle of the 20 to 280 border; a row 160 mm wide would start at 70.
    double x = 150.0 - width / 2.0;
    for (const Letter& letter : letters) {
        const double scale = kHeight / letter.top;
        // The baseline is at 100 - 30 = 70, so the tops reach 130.
        AddLetter(*drawing, letter, x, 100.0 - kHeight / 2.0, scale);
        x += (letter.right - letter.left) * scale + kGap;
    }
    // The group now holds two rectangles and the letters' contours; a change to their number must
    // be matched in kEngravingObjectCount.
    document.AddContourGroupToDrawing(std::move(drawing), {.withUndo = false});
    return true;
}
