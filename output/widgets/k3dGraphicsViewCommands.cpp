// The 3D view's commands: fitting the drawing, the standard views, the
// display switches, and saving the shaded picture.

#include "output/widgets/k3dGraphicsViewWidget.h"

#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/widgets/k3dImageFile.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiFileDialogs.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::scene;

namespace {

const char* const kSaveSection = "SaveImage";
const char* const kImageTypeKey = "ImageType";

} // namespace

// The box is asked from the list on every call, so the fit follows what the list holds now. Redraw
// drops the stored shaded picture, which was made for the old camera.
void k3dGraphicsViewWidget::ZoomToDrawing()
{
    navigation_.ZoomToDrawing(DrawingBox());
    Redraw();
}

void k3dGraphicsViewWidget::ShowStandardView(int commandId)
{
    switch (commandId) {
    case kPlanView: navigation_.ShowStandardView(PlanViewRotation(), DrawingBox()); break;
    case kIsometricView: navigation_.ShowStandardView(IsometricViewRotation(), DrawingBox()); break;
    case kViewAlongX: navigation_.ShowStandardView(AlongXViewRotation(), DrawingBox()); break;
    case kViewAlongY: navigation_.ShowStandardView(AlongYViewRotation(), DrawingBox()); break;
    // An unknown command leaves both the camera and the stored picture as they were.
    default: return;
    }
    Redraw();
}

// Line mode is always orthographic. Going back to shaded restores the projection noted in the
// constructor, not the one in use just before the switch. The camera gets the projection before
// the zoom, which also discards the stored picture.
void k3dGraphicsViewWidget::ToggleShadedMode()
{
    shadedMode_ = !shadedMode_;
    k3dViewSettings& settings = ViewSettings();
    if (shadedMode_)
        settings.orthographic = startOrthographic_;
    else
        settings.orthographic = true;
    navigation_.SetOrthographic(settings.orthographic);
    ZoomToDrawing();
}

// Two equal colours mean a plain background, two different ones a graded one. The colours reach
// the shaded picture through GetRenderSettings, so a repaint of the stored picture would not show
// the change.
void k3dGraphicsViewWidget::ToggleShadedBackground()
{
    if (background_[0] == background_[1]) {
        background_[0] = kBackgroundTop;
        background_[1] = kBackgroundBottom;
    } else {
        background_[1] = background_[0] = kBackgroundTop;
    }
    Redraw();
}

void k3dGraphicsViewWidget::ToggleLightFollowsViewer()
{
    ViewSettings().lightFollowsViewer = !ViewSettings().lightFollowsViewer;
    list_.Redraw();
}

// The origin is drawn over the picture in every paintGL, so the stored picture stays valid and a
// repaint is enough.
void k3dGraphicsViewWidget::ToggleDrawOrigin()
{
    ViewSettings().drawOrigin = !ViewSettings().drawOrigin;
    update();
}

void k3dGraphicsViewWidget::ToggleMoveKind(int commandId)
{
    k3dViewSettings& s = ViewSettings();
    switch (commandId) {
    case kDrawRapids: s.drawRapidMoves = !s.drawRapidMoves; break;
    case kDrawPlunges: s.drawPlungeMoves = !s.drawPlungeMoves; break;
    case kDrawRetracts: s.drawRetractMoves = !s.drawRetractMoves; break;
    case kDrawFeeds: s.drawFeedMoves = !s.drawFeedMoves; break;
    default: return;
    }
    list_.Redraw();
}

void k3dGraphicsViewWidget::SaveShadedImage()
{
    const QString filter = ResourceString(kBitmapFilter) + QStringLiteral(" (*.bmp)|*.bmp|")
                           + ResourceString(kJpegFilter) + QStringLiteral(" (*.jpg)|*.jpg|")
                           + ResourceString(kGifFilter) + QStringLiteral(" (*.gif)|*.gif||");
    const QString section = QString::fromLatin1(kSaveSection);
    const QString key = QString::fromLatin1(kImageTypeKey);
    // The remembered filter only picks the suffix offered; values other than 2 and 3 give bmp.
    const int filterIndex = GetProfileIntValue(section, key, 1);
    uiFileDialogRequest request;
    request.filter = filter;
    request.defaultSuffix = filterIndex == 2 ? QStringLiteral("jpg")
                            : filterIndex == 3 ? QStringLiteral("gif")
                                               : QStringLiteral("bmp");
    const QString path = FileDialogs().SaveFileName(request);
    if (path.isEmpty())
        return;
    // The extension of the chosen path decides the format: "part.jpg" is saved as JPEG even when
    // bmp was offered, and 2 is remembered for next time.
    const int type = ImageTypeOfPath(path);
    if (type == 0) {
        MessageBoxById(kUnknownImageType);
        return;
    }
    // The filter that goes with the extension: bmp 1, jpg 2, gif 3.
    const int chosenFilter = type == static_cast<int>(k3dImageType::Bmp)    ? 1
                             : type == static_cast<int>(k3dImageType::Jpeg) ? 2
                                                                            : 3;
    WriteProfileIntValue(section, key, chosenFilter);
    RequestImageSave(path, type);
}

// Only queues the save, because the pixels can be read only while a frame is being painted. True
// means queued, not saved; a second request before the next paint replaces the first.
bool k3dGraphicsViewWidget::RequestImageSave(const QString& path, int type)
{
    if (type < 1 || type > 3)
        return false;
    saveRequest_ = SaveRequest{path, type};
    lastSaveError_.clear();
    update();
    return true;
}

// Runs inside paintGL with saveRequest_ set, after the drawing and before the button strip, which
// therefore stays out of the file.
void k3dGraphicsViewWidget::SavePending()
{
    const SaveRequest request = *saveRequest_;
    // Cleared before the work, so that a repaint while the error box is up cannot save again. A
    // view without area drops the request too.
    saveRequest_.reset();
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QImage picture(w, h, QImage::Format_RGB888);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows are packed without padding: 101 pixels take 303 bytes here but 304 in the QImage, hence
    // the copy row by row below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uchar> rows(static_cast<std::size_t>(w) * 3u * static_cast<std::size_t>(h));
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPopClientAttrib();
    // The library reads the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(picture.scanLine(h - 1 - y), rows.data() + static_cast<std::size_t>(y) * w * 3u,
                    static_cast<std::size_t>(w) * 3u);
    QString error;
    if (!dz::output::SaveImageFile(picture, static_cast<k3dImageType>(request.type), request.path, &error)) {
        // An error without text becomes "?", so that an empty lastSaveError_ never stands for a
        // failure.
        lastSaveError_ = error.isEmpty() ? QStringLiteral("?") : error;
        MessageBoxText(lastSaveError_.toHtmlEscaped());
    }
}
