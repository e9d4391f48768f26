// The simulation's program-wide state: the material's top for each Z zero,
// waste removal, the guard while a run uses the material, the texture list
// of a folder tree, the settings' profile keys and the project file's
// "Simulation" stream built by hand.

#include "SimulationTestSupport.h"

#include "cad/veEntityGroup.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "machining/mcToolpathManager.h"
#include "output/SimulationMaterial.h"
#include "output/SimulationSettings.h"
#include "output/SimulationStream.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/mcSimulationSinkMaker.h"
#include "output/rlfDrawableRelief.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::machining;
using namespace dz::output;

namespace {

// Makes a one-byte file, which is enough where only names and folders matter. ASSERT_TRUE returns
// from this helper alone, so a file that cannot be opened fails the test but the caller still runs
// on.
void Touch(const QString& path)
{
    // Opening a file for writing does not create its folder, so the whole parent path is made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(SimulationMaterial, ACentredZZeroPutsTheTopAtHalfTheThickness)
{
    struct Case {
        int zOrigin;
        float top;
    };
    // The middle is half the thickness above Z 0 (a centred zero once put
    // the top at the full thickness).
    for (const Case c : {Case{mcMaterialBlock::kTopSurface, 0.0f}, Case{mcMaterialBlock::kMiddle, 4.0f},
                         Case{mcMaterialBlock::kBottom, 8.0f}}) {
        TestMaterial material(8.0, c.zOrigin);
        k3dDrawableList list;
        SimulationMaterial simulation(list);
        // 30 x 20 cells over 30 x 20 units make cells one unit wide. The origin differs in X and Y
        // (1 and 2), so a mix-up of the two would show in the origin check below. A failure must
        // stop the test here, as the relief is dereferenced next.
        ASSERT_TRUE(simulation.Create(30, 20, 30.0, 20.0, 1.0, 2.0, 0.0, material.Block()));
        rlfDrawableRelief& relief = *simulation.Get();
        EXPECT_EQ(relief.GetHeight(7, 9), c.top) << c.zOrigin;
        EXPECT_TRUE(relief.IsTileUniform(7, 9));
        float lo = 0, hi = 0;
        ASSERT_TRUE(relief.GetZRange(lo, hi));
        EXPECT_EQ(hi, c.top);
        // The relief spans exactly the thickness below its top: -8 to 0 for a top zero, -4 to 4
        // for a middle one and 0 to 8 for a bottom one.
        EXPECT_EQ(lo, c.top - 8.0f);
        EXPECT_EQ(relief.GetOriginY(), 2.0f);
        // The list must hold this very object, so addresses are compared; the cast brings both
        // sides to the same pointer type.
        EXPECT_EQ(list.Drawables().back(), static_cast<k3dDrawable*>(&relief));
    }
}

TEST(SimulationMaterial, AGridThatCannotBeMadeIsReportedAndNothingIsKept)
{
    TestMaterial material;
    k3dDrawableList list;
    SimulationMaterial simulation(list);
    // A good material comes first, so that the failing call has something to drop.
    ASSERT_TRUE(simulation.Create(10, 10, 10.0, 10.0, 0.0, 0.0, 0.0, material.Block()));
    // The sink is set up after the successful call, so the single message counted below belongs to
    // the failing one.
    utRecordingMessageSink sink;
    EXPECT_FALSE(simulation.Create(0, 10, 10.0, 10.0, 0.0, 0.0, 0.0, material.Block()));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("CSimulationForm::CreateSimulation error"));
    // A failed creation does not fall back to the earlier material: that one is gone as well, and
    // its relief has left the drawable list.
    EXPECT_FALSE(simulation.Exists());
    EXPECT_EQ(list.Count(), 0);
}

TEST(SimulationMaterial, WasteRemovalKeepsOnlyPiecesCutFree)
{
    TestMaterial material(5.0);
    k3dDrawableList list;
    SimulationMaterial simulation(list);
    ASSERT_TRUE(simulation.Create(40, 40, 40.0, 40.0, 0.0, 0.0, 0.0, material.Block()));
    // This reference is used to the end of the test, across waste removal and reset, so both have
    // to work on the existing relief and not replace it.
    rlfDrawableRelief& relief = *simulation.Get();
    // A groove that frees nothing: nothing changes.
    for (int x = 5; x < 35; ++x)
        relief.LowerCell(x, 20, -5.0f);
    // The groove goes through the full 5 of thickness but covers only columns 5 to 34 of 40, so
    // the material still joins up around both ends and no piece is free. The call then returns
    // false and leaves every height checked here as it was.
    EXPECT_FALSE(simulation.RemoveWaste(material.Block()));
    EXPECT_EQ(relief.GetHeight(2, 2), 0.0f);
    EXPECT_EQ(relief.GetHeight(10, 20), -5.0f);
    // A ring cut through frees the square inside it.
    for (int i = 10; i <= 30; ++i) {
        // Both ends of the range are included, so the four sides meet at the corners and the ring
        // is closed. The earlier groove still crosses it at row 20 and divides the inside into two
        // pieces; cell 15,15 is in one of them.
        relief.LowerCell(i, 10, -5.0f);
        relief.LowerCell(i, 30, -5.0f);
        relief.LowerCell(10, i, -5.0f);
        relief.LowerCell(30, i, -5.0f);
    }
    EXPECT_TRUE(simulation.RemoveWaste(material.Block()));
    // Waste is marked with kNoHeight instead of a low height. This applies to the material outside
    // the ring and also to the cells of the cut itself, such as 10,10.
    EXPECT_EQ(relief.GetHeight(2, 2), kNoHeight);
    EXPECT_EQ(relief.GetHeight(10, 10), kNoHeight);
    EXPECT_EQ(relief.GetHeight(15, 15), 0.0f);
    // Reset also brings back cells that had lost their height, not just those that were lowered.
    EXPECT_TRUE(simulation.Reset(material.Block()));
    EXPECT_EQ(relief.GetHeight(2, 2), 0.0f);
}

// While a run uses the material, nothing deletes or resets it.
TEST(SimulationMaterial, TheMaterialInUseIsNotDeletedMeanwhile)
{
    TestMaterial material(5.0);
    ServicesDouble services;
    mcSimulationSinkMaker maker;
    mcSimulationSinkFactory* previousFactory = SetSimulationSinkFactory(&maker);
    // This is the program-wide material, not a local one as in the tests above, so the test has to
    // delete it before it ends.
    SimulationMaterial& simulation = TheSimulationMaterial();
    ASSERT_TRUE(simulation.Create(50, 50, 50.0, 50.0, 0.0, 0.0, 0.0, material.Block()));
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 5, 5, 5);
    Rec(b, MovePlunge, 5, 5, 5, 5, 5, -1);
    Rec(b, MoveFeed, 5, 5, -1, 40, 5, -1);
    Rec(b, MoveRetract, 40, 5, -1, 40, 5, 5);
    Point(b, MoveEnd, 0, 0, 20);
    std::unique_ptr<mcToolpath> path = ToolpathWith(b.bytes());
    // The tool made here is destroyed at the end of this statement, so the raw pointer passed in
    // must not be kept.
    path->SetToolCopy(std::make_unique<mcVBitTool>(60.0, *MakeData(6.0, true)).get());
    mcToolpathManager toolpaths(material.Block());
    ASSERT_TRUE(toolpaths.AddToolpath(path));
    std::vector<bool> attempts;
    // A step of 30 is longer than the 25 ms minimum between two pumps, so even this short run gets
    // to call the pump handler.
    services.tickStep = 30;
    // The settings are shared by the whole program, so the old value is kept and put back straight
    // after the run.
    const bool animate = TheSimulationSettings().animate;
    TheSimulationSettings().animate = true;
    bool hiddenMeanwhile = true;
    services.onPump = [&] {
        // Once false this stays false, so a single pump that finds the toolpath visible fails the
        // check after the run.
        hiddenMeanwhile = hiddenMeanwhile && !toolpaths.GetToolpath(0)->IsVisible();
        // These calls come from inside the run, as a user's click handled during the event pump
        // would. If one succeeded, the relief being cut would be deleted or changed under the run.
        attempts.push_back(simulation.Delete());
        attempts.push_back(simulation.Reset(material.Block()));
        attempts.push_back(simulation.Create(5, 5, 5.0, 5.0, 0.0, 0.0, 0.0, material.Block()));
    };
    EXPECT_TRUE(simulation.Simulate(false, toolpaths, nullptr));
    TheSimulationSettings().animate = animate;
    // none_of is true for an empty list, so without this check the test would pass even if the
    // handler had never been called.
    ASSERT_FALSE(attempts.empty());
    EXPECT_TRUE(std::none_of(attempts.begin(), attempts.end(), [](bool ok) { return ok; }));
    ASSERT_TRUE(simulation.Exists());
    // The feed runs along Y 5 from X 5 to 40 at Z -1, and cells are one unit wide, so cell 20,5
    // lies on its centre line and is cut to nearly -1. The refused calls did not disturb the cut.
    EXPECT_LT(simulation.Get()->GetHeight(20, 5), -0.9f);
    EXPECT_TRUE(hiddenMeanwhile) << "the toolpaths are hidden while they are cut";
    EXPECT_TRUE(toolpaths.GetToolpath(0)->IsVisible()) << "and shown again afterwards";
    toolpaths.RemoveAllToolpaths();
    // The same call that was refused during the run succeeds now, so the guard ends with the run.
    EXPECT_TRUE(simulation.Delete());
    // The factory set above is a local object, so the previous one has to be back in place before
    // it goes out of scope.
    SetSimulationSinkFactory(previousFactory);
}

