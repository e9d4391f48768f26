/*
 * Holds the recipes of the sample projects and the table that pairs them with their file names. A
 * recipe starts a new project on the job, then draws, selects and calculates, or imports a
 * toolpath, and returns false at the first step that fails. A selection stays in force until the
 * next Select, so consecutive toolpaths can share it. To add a sample, write a function with the
 * same signature and enter it in the table.
 */
#include "tools/MakeSampleProjects/ShippedSamples.h"

#include "geometry/vdContour.h"
#include "machining/mcProfileToolpathData.h"
#include "tools/MakeSampleProjects/DomeToolpathFile.h"
#include "tools/MakeSampleProjects/SampleJob.h"

#include <QDir>

namespace {

// These names are looked up in the shipped tool database and must match it letter for letter,
// otherwise the toolpath fails.
const QString kVBit60 = QStringLiteral("V-Bit 60");
const QString kVBit90 = QStringLiteral("V-Bit 90");
const QString kEndMill3 = QStringLiteral("Fresa plana 3 mm");
const QString kEndMill6 = QStringLiteral("Fresa plana 6 mm");
const QString kBallNose6 = QStringLiteral("Fresa de bola 6 mm");
// A flat bottom shallower than the 90-degree V-bit's cone (6 mm), so that
// the bit's straight side never cuts.
constexpr double kFlatWithinCone = 5.0;
const QString kSerif = QStringLiteral("DejaVu Serif");

// Holding tabs of the cut-outs: four, 10 mm long, 3 mm thick.
constexpr int kTabs = 4;
constexpr double kTabLength = 10.0;
constexpr double kTabThickness = 3.0;

// Contours holds owning pointers, which a braced list would have to copy, so the single contour is
// moved in.
Contours One(std::unique_ptr<vdContour> contour)
{
    Contours contours;
    contours.push_back(std::move(contour));
    return contours;
}

// The folder parameter is unnamed because this recipe reads no file; it stays for the signature
// the table expects.
bool MakeBullsHead(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("Bulls_Head"), 300, 300, 12))
        return false;
    job.Select(job.Draw(BullsHead({150, 150}, 270, 5)));
    // The V-bit's cone is 6 mm high: the widest strokes are cut flat at
    // 5 mm.
    return job.Carve({QStringLiteral("Cabeza de toro"), kVBit90, kFlatWithinCone});
}

bool MakeOpenSign(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("Open_Sign"), 400, 200, 18))
        return false;
    // All the artwork is drawn first and the returned pointers kept, so that letters, border and
    // outline can be selected in turn for their own toolpaths.
    const auto outline = job.Draw(One(RoundedRectangle(20, 20, 380, 180, 25)));
    const auto border = job.Draw(Band(RoundedRectangle(34, 34, 366, 166, 14), 4));
    vcCadObject* text = job.Text(QStringLiteral("ABIERTO"), kSerif, true, geBox2(70, 70, 330, 130));
    if (text == nullptr)
        return false;
    // No flat depth is given for the letters or the border, so both are carved without a flat
    // bottom.
    job.Select({text});
    if (!job.Carve({QStringLiteral("Letras"), kVBit60}))
        return false;
    job.Select(border);
    if (!job.Carve({QStringLiteral("Filete"), kVBit60}))
        return false;
    job.Select(outline);
    // The depth equals the 18 mm sheet, so the cut goes right through and the tabs are what holds
    // the sign.
    return job.Cut({QStringLiteral("Contorno con lengüetas"), kEndMill6, 18, mcProfileToolpathData::kOutside, kTabs,
                    kTabLength, kTabThickness});
}

