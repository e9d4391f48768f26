/*
 * Connects the simulation's services and the texture loader to their Qt implementations for as
 * long as a k3dUiServices object lives. The constructor installs the object and remembers what was
 * registered before, and the destructor puts that back. Objects that overlap must therefore be
 * destroyed in the reverse order of their making.
 */
#include "output/widgets/k3dUiServices.h"

#include "util/widgets/CSkinProgress.h"
#include "util/widgets/PumpPendingMessages.h"
#include "util/widgets/uiApplicationShell.h"

#include <QImage>
#include <QImageReader>

using namespace dz::output;

namespace {

// Textures larger than this many pixels are not read: far beyond any
// picture of a material, and a guard against a file that claims a huge
// size.
constexpr qint64 kMostTexturePixels = 64LL * 1024 * 1024;

} // namespace

bool dz::output::LoadTextureImage(const QString& path, rlfTexture& texture)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size is asked for before the pixels are read, so an oversized picture is refused without
    // decoding it. The cast makes the product 64-bit. A picture of 8192 by 8192 is exactly at the
    // limit and still passes.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMostTexturePixels)
        return false;
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    texture.width = rgb.width();
    texture.height = rgb.height();
    texture.bgr.resize(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3u);
    for (int y = 0; y < rgb.height(); ++y) {
        // The texture wants its rows from the bottom and its bytes as BGR, without padding between
        // rows.
        const uchar* source = rgb.constScanLine(rgb.height() - 1 - y);
        std::uint8_t* row = texture.bgr.data() + static_cast<std::size_t>(y) * rgb.width() * 3u;
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
    }
    return texture.IsValid();
}

k3dUiServices::k3dUiServices()
    : previousServices_(SetSimulationServices(this)), previousLoader_(SetTextureLoader(&LoadTextureImage))
{
}

k3dUiServices::~k3dUiServices()
{
    SetTextureLoader(std::move(previousLoader_));
    SetSimulationServices(previousServices_);
}

std::unique_ptr<utProgressBar> k3dUiServices::CreateProgressBar(const QString& title)
{
    return std::make_unique<CSkinProgress>(title,
                                           SkinProgressOptions{.range = 100, .textMode = 1, .withCancelButton = true});
}

void k3dUiServices::EnableToolboxes(bool enable)
{
    if (uiApplicationShell* shell = dz::util::GetApplicationShell())
        shell->EnableToolboxes(enable);
}

void k3dUiServices::PumpPendingMessages()
{
    // The qualified name is required: unqualified, the call would find this method and recurse
    // without end.
    dz::util::PumpPendingMessages();
}

std::unique_ptr<k3dUiServices> RegisterOutputUiServices()
{
    // The registration ends with the returned object, so the caller has to keep it.
    return std::make_unique<k3dUiServices>();
}