TEST(SimulationTextures, AFolderTreeMakesGroupsWithHeadersAndIndents)
{
    TempFolder install;
    const QString root = install.path() + QStringLiteral("/Textures/");
    for (const char* file : {"Roble.bmp", "Arce.jpg", "notes.txt", "02_Piedras/Marmol.tif", "02_Piedras/Granito.jpg",
                             "1_Metales/Oro.jpg", "_Vacia/readme.txt"})
        Touch(root + QString::fromLatin1(file));
    SimulationTextureList list;
    list.Load(install.path() + QStringLiteral("/"));
    // Entry 0 is the inlay colour, then come the root's own images in name order, then one header
    // for each folder with its images indented by three spaces. Folders sort as text by their full
    // names, so 02_Piedras precedes 1_Metales, and the number prefix is dropped for display.
    // notes.txt is left out, and _Vacia gets no header because it holds no image.
    const std::vector<QString> names = {QStringLiteral("Usar color de incrustación"),
                                        QStringLiteral("Arce"),
                                        QStringLiteral("Roble"),
                                        QStringLiteral("Piedras"),
                                        QStringLiteral("   Granito"),
                                        QStringLiteral("   Marmol"),
                                        QStringLiteral("Metales"),
                                        QStringLiteral("   Oro")};
    ASSERT_EQ(list.Count(), static_cast<int>(names.size()));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Name(i), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(list.Path(2), root + QStringLiteral("Roble.bmp"));
    EXPECT_TRUE(list.IsHeader(3));
    EXPECT_FALSE(list.IsHeader(0));
    // The index is passed by reference because the call may correct it. A header can be selected
    // but has no path.
    int index = 3;
    EXPECT_TRUE(list.SelectedPath(index).isEmpty());
    index = 0;
    EXPECT_TRUE(list.SelectedName(index).isEmpty());
    index = 99;
    EXPECT_TRUE(list.SelectedPath(index).isEmpty());
    // An index past the end yields an empty path and is itself changed to 2, although entry 2 has
    // a path of its own here.
    EXPECT_EQ(index, 2);
    // The search ignores case and surrounding spaces, so it also matches the indented name of
    // entry 4.
    EXPECT_EQ(list.FindName(QStringLiteral(" granito ")), 4);
    // Loaded once: a second load keeps the list.
    list.Load(QStringLiteral("/nowhere/"));
    EXPECT_EQ(list.Count(), 8);
    // Without textures only entry 0; an index outside becomes 0.
    SimulationTextureList bare;
    bare.Load(QStringLiteral("/nowhere/"));
    index = 2;
    bare.SelectedPath(index);
    EXPECT_EQ(index, 0);
}

