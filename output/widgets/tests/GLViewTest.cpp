// The OpenGL 3D view on a real context (Mesa's software renderer under an
// X server without a screen): the shaded relief and toolpath lines as the
// framebuffer holds them, the move-kind and shaded-mode switches, the
// button strip, and saved pictures.

#include "machining/mcToolpath.h"
#include "machining/mcMoveList.h"
#include "output/SimulationSettings.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/rlfDrawableRelief.h"
#include "output/widgets/k3dGraphicsViewWidget.h"
#include "output/widgets/k3dImageFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiFileDialogs.h"

#include <QImage>
#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace dz::scene;
using namespace dz::output;

namespace {

// Mesa's libraries stay mapped until the end, so that the leak checker can
// name them (it cannot name the frames of an unloaded library, and the
// suppressions file names these).
const bool kMesaKeptLoaded = [] {
    // No result is checked, so a name the loader cannot find is passed over and the next one is
    // still tried.
    for (const char* library : {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    // The value itself is not used: it gives the constant an initialiser, which runs the loop
    // during static initialisation, before a test opens a context.
    return true;
}();

QRgb At(const QImage& image, int x, int y)
{
    // The mask drops the alpha byte, so an opaque 0xFFB4B4FF reads as 0xB4B4FF and compares equal
    // to Rgb(180, 180, 255). The position must lie inside the image.
    return image.pixel(x, y) & 0xFFFFFF;
}

// Red, green and blue without alpha, as At reads them.
QRgb Rgb(int r, int g, int b)
{
    return qRgb(r, g, b) & 0xFFFFFF;
}

// Copies both process-wide settings objects when made and assigns the copies back when destroyed,
// so a test may change them freely without touching the tests after it.
class SettingsScope {
public:
    SettingsScope() : view_(ViewSettings()), simulation_(TheSimulationSettings()) {}
    ~SettingsScope()
    {
        ViewSettings() = view_;
        TheSimulationSettings() = simulation_;
    }

private:
    k3dViewSettings view_;
    SimulationSettings simulation_;
};

// Installs itself as the program's file dialogs for its lifetime. A save request is kept in "last"
// and answered with "answer"; an open request gets an empty name. Scopes must nest, because the
// destructor puts back whichever dialogs were there before.
class AnswerDialogs : public uiFileDialogs {
public:
    AnswerDialogs() : previous_(dz::util::SetFileDialogs(this)) {}
    ~AnswerDialogs() override { dz::util::SetFileDialogs(previous_); }
    QString OpenFileName(const uiFileDialogRequest&) override { return {}; }
    QString SaveFileName(const uiFileDialogRequest& request) override
    {
        last = request;
        return answer;
    }
    QString answer;
    uiFileDialogRequest last;

private:
    uiFileDialogs* previous_;
};

// A 40 x 40 mm block, 10 thick, its top at Z 0, with a pocket 3 deep.
std::unique_ptr<rlfDrawableRelief> PocketBlock()
{
    // 80 cells over 40 mm make cells of 0.5 mm, so the lowered cells 30 to 49 cover 15 to 25 mm
    // both ways: a 10 mm square pocket around (20, 20).
    auto relief = std::make_unique<rlfDrawableRelief>(80, 80, 40.0f, 40.0f);
    relief->SetThicknessAndTop(0.0f, 10.0f);
    relief->Fill(0.0f, true);
    for (int y = 30; y < 50; ++y)
        for (int x = 30; x < 50; ++x)
            relief->LowerCell(x, y, -3.0f);
    return relief;
}

// A 20 mm square cut at depth 1 from a home point off to the side, as the
// toolpath model writes it.
std::unique_ptr<mcToolpath> SquareToolpath()
{
    auto rec = [](ByteBuilder& b, std::int32_t type, float x0, float y0, float z0, float x1, float y1, float z1) {
        b.i32(type).f32(x0).f32(y0).f32(z0).f32(x1).f32(y1).f32(z1).i32(32);
    };
    ByteBuilder b;
    // Up to the segment end a record starts where the one before it stopped. The last one stands
    // at the home point again, with no move written back to it.
    rec(b, MoveStartPoint, -20, -20, 5, -20, -20, 5);
    rec(b, MoveRapid, -20, -20, 5, 10, 10, 5);
    rec(b, MoveSegmentStart, 10, 10, 5, 10, 10, 5);
    rec(b, MovePlunge, 10, 10, 5, 10, 10, -1);
    rec(b, MoveFeed, 10, 10, -1, 30, 10, -1);
    rec(b, MoveFeed, 30, 10, -1, 30, 30, -1);
    rec(b, MoveFeed, 30, 30, -1, 10, 30, -1);
    rec(b, MoveFeed, 10, 30, -1, 10, 10, -1);
    rec(b, MoveRetract, 10, 10, -1, 10, 10, 5);
    rec(b, MoveSegmentEnd, 10, 10, 5, 10, 10, 5);
    rec(b, MoveEnd, -20, -20, 5, -20, -20, 5);
    auto toolpath = std::make_unique<mcToolpath>();
    const QByteArray& bytes = b.bytes();
    // EXPECT and not ASSERT, since a fatal assertion can stand only in a function returning void;
    // a refused list is recorded as a failure and the toolpath is still returned.
    EXPECT_TRUE(toolpath->SetMoveList(mcMoveBytes(bytes.begin(), bytes.end())));
    return toolpath;
}

class GLView : public ::testing::Test {
protected:
    GLView() : view(list)
    {
        // The members are made before this body runs, so "settings" already holds the values from
        // before these changes.
        ViewSettings().InitAtStartup();
        ViewSettings().boxRelativeLight = true;
        // The tests' pixel positions, such as the bottom row 299 and the strip measured from x
        // 400, rest on this size.
        view.resize(400, 300);
    }

    // Shows the view and waits until it has painted once.
    void Show()
    {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_FALSE(view.ContextFailed()) << "no OpenGL context";
        QCoreApplication::processEvents();
    }

    // Compares exactly and stops at the first match: one pixel is enough, but a colour blended
    // with its surroundings does not count.
    bool HasColour(const QImage& image, QRgb colour) const
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(image, x, y) == colour)
                    return true;
        return false;
    }

    // The order matters: the view is built on the list, so the list comes first and outlives it,
    // and the settings are put back after both are gone.
    SettingsScope settings;
    k3dDrawableList list;
    k3dGraphicsViewWidget view;
};

} // namespace

