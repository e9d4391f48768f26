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
// - The reading looks at its tick every kPairsPerTick pairs and every
//   kEdgesPerTick edges of a hatch, and charges its budget with a hatch's
//   edges and vertices before it takes them (from the counts the record
//   declares, as far as its pairs go); a tick that says no, or a spent
//   budget, stops it with `stopped` set.

#include "import/CadDxfItem.h"
#include "import/CadDxfLibraryStream.h"
#include "platform/Export.h"
#include "import/CadDxfTables.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class utMemoryBudget;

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
    // Blocks that are external references (another drawing, flag 4, or
    // an overlay of one, flag 8): the path of the drawing (group 1) by the
    // block's upper-case name.
    std::map<std::string, std::string> externalBlocks;
    // An INSERT's attributes, by the INSERT's record.
    std::unordered_map<int, std::vector<DxfTextRecord>> attributes;
    std::vector<DxfOwnItem> own;
    // The polylines that are meshes, drawn from our own reading of them.
    std::set<int> meshes;
    // What the DXF library need not read: a hatch's boundary paths and
    // pattern (from its loop count on), which our own reading takes whole;
    // the pairs the library reports an entity with (layer, extrusion) stay.
    DxfTextRanges libraryHidden;
    // What the reading charged to its budget; the reader gives it back
    // once the drawing is built.
    std::int64_t chargedBytes = 0;
    // Why the reading stopped before the end: its tick said no, or its
    // budget was spent.
    enum class Stop { none, cancelled, overBudget };
    Stop stopped = Stop::none;

    // The record the library reports while its stream stands at the
    // position; -1 before the first.
    int RecordReportedAt(qsizetype position) const;
    std::uint64_t HandleOf(int seq) const
    {
        return seq >= 0 && static_cast<std::size_t>(seq) < handles.size() ? handles[static_cast<std::size_t>(seq)] : 0;
    }
};

struct DxfRecordsWork {
    // Called every so often; false cancels.
    std::function<bool()> tick;
    // Borrowed; none: no limit.
    utMemoryBudget* budget = nullptr;
    // The most pairs one record has (the scan's count), so that the
    // largest record's pairs are not moved as they grow: moving hundreds of
    // megabytes takes a while with no tick.
    std::int64_t mostRecordPairs = 0;
    static constexpr int kPairsPerTick = 1 << 16;
    static constexpr int kEdgesPerTick = 1 << 12;
};

// `longValues`: whole values of the lines the scan shortened, by where the
// shortened value line starts in the text.
DZ_EXPORT DxfRecords ReadDxfRecords(const QByteArray& text, const std::map<qsizetype, QByteArray>& longValues = {},
                                    const DxfRecordsWork& work = {});

} // namespace cad_detail
