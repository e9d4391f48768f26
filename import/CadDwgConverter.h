#pragma once
// A DWG drawing turned into DXF text by the installation's DWG converter:
// `node` runs DwgToDxf.mjs of the installation's "DwgConverter" folder,
// which reads the drawing with the npm package @mlightcad/libredwg-web
// installed beside it (its node_modules folder) and writes the DXF stream
// that CadDwgOutputReader checks and the DXF reader reads.
//
// CONTRACT
// - The drawing is put into a private temporary folder under a fixed name
//   (a link to it, or where the folder takes no link a copy made in steps
//   under the progress bar's Cancel and the time limit), the converter
//   writes its output there, and the folder is gone when ConvertDwg
//   returns: no path of the user's reaches a command line. A killed run's
//   folder ("dravon-zentaro-dwg-XXXXXX") is removed by RemoveLeftDwgFolders
//   at the next start.
// - The converter runs through utConsolePipe (an argument list, its own
//   process group, the folder as its temporary folder) with a time limit
//   ("DwgTimeLimit" of "Settings", seconds, counted from before the
//   drawing is placed) and a limit on its JavaScript
//   heap (node's --max-old-space-size, "DwgMemoryLimit", megabytes); the
//   same limit bounds its whole resident memory, the library's WebAssembly
//   memory included, which the heap limit does not reach. It stops on the
//   progress bar's Cancel.
// - Outcomes: converted (output holds the stream); nodeMissing or
//   packageMissing when the installation lacks node or the npm package (the
//   message names what to install); refused with one line for the user
//   (a damaged, cut short or unsupported drawing, a time-out, a crash);
//   cancelled. A full temporary folder, the converter's included, is told
//   as such.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

class utProgressBar;

struct DZ_EXPORT CadDwgConverterOptions {
    // The folder of DwgToDxf.mjs and its node_modules.
    QString converterFolder;
    // Absolute path of node; empty when it is not installed.
    QString nodeProgram;
    int timeLimitSeconds = 120;
    int memoryLimitMegabytes = 2048;
    // Borrowed; may be null (nothing can cancel then).
    utProgressBar* progress = nullptr;

    static constexpr int kDefaultTimeLimitSeconds = 120;
    static constexpr int kDefaultMemoryLimitMegabytes = 2048;
    // The installation's converter folder, node from PATH and the
    // profile's limits.
    static CadDwgConverterOptions FromProgram(const QString& installFolder, utProgressBar* progress);
};

enum class CadDwgOutcome { converted, nodeMissing, packageMissing, refused, cancelled };

struct DZ_EXPORT CadDwgConversion {
    CadDwgOutcome outcome = CadDwgOutcome::refused;
    QByteArray output;
    // Why it was refused: one line for the user.
    QString reason;
};

namespace dz::import {

// The name of the private folders of DWG conversions in the temporary
// folder, before "-XXXXXX".
inline constexpr char kDwgWorkFolderPrefix[] = "dravon-zentaro-dwg";

// The converter's script and the package it loads, inside its folder.
DZ_EXPORT QString DwgConverterScript(const QString& converterFolder);
DZ_EXPORT QString DwgConverterPackage(const QString& converterFolder);
DZ_EXPORT CadDwgConversion ConvertDwg(const QString& path, const CadDwgConverterOptions& options);
// Removes the private folders that killed runs left; how many.
DZ_EXPORT int RemoveLeftDwgFolders();

} // namespace dz::import