TEST_F(GLView, PlanViewOfAPocketedReliefIsShadedOverTheGradient)
{
    TheSimulationSettings().useInlayColour = true;
    TheSimulationSettings().inlayColour = 0x0000C8;  // COLORREF of (200, 0, 0)
    TheSimulationSettings().textureIndex = 0;
    const auto relief = PocketBlock();
    // The list gets a plain pointer; the test keeps the relief and must hold it while the view
    // paints.
    list.AddDrawable(relief.get(), k3dRedraw::none);
    Show();
    const QImage image = view.grabFramebuffer();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(At(image, 0, 0), Rgb(180, 180, 255)) << "the gradient's top row";
    const k3dCamera& camera = view.Navigation().Camera();
    int tx = 0, ty = 0, px = 0, py = 0;
    // Points of the model go through the camera instead of fixed pixels: (5, 5) lies on the uncut
    // top, (20, 20) at the middle of the pocket floor.
    camera.ProjectToWindow({5.0, 5.0, 0.0}, tx, ty);
    camera.ProjectToWindow({20.0, 20.0, -3.0}, px, py);
    const QRgb top = At(image, tx, ty);
    const QRgb pocket = At(image, px, py);
    EXPECT_NE(top, pocket);
    for (QRgb c : {top, pocket}) {
        EXPECT_NE(c, Rgb(180, 180, 255));
        EXPECT_NE(c, Rgb(200, 0, 0)) << "shaded, not the flat colour";
    }
    EXPECT_GT(qRed(pocket), qGreen(pocket)) << "the pocket shows the inlay colour";
    EXPECT_TRUE(view.IsImageValid());
    EXPECT_NE(At(image, 0, 299), Rgb(180, 180, 255)) << "the gradient's bottom row";

    // A plain background and back to the gradient.
    view.ToggleShadedBackground();
    EXPECT_FALSE(view.HasShadedBackground());
    // The plain background has the colour of the gradient's top row, so the corner that differed
    // from it above now equals it.
    EXPECT_EQ(At(view.grabFramebuffer(), 0, 299), Rgb(180, 180, 255));
    view.ToggleShadedBackground();
    EXPECT_TRUE(view.HasShadedBackground());
    EXPECT_EQ(At(view.grabFramebuffer(), 0, 299), At(image, 0, 299));
}

