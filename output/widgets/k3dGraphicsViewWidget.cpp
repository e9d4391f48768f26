/*
 * Shows the drawable list through the fixed-function OpenGL pipeline and turns mouse input into
 * camera moves. Each paint either copies the stored shaded picture or lets the list make its
 * shaded pass, then adds lines, origin, tool outline and button strip on top. buffer_ holds that
 * picture and imageValid_ tells whether it still fits the camera and settings: Redraw clears the
 * flag, while a plain update() keeps the picture. The drawing services called by drawables issue
 * OpenGL calls only while inPaint_ is set; outside a paint they store what is needed or ask for a
 * repaint.
 */
#include "output/widgets/k3dGraphicsViewWidget.h"

#include "output/SimulationSettings.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/widgets/k3dButtonStrip.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

using namespace dz::scene;

namespace {

// The pen of line drawables until they set their own.
constexpr std::uint32_t kDefaultPen = 150 | (150 << 8) | (50 << 16);
// The tool outline's grey.
constexpr float kToolGrey = 0.4f;
// Arm length of the overlay marks, in pixels.
constexpr int kOverlayArm = 4;
// Window pixels are addressed at their centres.
constexpr double kPixelOffset = 0.375;

// The element in row 0, column 3, the shift along x of a column-vector matrix, lands in a[12].
void LoadMatrix(const geMatrix4& m)
{
    // The graphics library reads column after column.
    GLdouble a[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[c * 4 + r] = m[r][c];
    glLoadMatrixd(a);
}

// Red is taken from bits 16 to 23 here, but from the lowest byte in SetDrawColour: 0xFF0000 clears
// to red and draws in blue. Background and pen colours must not be exchanged.
void ClearColour(std::uint32_t rgb)
{
    glClearColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, 0.0f);
}

} // namespace

k3dGraphicsViewWidget::k3dGraphicsViewWidget(k3dDrawableList& list, QWidget* parent)
    : QOpenGLWidget(parent), list_(list)
{
    // The format must be set before the widget is first shown, since the context is created from
    // it then.
    setFormat(SurfaceFormat());
    // Without tracking, moves with no button held would not arrive and the read-out would stand
    // still.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(32, 32);
    strip_ = ButtonStripImage();
    startOrthographic_ = ViewSettings().orthographic;
    navigation_.SetOrthographic(ViewSettings().orthographic);
    // The list is held by reference and must outlive the view, whose destructor still uses it.
    list_.SetView(this);
}

QSurfaceFormat k3dGraphicsViewWidget::SurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // glBegin, the matrix stacks and glDrawPixels do not exist in a core profile.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(16);
    format.setAlphaBufferSize(8);
    return format;
}

k3dGraphicsViewWidget::~k3dGraphicsViewWidget()
{
    // Another view may have registered itself since; its registration must stay.
    if (list_.GetView() == this)
        list_.SetView(nullptr);
}

// The context is made only when the widget is shown, so a missing one counts as a failure only
// while visible. Once set, the flag stays set and paintGL does no more than clear.
bool k3dGraphicsViewWidget::ContextFailed()
{
    if (!contextFailed_ && isVisible() && (context() == nullptr || !context()->isValid()))
        contextFailed_ = true;
    return contextFailed_;
}

geBox3 k3dGraphicsViewWidget::DrawingBox() const
{
    geBox3 box;
    list_.GetBoundingBox(box);
    return box;
}

// ---- Painting -------------------------------------------------------------------

void k3dGraphicsViewWidget::initializeGL()
{
    if (!context() || !context()->isValid()) {
        contextFailed_ = true;
        return;
    }
    ClearColour(shadedMode_ ? background_[0] : 0xFFFFFF);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
}

void k3dGraphicsViewWidget::resizeGL(int width, int height)
{
    // The buffer has the size of the old camera; GetImageBuffer makes a new one on demand.
    buffer_.reset();
    imageValid_ = false;
    // Without a callback for the main size, INT_MAX is passed both ways.
    const QSize main = mainSize_ ? mainSize_() : QSize(INT_MAX, INT_MAX);
    navigation_.SetFieldOfView(ViewSettings().fieldOfView);
    navigation_.Resize(width, height, main.width(), main.height(), DrawingBox());
}

// Leaves the model-view stack current. The camera's own size sets the viewport, which keeps it in
// step with the buffer made from the same size.
void k3dGraphicsViewWidget::LoadMatrices()
{
    const k3dCamera& camera = navigation_.Camera();
    glViewport(0, 0, camera.Width(), camera.Height());
    glMatrixMode(GL_PROJECTION);
    LoadMatrix(camera.Projection());
    glMatrixMode(GL_MODELVIEW);
    LoadMatrix(camera.ModelView());
}

