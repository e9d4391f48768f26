#pragma once
// Internal to the DXF reader: the file's entities (CadDxfItem) kept until
// the whole file is read, and the blocks they insert.
// CadDxfReader.cpp collects them; CadDxfBuilder.cpp turns them into the
// drawing.

#include "import/CadCurves.h"
#include "import/CadDrawing.h"
#include "import/CadDxfReader.h"
#include "import/CadDxfRecords.h"

#include <map>
#include <string>
#include <vector>

namespace cad_detail {

struct DxfBlock {
    gePoint2 base{0.0, 0.0};
    std::vector<DxfItem> items;
    // An external reference: another drawing, named by its path; its
    // inserts draw nothing of it.
    bool external = false;
    std::string externalPath;
};

struct DxfLayerEntry {
    std::string name;
    int colour = 7;
    // 0xRRGGBB, or -1.
    int trueColour = -1;
    int flags = 0;
};

struct DxfContent {
    std::vector<DxfLayerEntry> layers;
    std::vector<DxfItem> entities;
    // By upper-case name: block names are compared without case.
    std::map<std::string, DxfBlock> blocks;
    int insUnits = -1;
    int measurement = -1;
    // Text styles by upper-case name.
    std::map<std::string, DxfTextStyle> styles;
    DxfTables tables;
};

// A name or text of the file as text: UTF-8 in newer files, the ANSI code
// page in older ones, which also spell other characters as "\U+00E1".
QString DecodeDxfText(const std::string& raw);

// Builds the drawing; false with the reason (or a cancel) otherwise.
bool BuildDrawing(const DxfContent& content, const std::map<std::string, int>& entityTypes,
                  const CadDxfReadOptions& options, CadDrawing& drawing, QString& reason, bool& cancelled);

} // namespace cad_detail
