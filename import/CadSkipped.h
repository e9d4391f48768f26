#pragma once
// What a drawing file held that the import does not take, counted by kind
// for one message: entities in another plane or that are meshes, texts
// without a font, hatch patterns too dense to draw, dimensions without
// their block, inserts of missing blocks (by name), inserts whose block a
// conversion could not read, tables drawn along x for want of a direction,
// circles and arcs of no radius or too small to draw, arcs of no sweep,
// texts of no height or no width, lines and polylines of no length or of a
// length only along z, inserts scaled to nothing, multiple inserts of no
// rows or columns, hatch edges of no shape, entities whose data
// leave nothing to draw (by kind), inserts of external
// references (by the drawing they point to), damaged records of a converted
// drawing, contours with a point that is no finite number, kinds that are never drawn (infinite lines, pictures,
// wipeouts, regions, solid bodies, surfaces, lights, proxy entities without
// graphics), entities of a layout's paper space, entities that reach beyond the drawing's limits (by their
// DXF type name), and blocks nested too deep; and the characters of its
// texts that no installed font can draw.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

struct DZ_EXPORT CadSkipped {
    int threeD = 0;
    int texts = 0;
    int hatches = 0;
    int dimensions = 0;
    // Entities of kinds the import does not take, by DXF type name, so that
    // the message can say what they were: unknown kinds, inserts scaled to
    // nothing, splines that cannot be drawn; an empty name for entities
    // whose kind is not known at all.
    std::map<std::string, int> others;
    // Inserts, tables and leaders' blocks that the drawing does not hold,
    // by the block's name.
    std::map<QString, int> missingBlocks;
    // Inserts of a converted DWG drawing whose block the conversion could
    // not read: not the drawing's fault, so not among missingBlocks.
    int unreadBlocks = 0;
    // Tables whose direction is not a unit vector in the plane, drawn along
    // x instead.
    int tableDirections = 0;
    // Block inserts nested too deep.
    int deepInserts = 0;
    // Circles and arcs of a radius of 0 or less, which draw nothing.
    int nonPositiveRadii = 0;
    // Circles and arcs whose radius is above 0 but too small to draw.
    int tinyRadii = 0;
    // Arcs whose sweep, once their angles are reduced to one turn, is too
    // small to draw.
    int emptySweeps = 0;
    // Texts (TEXT, ATTRIB, MTEXT) of a height of 0, below 0 or too small to
    // draw.
    int unsizedTexts = 0;
    // Lines and polylines of no length, which draw nothing.
    int zeroLength = 0;
    // Lines and 3D polylines whose length is all along z: a point in the
    // plan.
    int verticalOnly = 0;
    // One-line texts whose width factor leaves their letters narrower than
    // the import's tolerance.
    int narrowTexts = 0;
    // Inserts scaled to nothing, or so nearly that their block flattens
    // onto a line.
    int unscaledInserts = 0;
    // Multiple inserts of no or fewer rows or columns, drawn with one.
    int arrayCountsReplaced = 0;
    // Hatch edges that have no shape to draw (an arc of no radius, an
    // ellipse of no minor axis, a spline whose data make no curve), which
    // the boundary skips in a straight line.
    int shapelessHatchEdges = 0;
    // Entities whose data leave nothing to draw (an ellipse of no axis, a
    // solid or face of one point, a hatch without a boundary, a leader of
    // one point), by DXF type name.
    std::map<std::string, int> degenerate;
    // Inserts of blocks that are external references, by the drawing they
    // point to.
    std::map<QString, int> externalReferences;
    // Records of a converted DWG drawing that are damaged (a field that is
    // no finite number, a failed check word, fields that do not fill the
    // record): left out rather than drawn from a guess.
    int damagedRecords = 0;
    // Dimensions of a converted DWG drawing whose block the conversion
    // could not read.
    int unreadDimensionBlocks = 0;
    // Objects a converted DWG drawing's object map lists that the
    // conversion could not read.
    int lostObjects = 0;
    // Contours with a point that is not a finite number, left out where the
    // import hands its contours to the drawing.
    int nonFiniteContours = 0;
    int xlines = 0;
    int rays = 0;
    int images = 0;
    int wipeouts = 0;
    int regions = 0;
    // 3DSOLID, BODY and other bodies of the modelling kernel.
    int solids = 0;
    int surfaces = 0;
    int lights = 0;
    // Proxy entities that carry no graphics.
    int proxies = 0;
    // Entities of a layout (paper space), not of the model.
    int paperSpace = 0;
    // Beyond the drawing's reach, by type name.
    std::map<std::string, int> outOfReach;
    // Characters of the drawn texts that no installed font has: how often
    // each stood in them (once for each insert of a block that holds it).
    std::map<char32_t, int> missingCharacters;

    int Total() const;
    void CountOther(const std::string& type, int count = 1);
    // Counts the entity of that DXF type name as one of the kinds that are
    // never drawn; false when the name is of no such kind.
    bool CountNeverDrawn(const std::string& type);
    void CountMissingCharacters(const std::vector<char32_t>& characters);
    // One line per kind counted, in the order the message lists them.
    QStringList Lines() const;
};
