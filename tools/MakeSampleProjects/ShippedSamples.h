#pragma once
// The sample projects of the installation's "Sample Files" folder beside
// Engraving_Text (EngravingProject.h), one per entry of the Archivo menu's
// sample list, each a small job with its toolpaths calculated:
//   Bulls_Head       a bull's head drawn as line art, carved with Kerfex
//   Open_Sign        "ABIERTO" and a border carved with Kerfex, the sign cut out
//                    with holding tabs
//   Cabinet_Door     a door's arched panel pocketed, its edge chamfered,
//                    the door cut out with tabs
//   Clipart          clip-art motifs carved with Kerfex
//   3D_Texture       an oval panel textured, then cut out with tabs
//   3D_Bevel_Sign    "Bienvenidos" carved by Kerfex to a flat bottom, the flat
//                    areas cleared by an end mill
//   Import_Toolpaths the finishing toolpath of a dome taken over from a
//                    machining-data file of the related products, which
//                    ships beside it (Import_Toolpaths.k3m)

#include <QString>

#include <functional>
#include <vector>

class SampleJob;

struct SampleProject {
    const char* file;
    // Makes the project in the job's empty document; `folder` is where the
    // samples are written (files the project reads go there too).
    std::function<bool(SampleJob& job, const QString& folder)> fill;
};

const std::vector<SampleProject>& ShippedSampleProjects();

// The machining-data file Import_Toolpaths takes its toolpath from.
inline constexpr const char* kImportedToolpathFile = "Import_Toolpaths.k3m";
