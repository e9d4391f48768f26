#pragma once
// Builds a sample project the way a user does in the program: a new job on
// a sheet of material, drawings and texts on its layer, then toolpaths
// calculated by the forms' own calculations from the selected vectors with
// tools of the shipped tool database, or toolpaths taken over from a file
// of the related products. The calculations work on the job's document.

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "machining/mcToolDatabaseFile.h"
#include "tools/MakeSampleProjects/SampleArtwork.h"

#include <QString>

#include <vector>

class KorvaneCadDoc;
class mcTool;
class vcCadObject;

class SampleJob {
public:
    explicit SampleJob(KorvaneCadDoc& document);

    // A new project in millimetres, Z zero on the top, origin bottom left.
    bool NewProject(const QString& title, double width, double height, double thickness);

    // The contours as vectors of the active layer.
    std::vector<vcCadObject*> Draw(Contours contours);
    // A text in an installed face, as large as fits the box, centred in it.
    vcCadObject* Text(const QString& text, const QString& face, bool bold, const geBox2& box);
    // The objects become the selection the next calculation works on.
    void Select(const std::vector<vcCadObject*>& objects);

    // The toolpaths, each false when nothing was made. Tools by their names
    // in the shipped tool database.
    struct Kerfex {
        QString name;
        QString vbit;
        double flatDepth = 0.0;  // a flat bottom at that depth when above 0
        QString flatTool;        // clears the flat areas when given
    };
    bool Carve(const Kerfex& carve);
    struct Profile {
        QString name;
        QString tool;
        double depth = 0.0;
        int side = 0;  // mcProfileToolpathData::Side
        // Holding tabs on the selected vectors (length, thickness), none
        // when the count is 0.
        int tabs = 0;
        double tabLength = 0.0;
        double tabThickness = 0.0;
    };
    bool Cut(const Profile& profile);
    struct Pocket {
        QString name;
        QString tool;
        double depth = 0.0;
        bool raster = false;
    };
    bool Clear(const Pocket& pocket);
    struct Texture {
        QString name;
        QString tool;
        double length = 0.0;
        double depth = 0.0;
        double stepover = 0.0;
    };
    bool Texture(const Texture& texture);
    // The toolpaths of a machining-data (".k3m") or 3D-machining (".k3d")
    // file.
    bool Import(const QString& path);

private:
    const mcTool* Tool(const QString& name) const;

    KorvaneCadDoc& document_;
    mcToolList tools_;
    std::vector<vcCadObject*> selected_;
};