TEST(SimulationSettings, ProfileKeysOfTheShadingSection)
{
    ScopedTestProfile profile;
    SimulationSettings settings;
    settings.textureIndex = 4;
    settings.useInlayColour = true;
    // Three different bytes, so that a change in their order can be seen.
    settings.inlayColour = 0x030201;
    settings.animate = false;
    settings.drawTool = false;
    settings.Save();
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Shading"), QStringLiteral("DefaultMaterialIndex"), 0), 4);
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Shading"), QStringLiteral("InlayColour"), 0), 0x030201);
    // The default passed in is the opposite of the expected value, so a missing key would fail the
    // check.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Shading"), QStringLiteral("AnimateSimulation"), 1), 0);
    // A fresh object, so the values checked below cannot be left over from the one that was saved.
    SimulationSettings read;
    read.Load();
    EXPECT_EQ(read.textureIndex, 4);
    EXPECT_TRUE(read.useInlayColour);
    EXPECT_FALSE(read.drawTool);
    // The first and third bytes change places: 0x030201 in the settings becomes 0x010203.
    EXPECT_EQ(read.InlayRgb(), 0x010203u);
    WriteProfileIntValue(QStringLiteral("Shading"), QStringLiteral("SimulationQuality"), 7);
    read.LoadQuality();
    // The stored 7 is beyond the range and is brought down to 2.
    EXPECT_EQ(read.quality, 2);
    // Writes the profile at once; no Save is called before the key is read back.
    read.SetQuality(1);
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Shading"), QStringLiteral("SimulationQuality"), 0), 1);
}