// Switches to pixel coordinates with the origin at the bottom left and y upwards. Every call needs
// its EndWindowDrawing, or the matrix stacks grow and later drawing uses pixel coordinates.
void k3dGraphicsViewWidget::BeginWindowDrawing()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, width(), 0.0, height());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(kPixelOffset, kPixelOffset, 0.0);
}

void k3dGraphicsViewWidget::EndWindowDrawing()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The rectangle counts from the top, the buffer's rows from the bottom. With a height of 100, top
// 10 and bottom 30, it skips 70 rows and draws 20 rows from y = 70. Sides outside the buffer are
// clamped, and an empty rectangle draws nothing.
void k3dGraphicsViewWidget::CopyBufferRect(const k3dRect& rect)
{
    if (!buffer_ || !buffer_->IsValid())
        return;
    const int w = buffer_->Width();
    const int h = buffer_->Height();
    const int left = std::clamp(rect.left, 0, w);
    const int right = std::clamp(rect.right, left, w);
    const int top = std::clamp(rect.top, 0, h);
    const int bottom = std::clamp(rect.bottom, top, h);
    if (right <= left || bottom <= top)
        return;
    BeginWindowDrawing();
    glDisable(GL_DEPTH_TEST);
    // The full row length lets OpenGL step from row to row although only a part of each is drawn.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, left);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, h - bottom);
    glRasterPos2i(left, h - bottom);
    glDrawPixels(right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, buffer_->Pixels());
    // Left as they are, these values would make DrawStrip read its smaller picture at the wrong
    // places.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    EndWindowDrawing();
}

void k3dGraphicsViewWidget::paintGL()
{
    ClearColour(shadedMode_ ? background_[0] : 0xFFFFFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A save request survives this return and waits for a paint that gets further.
    if (contextFailed_ || !navigation_.IsInitialised())
        return;
    inPaint_ = true;
    LoadMatrices();
    bool shadedPass = true;
    // A valid picture replaces the shaded pass; the list is then told to leave it out.
    if (shadedMode_ && imageValid_ && buffer_) {
        CopyBufferRect({0, 0, buffer_->Width(), buffer_->Height()});
        shadedPass = false;
    }
    LoadMatrices();
    // No 24 bit colour equals this value, so the next SetDrawColour surely reaches OpenGL.
    colour_ = 0xFFFFFFFF;
    SetDrawColour(kDefaultPen);
    list_.DrawAll(*this, shadedPass);
    // Drawables may have switched these on through SetToolpathDepthTest; the marks below must not
    // be hidden by the drawing's depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_LINE);
    if (ViewSettings().drawOrigin)
        DrawOrigin();
    DrawTool();
    if (saveRequest_)
        SavePending();
    if (stripVisible_)
        DrawStrip();
    inPaint_ = false;
}

// Each axis is an arrow made of two open half outlines, in the two planes that contain it. The
// size follows the view: at a larger view side of 100, k is 4, the head starts at 3.0, the tip
// lies at 4.2 and the barbs stand 1.2 to the side. X is red, Y green and Z blue, with red in the
// lowest byte.
void k3dGraphicsViewWidget::DrawOrigin()
{
    const k3dCamera& camera = navigation_.Camera();
    const double k = 0.04 * std::max(camera.ViewWidth(), camera.ViewHeight());
    const double a = 0.15 * k, b = 0.6 * k, c = 0.15 * k, d = 0.3 * k;
    const geVector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct Figure {
        int axis;
        int sides[2];
        std::uint32_t colour;
    };
    const Figure figures[3] = {{0, {2, 1}, 200}, {1, {0, 2}, 200u << 8}, {2, {0, 1}, 200u << 16}};
    LoadMatrices();
    for (const Figure& f : figures) {
        SetDrawColour(f.colour);
        const geVector3& u = axes[f.axis];
        for (int side : f.sides) {
            const geVector3& v = axes[side];
            const gePoint3 o{0, 0, 0};
            DrawPolyline({o, o + u * (a + b + d), o + u * (a + b) + v * (a + c), o + u * (a + b) + v * a,
                          o + u * a + v * a},
                         0);
        }
    }
}

void k3dGraphicsViewWidget::DrawTool()
{
    if (toolOutline_.size() < 2)
        return;
    LoadMatrices();
    glColor3f(kToolGrey, kToolGrey, kToolGrey);
    glBegin(GL_LINE_STRIP);
    for (const gePoint3& p : toolOutline_)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
    // The grey bypassed SetDrawColour, so the remembered colour no longer holds.
    colour_ = 0xFFFFFFFF;
}

void k3dGraphicsViewWidget::DrawStrip()
{
    if (strip_.isNull() || width() <= 0 || height() <= 0)
        return;
    // In a view of 800 x 600 the 75 x 20 strip starts at 720, 573, counted from the bottom left.
    const int left = width() - kStripRightMargin - strip_.width();
    const int bottom = height() - kStripTopMargin - strip_.height();
    BeginWindowDrawing();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A raster position outside the view is invalid and would suppress the whole strip, so a
    // narrow view starts it at 0.
    glRasterPos2i(std::max(left, 0), std::max(bottom, 0));
    // The strip's rows are stored from the top; the library draws from the
    // bottom.
    const QImage flipped = strip_.mirrored(false, true);
    glDrawPixels(flipped.width(), flipped.height(), GL_RGBA, GL_UNSIGNED_BYTE, flipped.constBits());
    glDisable(GL_BLEND);
    EndWindowDrawing();
}

// For changes that make the shaded picture wrong, such as camera or background. What is drawn over
// the picture needs only update().
void k3dGraphicsViewWidget::Redraw()
{
    imageValid_ = false;
    update();
}

// ---- Drawing services --------------------------------------------------------

void k3dGraphicsViewWidget::SetDrawColour(std::uint32_t colour)
{
    // Skipping a repeated colour works only while colour_ matches OpenGL's; code that sets the
    // colour directly must reset it.
    if (colour == colour_)
        return;
    colour_ = colour;
    glColor3ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>((colour >> 16) & 0xFF));
}

