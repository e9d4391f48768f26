#pragma once
// Internal to the DXF reader: turns the collected entities of a DXF file
// into the drawing: layers in table order, entities by kind, block inserts
// expanded into paths. CadDxfBuilder.cpp holds the walk and the kinds the
// library reports; CadDxfBuilderAnnotations.cpp the kinds of our own
// reading (attributes, leaders, multilines, tolerances, faces, proxy
// graphics, hatch patterns).
//
// An entity, or an item of an inserted block, that reaches beyond
// CadDxfReadLimits::kMaxCoordinate is left out and counted by its type
// name; the rest comes in.

#include "import/CadDxfItems.h"
#include "import/CadTextShaper.h"

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cad_detail {

using Paths = std::vector<std::unique_ptr<vdContour>>;

// How far the path may reach from the origin along either axis: every
// span's ends, a Bezier span's control points, an arc's centre and radius.
// Cheap, without flattening. Infinite for a path with a point that is not
// a finite number.
double PathReach(const vdContour& path);

class Builder {
public:
    Builder(const DxfContent& content, const CadDxfReadOptions& options, CadDrawing& drawing)
        : content_(content), options_(options), drawing_(drawing)
    {
    }

    bool Run(const std::map<std::string, int>& entityTypes, QString& reason, bool& cancelled);

private:
    bool Fail(QString reason)
    {
        reason_ = std::move(reason);
        return false;
    }
    bool Tick();
    bool CountWork();
    int LayerOf(const std::string& name) { return drawing_.AddLayer(DecodeDxfText(name)); }
    // The drawing's units, the scale into the target's and the tolerance
    // in the file's units.
    void ChooseUnits();
    void CountLeftOut(const std::map<std::string, int>& entityTypes);
    bool AddItem(const DxfItem& item);
    // Charges the budget with the entities from the one numbered `from`
    // on; false, with the reason, once it is spent.
    bool ChargeEntities(int from);
    // False, with the reason, for a text whose letters could not fit in the
    // budget: it is refused before they are made.
    bool TextFits(const DxfItem& item);
    // Counts an item of a kind that is not drawn (in another plane, a mesh,
    // a kind never drawn); false for one to draw.
    bool CountedNotDrawn(const DxfItem& item);
    // The item's paths in the coordinates of its block (or the world).
    bool ItemPaths(const DxfItem& item, Paths& out);
    // Kinds that may rightly make no path: texts without letters, inserts
    // of empty blocks, faces with every edge hidden.
    bool DrawsNothingByDesign(const DxfItem& item) const;
    // Leaves out the item's paths of one point or none, and counts the item
    // among the degenerate when no path is left and nothing was counted
    // for it since the skipped total was `countedBefore`.
    void KeepDrawnPaths(const DxfItem& item, Paths& paths, int countedBefore);
    bool PolylinePaths(const DxfItem& item, Paths& out);
    // Texts through the registered shaper; without one, or without a font,
    // the text is counted as left out. A TEXT (or attribute) is laid out in
    // its own plane, an MTEXT in its frame (MTextFrame).
    void TextPaths(const DxfItem& item, Paths& out);
    void TextRecordPaths(const DxfTextRecord& record, bool multiline, Paths& out);
    CadTextFont FontOfStyle(const std::string& name) const;
    // Paths made in an entity's plane, mirrored in x when its extrusion
    // points down.
    void MirrorIfBelow(Side side, Paths& paths) const;
    // An insert, a dimension or a table: its block placed by the item.
    bool Expand(const DxfItem& insert, const geMatrix3& outer, int depth, std::vector<std::string>& stack,
                Paths& out);
    // What holds a block: a dimension's or a table's block leaves out its
    // definition points; a dimension without its block is counted with
    // the dimensions, any other holder's missing block by its name.
    enum class BlockHolder { insert, table, dimension, annotation };
    // The block's items under the transform (block coordinates from its
    // base point).
    // A placement that overflows is counted beyond reach by the holder's
    // type name.
    bool ExpandBlock(const std::string& name, const geMatrix3& m, int depth, BlockHolder holder,
                     const char* holderType, std::vector<std::string>& stack, Paths& out);
    // Counts an external reference by the drawing it names; false for a
    // block of this drawing.
    bool CountedExternal(const DxfBlock& block, const std::string& name);
    void CountMissingBlock(const std::string& name, BlockHolder holder);
    // Adds the item's transformed paths to `out`, leaving out (and
    // counting) what reaches beyond the limit.
    bool AddBlockItem(const DxfItem& item, const geMatrix3& m, int depth, std::vector<std::string>& stack,
                      Paths& out);
    // True when the reach lies within kMaxCoordinate (in the target's
    // units: the reach is scaled as the drawing will be).
    bool Within(double reach) const;
    // Points of what the item draws (or, for the kinds drawn as they are
    // given, the corners of their box), in its own coordinates, known before
    // any path is made of it: one of them placed beyond the reach puts the
    // item beyond it. None for the kinds judged only once drawn, texts
    // among them.
    std::optional<std::vector<gePoint2>> ItemAnchors(const DxfItem& item) const;
    // The item placed by the transform (the identity for the drawing's own
    // entities): its anchors' images within the reach.
    bool ItemWithin(const DxfItem& item, const geMatrix3& m) const;
    void CountOutOfReach(const DxfItem& item) { ++drawing_.Skipped().outOfReach[item.type]; }
    std::unique_ptr<vdContour> NewPath() const { return std::make_unique<vdContour>(-1, tolerance_); }

    // CadDxfBuilderAnnotations.cpp.
    // An insert's attribute texts, each in its own plane (whatever the
    // insert's), placed by the transform of the block that holds the
    // insert; an attribute that reaches too far is left out whole and
    // counted, one in another plane is counted as such.
    void AttributePaths(const DxfItem& insert, const geMatrix3& m, Paths& out);
    // Leaders, multileaders, multilines, tolerances and proxy graphics:
    // their paths, blocks and texts.
    bool AnnotationPaths(const DxfItem& item, int depth, std::vector<std::string>& stack, Paths& out);
    // A 3D face's visible edges, or a mesh's.
    void FacePaths(const DxfItem& item, Paths& out);
    // A hatch's boundary paths and its pattern; false, with the reason or
    // the cancel, when Cancel or the memory budget stopped it.
    bool HatchPaths(const DxfItem& item, Paths& out);
    // How wide a text is at height 1 in a style (0 without a shaper).
    double MeasureText(const QString& text, const std::string& style) const;

    const DxfContent& content_;
    const CadDxfReadOptions& options_;
    CadDrawing& drawing_;
    QString reason_;
    bool cancelled_ = false;
    long long ticks_ = 0;
    long long expandedSegments_ = 0;
    double scale_ = 1.0;
    double tolerance_ = 0.001;
    // The radius of the circle that marks a point, in the file's units.
    double markerRadius_ = 0.5;
    long long expansionWork_ = 0;
};

} // namespace cad_detail
