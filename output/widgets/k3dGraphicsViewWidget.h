#pragma once
// The program's 3D view: an OpenGL widget (compatibility profile, the
// fixed-function pipeline and GLU) that draws the drawable list's
// drawables. Shaded drawables render into its RGBA image buffer, which the
// paint copies to the screen; line drawables are drawn over it with the
// camera's matrices, then the tool outline, the origin and the button strip
// in the top right corner.
//
// CONTRACT
// - Everything is drawn in paintGL. The services the simulation calls
//   outside a paint (DrawImageBufferRect, SwapBuffersRect, DrawToolShape)
//   record what is to be shown and ask for a repaint.
// - The image buffer holds the shaded picture until the camera, the data
//   or a setting changes (Redraw), so lines are redrawn over it without
//   rendering the relief again.
// - The view attaches itself to the drawable list when made and detaches
//   when destroyed.
// - When no OpenGL context can be made the view stays empty; ContextFailed
//   tells the shell, which says so once.

#include "scene/k3dGraphicsView.h"
#include "scene/k3dImageBuffer.h"
#include "scene/k3dNavigation.h"
#include "platform/Export.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class k3dDrawableList;

class DZ_EXPORT k3dGraphicsViewWidget : public QOpenGLWidget, public k3dGraphicsView {
public:
    // Command ids of the view.
    static constexpr int kZoomToDrawing = 32800;
    static constexpr int kIsometricView = 32977;
    static constexpr int kPlanView = 32978;
    static constexpr int kViewAlongX = 33045;
    static constexpr int kViewAlongY = 33046;
    static constexpr int kShadedMode = 32869;
    static constexpr int kShadedBackground = 32870;
    static constexpr int kLightFollowsViewer = 32889;
    static constexpr int kDrawOrigin = 32916;
    static constexpr int kDrawRapids = 32906;
    static constexpr int kDrawPlunges = 32907;
    static constexpr int kDrawRetracts = 32908;
    static constexpr int kDrawFeeds = 32909;
    static constexpr int kSaveImage = 33122;
    // The strip's buttons, left to right.
    static constexpr int kStripCommands[5] = {kZoomToDrawing, kIsometricView, kPlanView, kViewAlongX, kViewAlongY};
    // The background gradient's two colours (0xRRGGBB).
    static constexpr std::uint32_t kBackgroundTop = 0xB4B4FF;
    static constexpr std::uint32_t kBackgroundBottom = 0xE2E2FF;
    // Strings of the save command.
    static constexpr int kUnknownImageType = 224;
    static constexpr int kBitmapFilter = 226;
    static constexpr int kJpegFilter = 227;
    static constexpr int kGifFilter = 228;

    explicit k3dGraphicsViewWidget(k3dDrawableList& list, QWidget* parent = nullptr);
    // The context the view asks for: the compatibility profile with depth
    // and alpha.
    static QSurfaceFormat SurfaceFormat();
    ~k3dGraphicsViewWidget() override;

    // Where the strip's commands go (the main window in the program).
    void SetCommandSink(std::function<void(int)> sink) { commandSink_ = std::move(sink); }
    // The main window's size bounds usable resizes; none: no bound.
    void SetMainWindowSizeSource(std::function<QSize()> source) { mainSize_ = std::move(source); }
    // True once the widget was shown and no valid context came of it.
    bool ContextFailed();

    // ---- Commands --------------------------------------------------------
    void ZoomToDrawing();
    void ShowStandardView(int commandId);
    void ToggleShadedMode();
    bool IsShadedMode() const { return shadedMode_; }
    void ToggleShadedBackground();
    bool HasShadedBackground() const { return background_[0] != background_[1]; }
    void ToggleLightFollowsViewer();
    void ToggleDrawOrigin();
    void ToggleMoveKind(int commandId);
    // Asks for a file and saves the shaded picture after the next paint;
    // an extension other than bmp, jpg or gif shows string 224.
    void SaveShadedImage();
    // The picture the next paint saves, without asking (type 1 BMP, 2 GIF,
    // 3 JPEG); false for another type.
    bool RequestImageSave(const QString& path, int type);
    // The result of the last save; empty when it worked.
    const QString& LastSaveError() const { return lastSaveError_; }

    const k3dNavigation& Navigation() const { return navigation_; }
    bool IsImageValid() const { return imageValid_; }
    bool IsStripVisible() const { return stripVisible_; }

    // ---- k3dGraphicsView ---------------------------------------------------
    void Redraw() override;
    void SetDrawColour(std::uint32_t colour) override;
    bool DrawPolyline(const std::vector<gePoint3>& points, int count) override;
    bool DrawPolylineOverlay(const std::vector<gePoint3>& points, int count) override;
    bool ShowRapidMoves() const override;
    bool ShowPlungeMoves() const override;
    bool ShowRetractMoves() const override;
    bool ToolpathDepthTest() const override { return depthTest_; }
    void SetToolpathDepthTest(bool on) override;
    const k3dCamera* GetCamera() const override { return &navigation_.Camera(); }
    k3dImageBuffer* GetImageBuffer() override;
    void DrawImageBufferRect(const k3dRect& rect) override;
    void SwapBuffersRect(const k3dRect& rect) override;
    bool DrawToolShape(const std::vector<gePoint3>& outline, int count, const gePoint3& position,
                       k3dRect* rect) override;
    k3dRenderSettings GetRenderSettings() const override;
    void SetButtonStripVisible(bool visible) override;

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    geBox3 DrawingBox() const;
    void LoadMatrices();
    void BeginWindowDrawing();
    void EndWindowDrawing();
    void CopyBufferRect(const k3dRect& rect);
    void DrawOrigin();
    void DrawStrip();
    void DrawTool();
    void SavePending();
    k3dNavigation::Buttons ButtonsOf(const QMouseEvent& event) const;

    k3dDrawableList& list_;
    k3dNavigation navigation_;
    std::unique_ptr<k3dImageBuffer> buffer_;
    bool imageValid_ = false;
    bool inPaint_ = false;
    bool contextFailed_ = false;
    bool shadedMode_ = true;
    // The projection when shaded mode was last switched on.
    bool startOrthographic_ = false;
    std::uint32_t background_[2] = {kBackgroundTop, kBackgroundBottom};
    std::uint32_t colour_ = 0xFFFFFFFF;
    bool depthTest_ = false;
    // The tool outline shown until the next copy of the buffer.
    std::vector<gePoint3> toolOutline_;
    QImage strip_;
    bool stripVisible_ = true;
    // A picture to save after the next paint.
    struct SaveRequest {
        QString path;
        int type = 0;
    };
    std::optional<SaveRequest> saveRequest_;
    QString lastSaveError_;
    std::function<void(int)> commandSink_;
    std::function<QSize()> mainSize_;
};
