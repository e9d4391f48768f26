/*
 * Gives each test a project of its own and stands in for the parts of the program that the forms
 * call. The two doubles register themselves process-wide when built and put the previous
 * registration back when destroyed, recording calls for the test to check. The builders place
 * contours on the active layer and normally select them, which is how a calculation handed the
 * document finds its vectors. What it then says goes through the chosen feedback, and message
 * boxes end in the fixture's recording sink.
 */
#pragma once
// What the tests of the toolpath forms share: doubles of the form host and
// of the 3D views, and a fixture with an open project (a 300 x 200 x 20 mm
// job, one layer) that the forms and calculations are handed, the toolpath
// manager emptied after each test, the profile and the user's data folders
// kept in temporary places, and builders of the drawing and of tools.

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "geometry/vdContour.h"
#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolTestSupport.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// What a calculation called straight from a test answers with: a form's
// message boxes (through the test's message sink) or an unattended run's.
inline uiCalculationFeedback& FormFeedback()
{
    static uiFormCalculationFeedback feedback(nullptr);  // the open project's toolpaths
    return feedback;
}
// Like the one above, a single static object shared by the tests of the process, so the returned
// reference stays valid and no test should expect a fresh one.
inline uiCalculationFeedback& UnattendedFeedback()
{
    static uiUnattendedFeedback feedback;
    return feedback;
}

// Counts or stores each request instead of acting on it. It refers to the material block without
// owning it, so the block must outlive it, and nested doubles must be destroyed in reverse order
// for the right registration to come back.
class FormHostDouble : public uiToolpathFormHost {
public:
    FormHostDouble(mcMaterialBlock& block, QString folder) : block_(block), folder_(std::move(folder))
    {
        previous_ = dz::forms::SetToolpathFormHost(this);
    }
    ~FormHostDouble() override { dz::forms::SetToolpathFormHost(previous_); }

    QString InstallFolder() override { return folder_; }
    mcMaterialBlock& MaterialBlock() override { return block_; }
    void CloseToolpathForm() override { ++closes; }
    void ReplaceToolpathForm(std::unique_ptr<utTaskPanelDlg> form, int group, int caption, int image) override
    {
        // Takes ownership, so the test can inspect the form after the handler that made it has
        // returned. A second replacement destroys the first and overwrites its place.
        replacement = std::move(form);
        replacementPlace = {group, caption, image};
    }
    void PostCommand(int commandId) override { posted.push_back(commandId); }
    void InvalidateMainFrame() override { ++invalidations; }

    int closes = 0;
    std::unique_ptr<utTaskPanelDlg> replacement;
    std::vector<int> replacementPlace;
    int invalidations = 0;
    std::vector<int> posted;

private:
    mcMaterialBlock& block_;
    QString folder_;
    uiToolpathFormHost* previous_ = nullptr;
};

class ViewsDouble : public uiToolpathViews {
public:
    ViewsDouble() { previous_ = dz::forms::SetToolpathViews(this); }
    ~ViewsDouble() override { dz::forms::SetToolpathViews(previous_); }
    bool HasSimulationMaterial() const override { return true; }
    void Show3dView() override { ++shown3d; }
    void ShowToolpathPreviewForm() override { ++previewForms; }
    // A command that was never set counts as drawn, as in the base class; checking count first
    // keeps at() from throwing. After SetMoveKindDrawn(32906, false), 32906 gives false and 32907
    // still gives true.
    bool IsMoveKindDrawn(int command) const override { return drawn.count(command) == 0 || drawn.at(command); }
    void SetMoveKindDrawn(int command, bool on) override { drawn[command] = on; }

    int shown3d = 0;
    int previewForms = 0;
    std::map<int, bool> drawn;

private:
    uiToolpathViews* previous_ = nullptr;
};

// Creates the parent folders first, since opening a file does not, and replaces existing contents.
// ASSERT_TRUE needs a void function and leaves only this one, so the caller runs on after a failed
// open.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline std::unique_ptr<mcTool> MakeEndMill(double diameter, int number = 2)
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = diameter;
    data.Stepdown = 1;
    // Scales with the tool: a 3 mm cutter steps over 1.2 mm.
    data.Stepover = diameter * 0.4;
    data.FeedRate = 1500;
    data.PlungeRate = 500;
    data.RateUnits = 1;
    data.SpindleSpeed = 16000;
    data.ToolNumber = number;
    data.SetName(QByteArray("Fresa plana"));
    return std::make_unique<mcEndMillTool>(data, 0.0, false);
}

