// The simulation form offscreen through QTest: the texture list's headers
// and entry 0, the controls that follow each other, what the form asks of
// the shell when it opens and simulates, and a run cancelled from its
// progress bar in the status bar while the form's other buttons are
// clicked (they are discarded) and then used again, and the state pictures
// beside the controls.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/veEntityGroup.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "machining/mcToolpathManager.h"
#include "output/SimulationMaterial.h"
#include "output/SimulationSettings.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dDrawableList.h"
#include "output/mcSimulationSinkMaker.h"
#include "output/rlfDrawableRelief.h"
#include "output/tests/CameraOnlyView.h"
#include "output/widgets/CSimulationForm.h"
#include "output/widgets/k3dUiServices.h"
#include "output/widgets/k3dViewHost.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShell.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiCancelButton.h"
#include "util/widgets/uiControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::output;

namespace {

// Searches the widget's descendants at any depth, and only those of type T, so asking for QWidget
// accepts any kind of control that carries the id. The result is null when nothing matches, which
// is why callers test the pointers before using them.
template <class T>
T* Control(QWidget& form, int id)
{
    for (T* child : form.findChildren<T*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

// Registers itself as the current view host for as long as it lives and then puts back the host it
// displaced. Doubles can therefore nest, provided they are destroyed in the reverse order of their
// making. The material block is held by reference and must outlive the double.
class HostDouble : public k3dViewHost {
public:
    // previous_ is declared last, so the double is registered only after its view and material are
    // set.
    HostDouble(k3dGraphicsView* view, const mcMaterialBlock& material)
        : view_(view), material_(material), previous_(Set3dViewHost(this))
    {
    }
    ~HostDouble() override { Set3dViewHost(previous_); }
    k3dGraphicsView* Show3dView() override
    {
        ++shows;
        // A null view leaves the drawable list as it was; the null returned below is how the form
        // learns that there is no view.
        if (view_)
            dz::scene::TheDrawableList().SetView(view_);
        return view_;
    }
    bool Is3dViewActive() const override { return active; }
    void ShowToolpathPreviewForm() override {}
    // Only makes the uncut material and runs no toolpath. With 60 x 20 cells on 60.0 x 20.0, the
    // cell numbers given to GetHeight can be read as toolpath coordinates.
    bool SimulateToolpath() override
    {
        ++simulations;
        return TheSimulationMaterial().Create(60, 20, 60.0, 20.0, 0.0, 0.0, 0.0, material_);
    }
    void RunViewCommand(int id) override { commands.push_back(id); }
    void Beep(int ms) override { beeps.push_back(ms); }

    bool active = false;
    int shows = 0;
    int simulations = 0;
    std::vector<int> commands;
    std::vector<int> beeps;

private:
    k3dGraphicsView* view_;
    const mcMaterialBlock& material_;
    k3dViewHost* previous_;
};

class SettingsScope {
public:
    SettingsScope() : saved_(TheSimulationSettings()) {}
    ~SettingsScope() { TheSimulationSettings() = saved_; }

private:
    SimulationSettings saved_;
};

// An installation whose "Textures" folder has two pictures at the top and
// a group of one.
struct TextureInstall {
    TextureInstall()
    {
        for (const char* name : {"Arce.jpg", "Nogal.jpg", "1_Piedras/Marmol.jpg"}) {
            const QString path = folder.path() + QStringLiteral("/Textures/") + QString::fromLatin1(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        // The list is shared by the whole process, so it is emptied first: the indices the tests
        // use must count this folder's entries alone.
        TheTextureList().Clear();
        TheTextureList().Load(folder.path() + QStringLiteral("/"));
    }
    // Runs before the folder member is destroyed, so the list is emptied while its files still
    // exist.
    ~TextureInstall() { TheTextureList().Clear(); }
    TempFolder folder;
};

// The order of the members matters. The profile and settings scopes are in place before the
// constructor body changes what they guard, and host comes last because it needs both view and
// document. Destruction runs the other way, so the previous host is back before those two go.
struct FormFixture : ::testing::Test {
    FormFixture()
    {
        TheSimulationSettings() = SimulationSettings{};
        TheSimulationSettings().animate = false;
        // Animation is turned off in the profile as well as in the live settings, so the form
        // starts unanimated whichever of the two it takes the value from.
        WriteProfileIntValue(QStringLiteral("Shading"), QStringLiteral("AnimateSimulation"), 0);
        // The host already refers to this same block, so filling it now still reaches the material
        // that SimulateToolpath creates.
        document.MaterialBlock().Copy(material.Block());
    }
    // The body runs while the members are still alive: the shared drawable list must let go of
    // view before view is destroyed.
    ~FormFixture() override
    {
        document.ToolpathManager().RemoveAllToolpaths();
        TheSimulationMaterial().Delete();
        dz::scene::TheDrawableList().SetView(nullptr);
    }

    // The caller owns the form and must let it go before the fixture ends, since the form keeps a
    // callback into the fixture and sits in the shell's window. Size and visibility are set here
    // so that tests can click controls and compare positions.
    std::unique_ptr<CSimulationForm> Open()
    {
        auto form = std::make_unique<CSimulationForm>([this] { return &document; });
        EXPECT_TRUE(form->Create(&shell.window));
        form->resize(220, 400);
        form->show();
        return form;
    }

    ScopedTestProfile profile;
    SettingsScope settings;
    TextureInstall install;
    TestShell shell;
    HeadlessDocumentHost documentHost;
    KorvaneCadDoc document{documentHost};
    TestMaterial material{5.0};
    CameraOnlyView view{80, 40};
    HostDouble host{&view, document.MaterialBlock()};
};

} // namespace

TEST_F(FormFixture, OpeningMakesTheMaterialAndShowsTheView)
{
    const auto form = Open();
    EXPECT_EQ(host.simulations, 1);
    EXPECT_EQ(host.shows, 1);
    EXPECT_TRUE(TheSimulationMaterial().Exists());
    QComboBox* list = Control<QComboBox>(*form, CSimulationForm::kTextureList);
    ASSERT_NE(list, nullptr);
    // Entry 0, the two pictures at the top, the group's header and its one picture make 5.
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentIndex(), 2) << "the default entry";
    EXPECT_EQ(list->itemText(3), QStringLiteral("Piedras"));
    EXPECT_EQ(list->itemText(4), QStringLiteral("   Marmol"));
}

TEST_F(FormFixture, AHeaderChoosesTheNextEntryAndEntryZeroTheInlayColour)
{
    const auto form = Open();
    QComboBox* list = Control<QComboBox>(*form, CSimulationForm::kTextureList);
    QCheckBox* useInlay = Control<QCheckBox>(*form, CSimulationForm::kUseInlay);
    QWidget* picker = Control<QWidget>(*form, CSimulationForm::kInlayColour);
    ASSERT_TRUE(list && useInlay && picker);
    EXPECT_FALSE(useInlay->isChecked());
    EXPECT_FALSE(picker->isEnabled());

    // Index 3 is the "Piedras" header, which cannot stay chosen, so the selection moves on to 4,
    // its first picture.
    list->setCurrentIndex(3);
    EXPECT_EQ(list->currentIndex(), 4);
    EXPECT_EQ(TheSimulationSettings().textureIndex, 4);

    list->setCurrentIndex(0);
    EXPECT_TRUE(useInlay->isChecked());
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(TheSimulationSettings().useInlayColour);

    form->OnInlayColourChosen(QColor(10, 20, 30));
    // Red is in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, giving 0x1E140A.
    EXPECT_EQ(TheSimulationSettings().inlayColour, 0x1E140Au) << "kept as a COLORREF";

    QTest::mouseClick(useInlay, Qt::LeftButton);
    EXPECT_FALSE(TheSimulationSettings().useInlayColour);
    EXPECT_FALSE(picker->isEnabled());
}

TEST_F(FormFixture, DrawingTheToolFollowsAnimationAndSettingsAreSavedWhenTheFormGoes)
{
    auto form = Open();
    QCheckBox* animate = Control<QCheckBox>(*form, CSimulationForm::kAnimate);
    QCheckBox* drawTool = Control<QCheckBox>(*form, CSimulationForm::kDrawTool);
    ASSERT_TRUE(animate && drawTool);
    EXPECT_FALSE(animate->isChecked());
    EXPECT_FALSE(drawTool->isEnabled());
    QTest::mouseClick(animate, Qt::LeftButton);
    EXPECT_TRUE(drawTool->isEnabled());
    EXPECT_TRUE(TheSimulationSettings().animate);
    form.reset();
    // The fixture wrote 0 and the fallback is 0 too, so a 1 can only have been stored after the
    // box was clicked.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Shading"), QStringLiteral("AnimateSimulation"), 0), 1);
}

// Each pair of state pictures shows one picture, left of its control, that
// follows the control's state.
TEST_F(FormFixture, TheStatePicturesFollowInlayAnimationAndTexture)
{
    const auto form = Open();
    QComboBox* list = Control<QComboBox>(*form, CSimulationForm::kTextureList);
    QCheckBox* useInlay = Control<QCheckBox>(*form, CSimulationForm::kUseInlay);
    QCheckBox* animate = Control<QCheckBox>(*form, CSimulationForm::kAnimate);
    ASSERT_TRUE(list && useInlay && animate);
    ASSERT_EQ(form->ImageCount(), 8) << "the pictures are part of the program";
    const auto shown = [&form](int on, int off) {
        return std::pair{form->ImageState(on), form->ImageState(off)};
    };
    using F = CSimulationForm;
    EXPECT_EQ(shown(F::kTexturePicture, F::kPlainColourPicture), std::pair(1, 0));
    EXPECT_EQ(shown(F::kInlayOnPicture, F::kInlayOffPicture), std::pair(0, 1));
    EXPECT_EQ(shown(F::kAnimatedPicture, F::kStillPicture), std::pair(0, 1));
    // The exception to one picture per pair: neither shows while animation is off.
    EXPECT_EQ(shown(F::kToolDrawnPicture, F::kToolNotDrawnPicture), std::pair(0, 0));

    // Entry 0 switches two pairs at once, because it also turns the inlay colour on.
    list->setCurrentIndex(0);
    EXPECT_EQ(shown(F::kTexturePicture, F::kPlainColourPicture), std::pair(0, 1));
    EXPECT_EQ(shown(F::kInlayOnPicture, F::kInlayOffPicture), std::pair(1, 0));
    QTest::mouseClick(animate, Qt::LeftButton);
    EXPECT_EQ(shown(F::kAnimatedPicture, F::kStillPicture), std::pair(1, 0));

    const std::pair<int, QWidget*> beside[] = {
        {F::kInlayOnPicture, useInlay}, {F::kAnimatedPicture, animate}, {F::kTexturePicture, list}};
    for (const auto& [id, control] : beside) {
        form->UpdateImagePositions();
        const QRect picture = form->ImageRect(id);
        // The control's corner is mapped into the form's coordinates, the ones the picture's
        // rectangle is compared in.
        const QRect at(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        EXPECT_LE(picture.right(), at.left()) << id;
        EXPECT_GE(picture.left(), 0) << id;
        // Any vertical overlap is enough; the picture need not be centred on its control.
        EXPECT_TRUE(picture.top() < at.bottom() && picture.bottom() > at.top()) << id;
    }
}

TEST_F(FormFixture, WithoutAViewNothingIsSimulatedAndTheShellBeeps)
{
    // Made after the fixture's host and before the form, so the form meets this double from its
    // opening until it is destroyed.
    HostDouble blind(nullptr, document.MaterialBlock());
    const auto form = Open();
    EXPECT_FALSE(form->Simulate(false));
    // The list covers the opening too, so opening and simulating together beep exactly once.
    EXPECT_EQ(blind.beeps, (std::vector<int>{500}));
    QTest::mouseClick(Control<QPushButton>(*form, CSimulationForm::kSaveImage), Qt::LeftButton);
    EXPECT_TRUE(blind.commands.empty()) << "no view, no picture";
}

// A long run is cancelled from the status bar; clicks on the form's own
// buttons meanwhile are discarded, so the material in use is neither reset
// nor changed; afterwards the form works again.
TEST_F(FormFixture, CancelStopsTheRunAndOtherInputIsDiscarded)
{
    const auto services = RegisterOutputUiServices();
    mcSimulationSinkMaker maker;
    mcSimulationSinkFactory* previousFactory = dz::machining::SetSimulationSinkFactory(&maker);
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 1, 10, 5);
    Rec(b, MovePlunge, 1, 10, 5, 1, 10, -1);
    // 58 feed moves of one unit each, from 1 to 2 up to 58 to 59, along y = 10 at depth -1, so a
    // run stopped early leaves most of the line uncut.
    for (int i = 1; i < 59; ++i)
        Rec(b, MoveFeed, static_cast<float>(i), 10, -1, static_cast<float>(i + 1), 10, -1);
    Rec(b, MoveRetract, 59, 10, -1, 59, 10, 5);
    Point(b, MoveEnd, 0, 0, 20);
    std::unique_ptr<mcToolpath> path = ToolpathWith(b.bytes());
    path->SetToolCopy(std::make_unique<mcVBitTool>(60.0, *MakeData(3.0, true)).get());
    ASSERT_TRUE(document.ToolpathManager().AddToolpath(path));

    const auto form = Open();
    QPushButton* reset = Control<QPushButton>(*form, CSimulationForm::kReset);
    QPushButton* simulate = Control<QPushButton>(*form, CSimulationForm::kSimulateCurrent);
    ASSERT_TRUE(reset && simulate);
    int clicks = 0;
    QObject::connect(reset, &QPushButton::clicked, [&] { ++clicks; });
    bool cancelPosted = false;
    // At the run's first dispatch of events: Cancel and Reset clicked.
    QTimer::singleShot(0, [&] {
        // The button is looked up here because it exists only while the run is going on. A failed
        // assertion leaves just this lambda, hence the check of cancelPosted after the run.
        uiCancelButton* cancel = shell.status->findChild<uiCancelButton*>();
        ASSERT_NE(cancel, nullptr) << "the bar is in the status bar";
        PostClick(cancel);
        PostClick(reset);
        cancelPosted = true;
    });
    EXPECT_FALSE(form->Simulate(false));
    ASSERT_TRUE(cancelPosted);
    EXPECT_EQ(clicks, 0) << "the form's own button was discarded";
    rlfDrawableRelief& relief = *TheSimulationMaterial().Get();
    EXPECT_LT(relief.GetHeight(2, 10), -0.9f) << "what was cut stays";
    // A complete run would have passed over x = 40, so a height of 0 there shows that the later
    // moves were not cut.
    EXPECT_EQ(relief.GetHeight(40, 10), 0.0f) << "the run stopped early";
    EXPECT_EQ(shell.status->findChild<uiCancelButton*>(), nullptr) << "the bar is gone";
    // Disabled once and enabled once, in that order, so a cancelled run also gives the shell back.
    EXPECT_EQ(shell.enableCalls, (std::vector<bool>{false, true}));

    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Read through the reference taken before the click, so the reset has to restore the heights
    // in the same relief object.
    EXPECT_EQ(relief.GetHeight(2, 10), 0.0f) << "the form is usable again";
    // maker is a local, so the earlier factory goes back before it leaves scope.
    dz::machining::SetSimulationSinkFactory(previousFactory);
}
