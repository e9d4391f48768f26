#pragma once
// What the fuzz targets of the related products' files share: the input is
// a list of streams (CompoundStreams.h) written into a compound file of the
// reader's suffix, which a document of a job matching the fixtures reads
// through its toolpath import. The rule no sanitizer sees: a file the
// reader refuses leaves the drawing, the undo history and the toolpath list
// as they were.

#include "fuzz/CompoundStreams.h"
#include "fuzz/FuzzTarget.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

void FuzzToolpathFile(const CompoundPlaces& places, const std::uint8_t* data, std::size_t size, const char* suffix);

// Seeds from files the writers lay out (with fixed GUIDs), one per writer.
using ToolpathFileWriter = std::pair<std::string, std::function<bool(const QString& path)>>;
std::vector<FuzzSeed> ToolpathFileSeeds(const CompoundPlaces& places, const char* suffix,
                                        const std::vector<ToolpathFileWriter>& writers);