TEST(SimulationStream, BuiltByHandAndItsReadingRules)
{
    TempFolder install;
    Touch(install.path() + QStringLiteral("/Textures/Arce.jpg"));
    Touch(install.path() + QStringLiteral("/Textures/2_Piedras/Granito.jpg"));
    SimulationTextureList textures;
    textures.Load(install.path() + QStringLiteral("/"));
    // The entries are the inlay colour, Arce, the header Piedras and Granito, so index 3 below
    // means Granito.
    ASSERT_EQ(textures.Count(), 4);

    SimulationSettings settings;
    settings.inlayColour = 0x030201;
    settings.animate = true;
    settings.updateEachRetract = false;
    settings.storedValue = 7;
    settings.useInlayColour = true;
    settings.drawTool = false;
    settings.textureIndex = 3;
    k3dViewSettings view;
    view.lightFollowsViewer = true;
    CMemFile out;
    {
        // The archive lives only in this block, so any output it still buffers reaches the file
        // before the bytes are compared.
        CArchive ar(out, CArchive::store);
        StoreSimulationStream(ar, settings, textures, view);
    }
    ByteBuilder expected;
    // The leading 1 is the version. The texture is written as its listed name, indent included,
    // and not as index 3, so it can be looked up again in a list with a different order.
    expected.i32(1).i32(0x030201).i32(1).i32(0).i32(7).i32(100).i32(1).i32(1).i32(0).shortString("   Granito");
    EXPECT_EQ(out.Data(), expected.bytes());

    // Reading only returns the parsed values; applying them is a separate step, so a stream that
    // is refused while being read has changed no settings.
    const auto read = [](const QByteArray& bytes) {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        return LoadSimulationStream(ar);
    };
    SimulationSettings loaded;
    // Both flags start as the opposite of those that were stored, so taking either from the stream
    // would show.
    loaded.animate = false;
    loaded.drawTool = true;
    ApplySimulationStream(read(expected.bytes()), loaded, textures, view);
    EXPECT_EQ(loaded.textureIndex, 3);
    EXPECT_EQ(loaded.inlayColour, 0x030201u);
    EXPECT_EQ(loaded.storedValue, 7);
    EXPECT_TRUE(loaded.useInlayColour);
    EXPECT_FALSE(loaded.animate) << "not taken from the project";
    EXPECT_TRUE(loaded.drawTool) << "not taken from the project";
    // The view held true when the stream was written, and applying the stream turns it off.
    EXPECT_FALSE(view.lightFollowsViewer);

    const auto withName = [](const char* name) {
        ByteBuilder b;
        b.i32(1).i32(0).i32(1).i32(1).i32(0).i32(100).i32(0).i32(0).i32(1).shortString(name);
        return b.bytes();
    };
    ApplySimulationStream(read(withName("")), loaded, textures, view);
    EXPECT_EQ(loaded.textureIndex, 0);
    ApplySimulationStream(read(withName("Teca")), loaded, textures, view);
    // A name not in the list gives index 2, the same fallback as an index past the end, even
    // though entry 2 is a header here.
    EXPECT_EQ(loaded.textureIndex, 2);

    ByteBuilder version2;
    // The stream ends right after the version, so the version has to be rejected before any
    // further field is read.
    version2.i32(2);
    try {
        read(version2.bytes());
        // Without this line the test would pass if nothing were thrown.
        ADD_FAILURE() << "version 2 was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("CSimulationForm::Serialize - wrong version"));
    }
}
