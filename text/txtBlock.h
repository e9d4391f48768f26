#pragma once
// A text on the drawing: a drawing object that holds lines of words of
// characters, each character with its own outline, so that a project draws
// and machines its texts again without any font. The lines are laid out
// along the block's base curve whenever the block is drawn, measured, hit
// or turned into contours: a cursor walks the curve, each line at its own
// distance from it, and each character is put at the cursor, turned with
// the curve (orientation 1) or upright (0), then moved by the block's
// matrix. Text can be fitted into a box, placed at a point, laid onto a
// vector or bent onto an arc (txtArcText), and kerned by clicking.
//
// CONTRACT
// - The block owns its lines, base curve and arc text. Lines know their
//   block (set when added or loaded).
// - Moving, turning or scaling the block changes only its matrix; the
//   characters and the base curve stay as they were made. Transform
//   refuses a matrix without inverse.
// - Operations on a block whose every line is blank are refused with false
//   and change nothing.
// - A copy is made through the stored form and keeps the GUID.
//
// IMPLEMENTATION DETAILS
// txtBlock.cpp: construction, lines, stored form. txtBlockLayout.cpp: the
// placing rule and the layout operations. txtBlockFit.cpp: box fitting and
// laying onto a vector. txtBlockObject.cpp: the drawing-object operations.
// txtBlockKerning.cpp: kerning clicks. txtBlockVariables.cpp: the scan
// for variables.
// Stored form, version 4: the vcCadObject record, int32 version, int32 line
// count, the lines as objects, fittedVectorId (16 bytes), int32
// fittedVectorModification, the base curve as an object, int32
// justification, int32 orientation, byte hasMatrix, matrix and inverse (72
// bytes each), the arc text as an object, byte vertical (version 2 on),
// byte onCurve (3 on), int32 curvePosition (4 on).

#include "cad/vcCadObject.h"
#include "geometry/geMatrix3.h"
#include "platform/Export.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class txtArcText;
class txtBaseCurve;
class txtChar;
class txtConstraints;
class txtFont;
class txtLine;
class txtVariableList;
class txtWord;
class vcCadObjectList;
class vdContourGroupList;
struct txtKerningHit;

// One character laid out: where its outline goes.
struct DZ_EXPORT txtPlacement {
    txtLine* line = nullptr;
    txtWord* word = nullptr;
    txtChar* character = nullptr;
    int lineIndex = 0;
    // The cursor's point (the glyph centre on the baseline) and the
    // transform of the outline, the block's matrix included.
    gePoint2 point;
    geMatrix3 transform;
};

class DZ_EXPORT txtBlock : public vcCadObject {
    DECLARE_SERIAL(txtBlock)
public:
    using Lines = std::vector<std::unique_ptr<txtLine>>;

    enum Justification : int { kLeft = 0, kRight = 1, kCentre = 2 };
    // The length of the plain base line of a new text.
    static constexpr double kStraightBaseLineLength = 3000.0;

    txtBlock();
    // A block on the straight base line from the anchor along the direction,
    // one line per line of the text. Codes the font cannot make are left
    // out (the rest of the line is kept) and listed in leftOut when given.
    txtBlock(const QString& text, txtFont& font, const gePoint2& anchor, const geVector2& direction, bool vertical,
             std::vector<int>* leftOut = nullptr);
    ~txtBlock() override;

    void Serialize(CArchive& ar) override;
    // A copy through the stored form, with the same GUID; null on failure.
    std::unique_ptr<txtBlock> Copy() const;

    // ---- Lines -------------------------------------------------------------
    // Fills a new line from the text up to the first NUL, LF or CR; returns
    // the text after that break (CR LF counts as one), nothing at the end.
    std::optional<QString> AddTextLine(const QString& text, txtFont& font, std::vector<int>* leftOut = nullptr);
    // An empty line 1.5 font heights under the last; the first line (offset
    // 0) only when the block has a base curve with a contour. None when the
    // line's offset could not be stored.
    txtLine* AddLine(txtFont& font);
    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    txtLine* GetLine(int index) const;
    const Lines& GetLines() const { return lines_; }
    int IndexOf(const txtLine* line) const;
    bool AllLinesBlank() const;
    // Whether the block stores and reads back: every record it holds
    // (lines, characters and their outlines, base curve, arc text, matrix)
    // keeps the rule its writer and reader share. A text scaled out of
    // range (a damaged font, an absurd height) is not.
    bool IsStorable() const;
    double GetMaxLineWidth() const;
    // One new block per line holding a word; null when there is none.
    std::unique_ptr<vcCadObjectList> SplitIntoLines();
    // Appends one new variable per !!name!! marker, in reading order (the
    // name trimmed, spaces inside it kept; a marker never spans two lines);
    // false for a null list or a block without characters.
    bool FindVariables(txtVariableList* list) const;