bool MakeCabinetDoor(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("Cabinet_Door"), 400, 600, 20))
        return false;
    const auto door = job.Draw(One(RoundedRectangle(10, 10, 390, 590, 0)));
    const auto panel = job.Draw(One(ArchedPanel(75, 75, 325, 525, 45)));
    // This selection serves both the pocket and the bevel. At 3 mm deep the 90-degree bit cuts 3
    // mm to either side of the line, a chamfer 6 mm wide at the surface, half of it over the
    // pocket.
    job.Select(panel);
    if (!job.Clear({QStringLiteral("Vaciado del panel"), kEndMill6, 6}))
        return false;
    if (!job.Cut({QStringLiteral("Bisel del panel"), kVBit90, 3, mcProfileToolpathData::kOnTheLine}))
        return false;
    job.Select(door);
    return job.Cut({QStringLiteral("Contorno de la puerta"), kEndMill6, 20, mcProfileToolpathData::kOutside, kTabs,
                    kTabLength, kTabThickness});
}

bool MakeClipart(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("Clipart"), 300, 200, 18))
        return false;
    Contours motifs;
    // Gathers the contours of the separate motifs into one list, so that a single Draw and Select
    // lead to one toolpath for all of them.
    const auto add = [&motifs](Contours shapes) {
        for (auto& shape : shapes)
            motifs.push_back(std::move(shape));
    };
    add(Star({55, 140}, 70));
    add(Heart({150, 140}, 70, 6));
    add(Moon({245, 140}, 64));
    add(Leaf({95, 55}, 80));
    add(Sun({210, 55}, 84));
    job.Select(job.Draw(std::move(motifs)));
    // The motifs are wider than the cone is deep: their floors are cut flat
    // at 5 mm and cleared by the end mill.
    return job.Carve({QStringLiteral("Motivos"), kVBit90, kFlatWithinCone, kEndMill6});
}

bool MakeTexture(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("3D_Texture"), 300, 200, 18))
        return false;
    const auto oval = job.Draw(One(Ellipse({150, 100}, 125, 80)));
    job.Select(oval);
    // The numbers are stroke length 10, depth 1.5 and stepover 3. The oval stays selected for the
    // cut-out that follows.
    if (!job.Texture({QStringLiteral("Textura"), kBallNose6, 10, 1.5, 3}))
        return false;
    return job.Cut({QStringLiteral("Contorno del óvalo"), kEndMill6, 18, mcProfileToolpathData::kOutside, kTabs,
                    kTabLength, kTabThickness});
}

bool MakeBevelSign(SampleJob& job, const QString&)
{
    if (!job.NewProject(QStringLiteral("3D_Bevel_Sign"), 500, 200, 18))
        return false;
    vcCadObject* text = job.Text(QStringLiteral("Bienvenidos"), kSerif, true, geBox2(40, 55, 460, 145));
    if (text == nullptr)
        return false;
    job.Select({text});
    // At 3 mm deep the 90-degree bit reaches 3 mm to each side, so strokes wider than 6 mm get a
    // flat floor, which the end mill clears.
    return job.Carve({QStringLiteral("Letras biseladas"), kVBit90, 3, kEndMill3});
}

bool MakeImportToolpaths(SampleJob& job, const QString& folder)
{
    // The file is written before the project is made, so a failed write leaves the document
    // untouched. It is read back from the same path at the end and stays in the folder.
    const QString path = QDir(folder).filePath(QString::fromLatin1(kImportedToolpathFile));
    if (!WriteDomeToolpathFile(path))
        return false;
    if (!job.NewProject(QStringLiteral("Import_Toolpaths"), kDomeMaterialSize, kDomeMaterialSize,
                        kDomeMaterialThickness))
        return false;
    return job.Import(path);
}

} // namespace

const std::vector<SampleProject>& ShippedSampleProjects()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<SampleProject> projects = {
        {"Bulls_Head.kfx", MakeBullsHead},     {"Open_Sign.kfx", MakeOpenSign},
        {"Cabinet_Door.kfx", MakeCabinetDoor}, {"Clipart.kfx", MakeClipart},
        {"3D_Texture.kfx", MakeTexture},       {"3D_Bevel_Sign.kfx", MakeBevelSign},
        {"Import_Toolpaths.kfx", MakeImportToolpaths},
    };
    return projects;
}