TEST_F(GLView, ToolpathLinesAndTheMoveKindSwitch)
{
    const auto toolpath = SquareToolpath();
    list.AddDrawable(toolpath.get(), k3dRedraw::none);
    Show();
    QImage image = view.grabFramebuffer();
    const k3dCamera& camera = view.Navigation().Camera();
    const QRgb feed = Rgb(0, 0, 180);
    int hits = 0;
    // The middles of the four feed moves, at cutting depth, away from the corners where the plunge
    // and the rapid meet the square.
    for (const gePoint3 p : {gePoint3{20, 10, -1}, gePoint3{30, 20, -1}, gePoint3{20, 30, -1}, gePoint3{10, 20, -1}}) {
        int x = 0, y = 0;
        camera.ProjectToWindow(p, x, y);
        bool near = false;
        // The projection gives whole pixels, so a thin line may fall one beside the computed
        // point; the 3 x 3 neighbourhood allows for that.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near = near || At(image, x + dx, y + dy) == feed;
        hits += near ? 1 : 0;
    }
    EXPECT_EQ(hits, 4) << "every edge of the square";
    int cx = 0, cy = 0;
    camera.ProjectToWindow({20, 20, -1}, cx, cy);
    // The middle of the square stays free of the feed colour, so the hits come from lines and not
    // from a filled area.
    EXPECT_NE(At(image, cx, cy), feed);
    EXPECT_TRUE(HasColour(image, Rgb(160, 0, 0))) << "the rapid";

    view.ToggleMoveKind(k3dGraphicsViewWidget::kDrawRapids);
    image = view.grabFramebuffer();
    EXPECT_FALSE(HasColour(image, Rgb(160, 0, 0)));
    EXPECT_TRUE(HasColour(image, feed));

    // Shaded mode off: white, orthographic.
    view.ToggleShadedMode();
    image = view.grabFramebuffer();
    EXPECT_EQ(At(image, 0, 0), Rgb(255, 255, 255));
    EXPECT_TRUE(view.Navigation().Camera().IsOrthographic());
    view.ToggleShadedMode();
    EXPECT_FALSE(view.Navigation().Camera().IsOrthographic());

}

TEST_F(GLView, AClickOnTheStripsRightThirdShowsThePlanView)
{
    const auto relief = PocketBlock();
    list.AddDrawable(relief.get(), k3dRedraw::none);
    std::vector<int> commands;
    // The sink records the command and carries it out on the view, so the test can check both the
    // id sent and the camera that results.
    view.SetCommandSink([&](int id) {
        commands.push_back(id);
        view.ShowStandardView(id);
    });
    Show();
    view.ShowStandardView(k3dGraphicsViewWidget::kIsometricView);
    // The view must start out tilted, or looking straight down at the end would prove nothing
    // about the click.
    ASSERT_GT(view.Navigation().Camera().ViewDirection().x, 0.1);
    // The 75 pixel strip stands 5 from the right edge and 7 from the top.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(400 - 5 - 10, 15));
    // The strip covers x 320 to 395, its right third 370 to 395, and the click at 385 falls there.
    // The direct call for the isometric view is not in the list.
    EXPECT_EQ(commands, (std::vector<int>{k3dGraphicsViewWidget::kPlanView}));
    EXPECT_NEAR(view.Navigation().Camera().ViewDirection().z, -1.0, 1e-9);
    // A click beside it turns the camera instead.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(GLView, SavedPicturesHaveTheViewsSizeWithoutTheStrip)
{
    const auto relief = PocketBlock();
    list.AddDrawable(relief.get(), k3dRedraw::none);
    Show();
    const QImage shown = view.grabFramebuffer();
    TempFolder folder;
    AnswerDialogs dialogs;
    struct Case {
        const char* name;
        const char* format;
    };
    // The names vary the suffix: one is in capitals, two have nothing before the dot.
    for (const Case c : {Case{"a.JPG", "jpeg"}, Case{".bmp", "bmp"}, Case{".gif", "gif"}}) {
        dialogs.answer = folder.file(QString::fromLatin1(c.name));
        view.SaveShadedImage();
        // The grab makes the view paint again before the error and the file are looked at, so a
        // save done while painting is finished by then.
        view.grabFramebuffer();
        ASSERT_TRUE(view.LastSaveError().isEmpty()) << c.name << " " << view.LastSaveError().toStdString();
        QImageReader reader(dialogs.answer);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage saved = reader.read();
        ASSERT_EQ(saved.size(), QSize(400, 300)) << c.name;
        // Where the strip is shown the picture has the background.
        const QRgb underStrip = saved.pixel(400 - 5 - 12, 17) & 0xFFFFFF;
        EXPECT_NE(At(shown, 400 - 5 - 12, 17), underStrip) << c.name;
        // Near the top the background's blue is close to 255; the margin of 12 leaves room for the
        // gradient, JPEG loss and GIF's limited palette.
        EXPECT_LE(std::abs(qBlue(underStrip) - 255), 12) << c.name;
    }
    EXPECT_TRUE(dialogs.last.filter.contains(QStringLiteral("Mapa de bits de Windows (*.bmp)")));

    // Made after the loop, so the one message counted below belongs to the PNG name, a type the
    // view does not write.
    utRecordingMessageSink sink;
    dialogs.answer = folder.file(QStringLiteral("a.png"));
    view.SaveShadedImage();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Tipo de imagen seleccionado es desconocido"));
    // Another paint before the check, so that a save still waiting would show itself as a file.
    view.grabFramebuffer();
    EXPECT_FALSE(QFile::exists(dialogs.answer));
}
