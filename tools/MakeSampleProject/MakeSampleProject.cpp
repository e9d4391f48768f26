// Writes the sample project the program ships ("Sample Files/
// Engraving_Text.kfx"): a 300 x 200 x 10 mm job in millimetres with a
// border rectangle and the outlines of the letters B, O and A (the
// committed letter outlines), made through the project document as the
// program makes a project. MakeSampleProject <file.kfx>

#include "app/KorvaneCadDoc.h"
#include "app/KorvaneDocumentHost.h"
#include "app/PendingNewDocument.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcMaterialBlock.h"
#include "tests/support/LetterOutlines.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// What the document needs of a program that only saves it.
class FileHost : public KorvaneDocumentHost {
public:
    mcMaterialBlock& MaterialBlock() override { return block; }
    mcMachineProperties* MachineProperties() override { return nullptr; }
    void SetStartupMode(bool) override {}
    void ShowDrawingTab() override {}
    void RefreshToolpathToolbox() override {}
    void RefreshDrawingToolbox() override {}
    void UpdateSelectionStatus() override {}
    void ShowCursorPosition(const gePoint2&) override {}
    void PostCommand(int) override {}
    void ShowNewProjectMaterialForm() override {}
    void ShowOpenedFileMaterialForm() override {}
    bool CloseProjectPrompt(bool) override { return true; }
    QString AskProjectSavePath(const QString& proposed) override { return proposed; }
    void AddRecentFile(const QString&) override {}
    void OnDocumentClosed() override {}

    mcMaterialBlock block;
};

std::unique_ptr<vdContour> Rectangle(double x0, double y0, double x1, double y1)
{
    auto contour = std::make_unique<vdContour>(0.001);
    contour->AddLine2D({x0, y0}, {x1, y0}, 1);
    contour->AddLine2D({x1, y0}, {x1, y1}, 1);
    contour->AddLine2D({x1, y1}, {x0, y1}, 1);
    contour->AddLine2D({x0, y1}, {x0, y0}, 1);
    return contour;
}

// The letter's contours scaled to the height, its left foot at (x, y);
// returns the letter's width.
double AddLetter(vdContourGroup& group, char letter, double x, double y, double height)
{
    const LetterOutline outline = LoadLetterOutline(letter);
    double top = 0.0;
    double right = 0.0;
    for (const LetterContour& c : outline.contours)
        for (const LetterPoint& p : c) {
            top = std::max(top, p.y);
            right = std::max(right, p.x);
        }
    const double scale = height / top;
    for (const LetterContour& c : outline.contours) {
        auto contour = std::make_unique<vdContour>(0.001);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const LetterPoint& a = c[i];
            const LetterPoint& b = c[(i + 1) % c.size()];
            contour->AddLine2D({x + a.x * scale, y + a.y * scale}, {x + b.x * scale, y + b.y * scale}, 1);
        }
        group.AddTail(std::move(contour));
    }
    return right * scale;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSampleProject <file.kfx>\n");
        return 2;
    }
    // The same file on every run.
    std::uint32_t next = 1;
    ScopedUuidGenerator guids([&next] {
        GUID g;
        g.Data1 = 0x5A3F1E00 + next++;
        g.Data2 = 0x2022;
        g.Data3 = 0x4B6F;
        g.Data4 = {0x8A, 0x11, 0x53, 0x61, 0x6D, 0x70, 0x6C, 0x65};
        return g;
    });
    FileHost host;
    const auto units = SetMetricUnitsSource([&host] { return host.block.InMM(); });
    KorvaneCadDoc document(host);
    {
        PendingNewDocument pending;
        pending.title = QStringLiteral("Engraving_Text");
        pending.material = std::make_unique<mcMaterialBlock>();
        pending.material->SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        if (!document.OnNewDocument())
            return 1;
    }
    auto drawing = std::make_unique<vdContourGroup>();
    drawing->AddTail(Rectangle(20, 20, 280, 180));
    double x = 45;
    for (char letter : {'B', 'O', 'A'})
        x += AddLetter(*drawing, letter, x, 55, 90) + 15;
    document.AddContourGroupToDrawing(std::move(drawing), false, false, 0, false);
    if (!document.SaveProjectFile(QString::fromLocal8Bit(argv[1]))) {
        SetMetricUnitsSource(units);
        return 1;
    }
    SetMetricUnitsSource(units);
    std::printf("sample project written\n");
    return 0;
}