// A count of 0 or less takes all points, and one that is too large is cut to the list. True is
// returned even when nothing is drawn, as with a single point.
bool k3dGraphicsViewWidget::DrawPolyline(const std::vector<gePoint3>& points, int count)
{
    const std::size_t n = count <= 0 ? points.size() : std::min(points.size(), static_cast<std::size_t>(count));
    if (n < 2 || !inPaint_)
        return true;
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < n; ++i)
        glVertex3d(points[i].x, points[i].y, points[i].z);
    glEnd();
    return true;
}

// Marks each point with a cross of fixed pixel size instead of joining the points.
bool k3dGraphicsViewWidget::DrawPolylineOverlay(const std::vector<gePoint3>& points, int count)
{
    const std::size_t n = count <= 0 ? points.size() : std::min(points.size(), static_cast<std::size_t>(count));
    if (n < 2 || !inPaint_)
        return true;
    const k3dCamera& camera = navigation_.Camera();
    BeginWindowDrawing();
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < n; ++i) {
        int x = 0, y = 0;
        camera.ProjectToWindow(points[i], x, y);
        // Window rows count from the top: in a height of 100, row 0 becomes 99.
        const int wy = height() - y - 1;
        glVertex2i(x - kOverlayArm, wy);
        // A line leaves out its last pixel, so the extra one makes both arms equal: x = 10 covers
        // 6 to 14.
        glVertex2i(x + kOverlayArm + 1, wy);
        glVertex2i(x, wy - kOverlayArm);
        glVertex2i(x, wy + kOverlayArm + 1);
    }
    glEnd();
    EndWindowDrawing();
    return true;
}

bool k3dGraphicsViewWidget::ShowRapidMoves() const
{
    return ViewSettings().drawRapidMoves;
}

bool k3dGraphicsViewWidget::ShowPlungeMoves() const
{
    return ViewSettings().drawPlungeMoves;
}

bool k3dGraphicsViewWidget::ShowRetractMoves() const
{
    return ViewSettings().drawRetractMoves;
}

void k3dGraphicsViewWidget::SetToolpathDepthTest(bool on)
{
    // Outside a paint the context need not be current, so the state is left alone.
    if (!inPaint_)
        return;
    if (on) {
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -1.0f);
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_POLYGON_OFFSET_LINE);
        glDisable(GL_DEPTH_TEST);
    }
}

// The view owns the buffer, and the pointer holds only until the next resize. A new buffer has no
// picture yet, so the valid flag falls. Returns nullptr for a camera without area or a buffer that
// could not be made.
k3dImageBuffer* k3dGraphicsViewWidget::GetImageBuffer()
{
    const k3dCamera& camera = navigation_.Camera();
    if (camera.Width() <= 0 || camera.Height() <= 0)
        return nullptr;
    if (!buffer_ || buffer_->Width() != camera.Width() || buffer_->Height() != camera.Height()) {
        buffer_ = std::make_unique<k3dImageBuffer>(camera.Width(), camera.Height());
        imageValid_ = false;
    }
    return buffer_->IsValid() ? buffer_.get() : nullptr;
}

