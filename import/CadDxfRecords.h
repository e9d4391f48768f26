#pragma once
// Internal to the DXF reader: the records that the DXF library passes on
// poorly or not at all, read pair by pair from the text the scan checked:
// the header's dimension values, text, dimension and multiline styles, the
// names of blocks and styles by handle, TEXT and MTEXT with every field
// their layout needs (MTEXT's text whole, its chunks joined), HATCH
// boundaries and patterns, the block a DIMENSION draws, the attributes of
// each INSERT, and whole entities of the kinds the library does not report
// (leaders, multileaders, multilines, tolerances, tables, arc dimensions,
// 3D faces, helices, attribute definitions, proxy entities, and the kinds
// that are only counted).
//
// Every record is known by its place in the file (its index among all
// records, "seq"). The library reads the same text through a stream and
// reports an entity when it meets the next record's "0" pair, so the
// stream's position at a report tells which record it is.
//
// CONTRACT
// - Records are taken wherever they stand (the library reads entities in a
//   section of any name, and so do we); an entity between BLOCK and ENDBLK
//   belongs to that block.
// - Counts in the file bound no loop beyond the pairs that are there.

#include "import/CadDxfItem.h"
#include "import/CadDxfTables.h"

#include <QByteArray>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace cad_detail {

struct DxfOwnItem {
    // Upper-case name of the block that holds it; empty for the drawing.
    std::string block;
    DxfItem item;
};

struct DxfRecords {
    // By upper-case style name.
    std::map<std::string, DxfTextStyle> styles;
    DxfTables tables;
    // Per record, in file order: where its "0 / TYPE" pair ends (bytes
    // from the start of the text), and its handle (0 without one).
    std::vector<qsizetype> headerEnds;
    std::vector<std::uint64_t> handles;
    // By record.
    std::unordered_map<int, DxfTextRecord> texts;
    std::unordered_map<int, DxfHatchRecord> hatches;
    std::unordered_map<int, std::string> dimensionBlocks;
    // An INSERT's attributes, by the INSERT's record.
    std::unordered_map<int, std::vector<DxfTextRecord>> attributes;
    std::vector<DxfOwnItem> own;
    // The polylines that are meshes, drawn from our own reading of them.
    std::set<int> meshes;

    // The record the library reports while its stream stands at the
    // position; -1 before the first.
    int RecordReportedAt(qsizetype position) const;
    std::uint64_t HandleOf(int seq) const
    {
        return seq >= 0 && static_cast<std::size_t>(seq) < handles.size() ? handles[static_cast<std::size_t>(seq)] : 0;
    }
};

// `longValues`: whole values of the lines the scan shortened, by where the
// shortened value line starts in the text.
DxfRecords ReadDxfRecords(const QByteArray& text, const std::map<qsizetype, QByteArray>& longValues = {});

} // namespace cad_detail
