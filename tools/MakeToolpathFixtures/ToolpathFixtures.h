#pragma once
// Files of the related products laid out stream by stream as their readers
// expect them (the program never writes them): machining-data files
// (".k3m"), photo-carving files (".imx") and 3D-machining project files
// (".k3d"). Each writer takes the variations the tests need; the defaults
// make the committed files of tests/data/toolpaths, which
// MakeToolpathFixtures writes.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class mcToolpath;
class vdContourGroup;

namespace toolpathfixtures {

struct Material {
    bool inMM = true;
    double width = 300.0;
    double height = 200.0;
    double thickness = 10.0;
    // 0 on the top surface, 2 on the machine bed.
    int zOrigin = 0;
};

struct K3m {
    Material material;
    int positionVersion = 1;
    bool versionData = true;
    int headerVersion = 1;
    // 0: masked relief bytes and no stored origin.
    int reliefForm = 1;
    bool fileInMM = true;
    int columns = 20;
    int rows = 10;
    float reliefWidth = 60.0f;
    float reliefHeight = 30.0f;
    float originX = 20.0f, originY = 10.0f, originZ = 0.0f;
    bool reliefData = true;
    // The byte count written before the relief bytes; unset: the true one.
    std::optional<int> viewDataCount;
    bool vectorData = true;
    int boundaryVersion = 1;
    bool toolpathData = true;
    // The stored name of the one toolpath.
    QString toolpathName = QStringLiteral("Pocket");
    // What a caller writes in place of the fixture's dome, frame and pass
    // round a rectangle (the sample projects' file): the relief's packed
    // bytes (PackRelief), the boundary, and the toolpath, which is stored
    // under its own name.
    std::function<QByteArray()> relief;
    std::function<std::unique_ptr<vdContourGroup>()> boundary;
    std::function<std::unique_ptr<mcToolpath>()> toolpath;
};

// A relief's bytes as the files keep them: the base and the span of the
// heights, then each height as a 16-bit sample over that range (1 the base,
// 65001 the top), row by row from the bottom, compressed by zlib.
QByteArray PackRelief(int columns, int rows, float base, float span, const std::function<double(int x, int y)>& height);

struct Imx {
    Material material;
    // The picture's bytes; unset: a PNG of the relief's size.
    std::optional<QByteArray> image;
    int imageColumns = 20;
    int imageRows = 10;
    int reliefColumns = 20;
    int reliefRows = 10;
    bool relief = true;
    bool toolpathData = true;
};

struct K3d {
    Material material;
    int version = 1;
    int productId = 5;
    int majorVersion = 1;
    bool versionStream = true;
    bool applicationData = true;
    int machiningVersion = 1;
    int machiningCount = 1;
    int roughingVersion = 1;
    bool sideInfo = true;
    int sideLast = 0;
    bool toolpaths = true;
    // A "ModelData" storage with relief information.
    bool modelData = false;
};

// False when the file could not be written.
bool WriteK3m(const QString& path, const K3m& options = {});
bool WriteImx(const QString& path, const Imx& options = {});
bool WriteK3d(const QString& path, const K3d& options = {});

// The byte that masked relief data are combined with.
constexpr unsigned char kReliefMask = 0xA5;

} // namespace toolpathfixtures