    // ---- Fields ------------------------------------------------------------
    const txtBaseCurve* GetBaseCurve() const { return baseCurve_.get(); }
    bool HasMatrix() const { return hasMatrix_; }
    const geMatrix3& GetMatrix() const { return matrix_; }
    const geMatrix3& GetInverseMatrix() const { return inverse_; }
    void ResetMatrix();
    int GetJustification() const { return justification_; }
    int GetOrientation() const { return orientation_; }
    bool IsVertical() const { return vertical_; }
    bool IsOnCurve() const { return onCurve_; }
    int GetCurvePosition() const { return curvePosition_; }
    const GUID& GetFittedVectorId() const { return fittedVectorId_; }
    int GetFittedVectorModification() const { return fittedVectorModification_; }

    // ---- Layout along the base curve ----------------------------------------
    bool SetStraightBaseLine(const gePoint2& anchor, const geVector2& direction);
    // Refused for null or a curve without contour.
    bool SetBaseCurve(std::unique_ptr<txtBaseCurve> curve);
    // The vector's contour (reversed when asked) becomes the base curve; the
    // vector's GUID and modification count are remembered.
    bool SetBaseCurveFromVector(const vcCadObject& vector, bool reverse);
    double GetLineOffset(int lineIndex) const;
    gePoint2 GetLineStartPoint(int lineIndex) const;
    gePoint2 GetLineEndPoint(int lineIndex) const;
    gePoint2 GetLineAnchorPoint(int lineIndex, int justification) const;
    bool SetJustification(int value);
    bool SetOrientation(int value);
    void SetBaseLineLength(double length);
    void ExtendBaseLine(double length);
    void FitBaseCurve(int lineIndex);
    void SpreadLines(double startX, bool fillHeight, double height);
    bool ScaleToHeightAt(double height, const gePoint2& point, int justification);
    bool ScaleToCurveLength(double fraction);
    bool ScaleLines(double wordSpacing, double spacing, double x, double advanceFactor, bool fitBaseCurve);
    // How text sits on a curve: scaled to fill the given fraction of the
    // curve's length (or only shrunk when too long), running against the
    // curve's direction, and where its lines meet the curve (position, with
    // an offset from it).
    struct CurveFit {
        bool scaleToFill = false;
        double fraction = 1.0;
        bool reverse = false;
        int position = 0;
        double offset = 0.0;
    };
    bool FitToCurve(const vcCadObject& vector, const CurveFit& fit);
    bool FitToBox(const geBox2& box, const txtConstraints& constraints);
    // Moves the base curve (and the arc text's points) by v.
    void MoveBaseCurve(const geVector2& v);

    // The placing rule shared by drawing, bounds, hit tests and contours:
    // calls visit for every character in reading order, line by line; false
    // when visit stopped the walk.
    bool ForEachPlacement(const std::function<bool(const txtPlacement&)>& visit) const;
    // The transform of one line's walk without the block's matrix, for the
    // kerning cells.
    bool ForEachPlacementOfLine(int lineIndex, bool withMatrix,
                                const std::function<bool(const txtPlacement&)>& visit) const;

    // ---- Text on an arc -----------------------------------------------------
    bool HasArcText() const { return arcText_ != nullptr; }
    txtArcText* GetArcText() const { return arcText_.get(); }
    // False, keeping none, for a block without lines.
    bool CreateArcText();

    // ---- Drawing object -----------------------------------------------------
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    bool IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas) override;
    bool AddContourCopy(vdContourGroup& group, double tolerance, bool* flag20) override;
    void RecomputeBounds() override;
    // One new group per character with contours, in reading order; false at
    // the first that fails (what was appended stays).
    bool GetCharacterContours(vdContourGroupList& list) const;

    // ---- Kerning --------------------------------------------------------------
    bool HitTestForKerning(const gePoint2& point, txtKerningHit& hit) const;
    bool ApplyKerning(const txtKerningHit& hit, bool decrease, double characterFactor, double lineFactor);

private:
    friend class txtArcText;

    void AdoptLine(std::unique_ptr<txtLine> line);
    // The placed outline of one character (copies), the matrix included.
    std::unique_ptr<vdContourGroup> PlacedOutline(const txtPlacement& placement) const;
    void DrawLines(vcCanvas* canvas, const geMatrix3* extra, double tolerance, bool xorMode);
    // The base curve copied from a source block, bound to this block.
    void CopyLayoutFrom(const txtBlock& source);

    Lines lines_;
    GUID fittedVectorId_;
    std::int32_t fittedVectorModification_ = -1;
    std::unique_ptr<txtBaseCurve> baseCurve_;
    bool hasMatrix_ = false;
    geMatrix3 matrix_;
    geMatrix3 inverse_;
    std::int32_t justification_ = kLeft;
    std::int32_t orientation_ = 1;
    std::unique_ptr<txtArcText> arcText_;
    bool vertical_ = false;
    bool onCurve_ = false;
    std::int32_t curvePosition_ = 0;
};