class ProjectFixture : public ::testing::Test {
protected:
    // The form host is built from the document's block and the install folder, which works because
    // both members are declared before it.
    ProjectFixture()
        : formHost(document.MaterialBlock(), install.path() + QStringLiteral("/"))
    {
        // The top lies at Z 0 and the underside at Z -20, so a cut depth above 20 goes through the
        // material.
        document.MaterialBlock().SetBlock(true, 300, 200, 20, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        document.GetLayerManager().GetToolpathPreviewLayer(true);
    }
    ~ProjectFixture() override
    {
        // Runs before any member is destroyed, so the document, its host and the doubles still
        // exist while the toolpaths go.
        document.ToolpathManager().RemoveAllToolpaths();
    }

    // What the forms are handed to reach the fixture's document.
    std::function<KorvaneCadDoc*()> OpenDocument()
    {
        // Captures the fixture, so a form holding this callable must not outlive the test.
        return [this] { return &document; };
    }

    // The installation's only machine, with its directive file, selected.
    void UseMachine(const QString& name, const QByteArray& cfg)
    {
        const QString folder = install.path() + QStringLiteral("/Machines/") + name + QStringLiteral("/");
        // Folders of an earlier call are removed first, or the catalogue would find that machine
        // too. The new file must be written before Initialise reads the folder; a machine "M1"
        // ends up in Machines/M1/M1.cfg.
        QDir(install.path() + QStringLiteral("/Machines")).removeRecursively();
        WriteFile(folder + name + QStringLiteral(".cfg"), cfg);
        ASSERT_TRUE(dz::machining::TheMachineCatalogue().Initialise(QStringLiteral("tools.tool_db"), mcMachineCatalogue::kAllMachines,
                                                     install.path() + QStringLiteral("/")));
    }

    // The layer owns the object; the returned pointer only refers to it. With select false the
    // contour is in the drawing but not in the selection that calculations work from.
    vcCadObject* Add(std::unique_ptr<vdContour> contour, bool select = true)
    {
        auto object = std::make_unique<vcCadContour>(std::move(contour));
        vcCadObject* raw = object.get();
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(object));
        if (select)
            document.GetSelection().Add(raw);
        return raw;
    }
    // A closed rectangle, counter-clockwise.
    vcCadObject* AddRectangle(double x, double y, double w, double h, bool select = true)
    {
        auto contour = std::make_unique<vdContour>(0.001);
        // Each line starts where the one before ended and the last returns to (x, y), which closes
        // the contour. For 10, 10, 30, 20 the corners are (10,10), (40,10), (40,30) and (10,30).
        contour->AddLine2D({x, y}, {x + w, y}, 1);
        contour->AddLine2D({x + w, y}, {x + w, y + h}, 1);
        contour->AddLine2D({x + w, y + h}, {x, y + h}, 1);
        contour->AddLine2D({x, y + h}, {x, y}, 1);
        return Add(std::move(contour), select);
    }
    // A selected rectangle carved by Kerfex with a 90-degree V-bit into the toolpath
    // "Letrero": a toolpath with moves to write.
    mcToolpath* CarveRectangle(double x, double y, double w, double h)
    {
        // A 90-degree V cuts half the shorter side deep, and this 12 mm bit has a cone 6 mm high:
        // a side of 10 gives 5 and stays within it, while one above 12 goes deeper.
        AddRectangle(x, y, w, h);
        mcKerfexParameterData record;
        record.ToolpathName = QStringLiteral("Letrero");
        record.GroupId = dz::util::NewUuid();
        mcToolpathPosData posData;
        dz::machining::GetJobPositionData(posData);
        const auto vbit = MakeVBit(90, 12);
        return uiKerfexCalculation::CalculateToolpath(&document, UnattendedFeedback(), record, posData, vbit.get(), nullptr, nullptr, false);
    }
    // The committed outline of 'B', scaled to the height, at (x, y).
    std::vector<vcCadObject*> AddLetterB(double x, double y, double height)
    {
        const LetterOutline outline = LoadLetterOutline('B');
        EXPECT_TRUE(outline.error.empty()) << outline.error;
        double top = 0.0;
        // Measures from y 0 up to the highest point over all the contours, so they share one scale
        // and keep their relative places: a top of 700 and a height of 35 give 0.05.
        for (const LetterContour& c : outline.contours)
            for (const LetterPoint& p : c)
                top = std::max(top, p.y);
        const double scale = height / top;
        std::vector<vcCadObject*> added;
        for (const LetterContour& c : outline.contours) {
            auto contour = std::make_unique<vdContour>(0.001);
            for (std::size_t i = 0; i < c.size(); ++i) {
                const LetterPoint& a = c[i];
                // The modulo joins the last point back to the first: with 4 points, i = 3 pairs
                // c[3] with c[0] and closes the contour.
                const LetterPoint& b = c[(i + 1) % c.size()];
                contour->AddLine2D({x + a.x * scale, y + a.y * scale}, {x + b.x * scale, y + b.y * scale}, 1);
            }
            added.push_back(Add(std::move(contour)));
        }
        return added;
    }

    // The order of these members matters, as they are built downwards and destroyed upwards. The
    // temporary profile and folders and the message sink exist before the document does, the
    // document comes after its host, and the two doubles come last and so unregister first.
    ScopedTestProfile profile;
    ScopedUserData userData;
    utRecordingMessageSink messages;
    TempFolder install;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    FormHostDouble formHost;
    ViewsDouble views;
};