// Called once the buffer is filled. During a paint the rectangle is copied at once, otherwise the
// next paint copies the whole buffer. The tool outline goes, since it belonged to the picture
// before.
void k3dGraphicsViewWidget::DrawImageBufferRect(const k3dRect& rect)
{
    toolOutline_.clear();
    if (inPaint_)
        CopyBufferRect(rect);
    else
        update();
    imageValid_ = true;
}

void k3dGraphicsViewWidget::SwapBuffersRect(const k3dRect&)
{
    update();
}

// Only stores the outline, moved to the position; DrawTool draws it in each paint until
// DrawImageBufferRect clears it. With fewer than two points the former outline and the rectangle
// stay untouched. Points projected to 10, 20 and 30, 5 give left 10, top 5, right 30, bottom 20.
bool k3dGraphicsViewWidget::DrawToolShape(const std::vector<gePoint3>& outline, int count, const gePoint3& position,
                                          k3dRect* rect)
{
    const std::size_t n = count <= 0 ? outline.size() : std::min(outline.size(), static_cast<std::size_t>(count));
    if (n < 2)
        return false;
    toolOutline_.clear();
    const geVector3 shift = position - gePoint3{0.0, 0.0, 0.0};
    const k3dCamera& camera = navigation_.Camera();
    // Reversed extremes let the first point set all four sides.
    k3dRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (std::size_t i = 0; i < n; ++i) {
        const gePoint3 p = outline[i] + shift;
        toolOutline_.push_back(p);
        int x = 0, y = 0;
        camera.ProjectToWindow(p, x, y);
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x);
        bounds.bottom = std::max(bounds.bottom, y);
    }
    if (rect)
        *rect = bounds;
    update();
    return true;
}

k3dRenderSettings k3dGraphicsViewWidget::GetRenderSettings() const
{
    k3dRenderSettings settings;
    const SimulationSettings& simulation = dz::output::TheSimulationSettings();
    settings.shadedMode = shadedMode_;
    settings.lightFollowsViewer = ViewSettings().lightFollowsViewer;
    settings.useInlayColour = simulation.useInlayColour;
    settings.inlayColour = simulation.InlayRgb();
    // A copy is handed over, so the stored index cannot change through this call.
    int index = simulation.textureIndex;
    settings.texturePath = dz::output::TheTextureList().SelectedPath(index);
    settings.backgroundTop = background_[0];
    settings.backgroundBottom = background_[1];
    settings.navigating = navigation_.IsDragging();
    return settings;
}

// Hiding the strip also stops it from taking clicks, as mousePressEvent tests the same flag.
void k3dGraphicsViewWidget::SetButtonStripVisible(bool visible)
{
    stripVisible_ = visible;
    update();
}

// ---- Mouse ----------------------------------------------------------------------

k3dNavigation::Buttons k3dGraphicsViewWidget::ButtonsOf(const QMouseEvent& event) const
{
    k3dNavigation::Buttons b;
    // The buttons held are read, not the one that changed: a move event names no changed button.
    b.left = event.buttons() & Qt::LeftButton;
    b.right = event.buttons() & Qt::RightButton;
    b.middle = event.buttons() & Qt::MiddleButton;
    b.ctrl = event.modifiers() & Qt::ControlModifier;
    b.shift = event.modifiers() & Qt::ShiftModifier;
    return b;
}

void k3dGraphicsViewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (stripVisible_) {
            const int button = StripButtonAt(p.x(), p.y(), width(), strip_.width(), strip_.height(), kStripButtons);
            if (button >= 0) {
                if (commandSink_)
                    commandSink_(kStripCommands[button]);
                // A click on the strip must not also start a drag of the view beneath it.
                return;
            }
        }
        navigation_.LeftButtonDown(p.x(), p.y(), ButtonsOf(*event));
        Redraw();
    } else if (event->button() == Qt::RightButton) {
        navigation_.RightButtonDown(p.x(), p.y());
    }
}

void k3dGraphicsViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (navigation_.LeftButtonUp(p.x(), p.y()))
            Redraw();
    } else if (event->button() == Qt::RightButton) {
        if (navigation_.RightButtonUp(p.x(), p.y()))
            Redraw();
    }
}

void k3dGraphicsViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const k3dNavigation::MoveResult result = navigation_.MouseMove(p.x(), p.y(), ButtonsOf(*event), DrawingBox());
    // A move that only asks for the read-out leaves the camera alone, so the costly shaded picture
    // is kept.
    if (result.readOut) {
        list_.HitTest(*this, p.x(), p.y(), nullptr);
        return;
    }
    if (result.redraw)
        Redraw();
}

void k3dGraphicsViewWidget::wheelEvent(QWheelEvent* event)
{
    navigation_.Wheel(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier);
    Redraw();
    // Accepted, so that a parent does not scroll as well.
    event->accept();
}
