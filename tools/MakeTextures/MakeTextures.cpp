// Draws the material textures the simulation offers and writes them as
// JPEG files into a "Textures" folder, which is committed under data/:
//   Textures/<wood>.jpg            woods, listed first
//   Textures/1_Piedras/<stone>.jpg stones, under their own header
//   Textures/2_Plasticos/<...>.jpg plastics, under their own header
//
// Usage: MakeTextures <data folder>
//
// Every picture is computed here from seeded value noise; nothing is taken
// from elsewhere, and the same seeds give the same files.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 256;
constexpr int kQuality = 88;

// An integer hash of a lattice point and a seed, in [0, 1).
double Lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 374761393u) ^ (static_cast<std::uint32_t>(y) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise of one octave, tiling with period `period` lattice cells.
double Noise(double x, double y, int period, std::uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(x - x0);
    const double fy = Smooth(y - y0);
    const auto at = [&](int i, int j) {
        return Lattice(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

// Sum of octaves, about [0, 1).
double Turbulence(double u, double v, int octaves, int period, std::uint32_t seed)
{
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        const int scale = 1 << o;
        sum += weight * Noise(u * period * scale, v * period * scale, period * scale, seed + 977u * o);
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

using Shader = std::function<QColor(double u, double v)>;

// Long grain along X: rings of varying width, warped by noise.
Shader Wood(const QColor& light, const QColor& dark, double rings, std::uint32_t seed)
{
    return [=](double u, double v) {
        const double warp = Turbulence(u, v, 4, 4, seed);
        const double fibre = Turbulence(u * 0.25, v * 4.0, 3, 8, seed + 7);
        const double ring = 0.5 + 0.5 * std::sin((v * rings + warp * 3.0) * 2.0 * M_PI);
        return Mix(light, dark, 0.65 * std::pow(ring, 3.0) + 0.35 * fibre);
    };
}

Shader Marble(const QColor& base, const QColor& vein, std::uint32_t seed)
{
    return [=](double u, double v) {
        const double t = Turbulence(u, v, 5, 4, seed);
        const double s = std::fabs(std::sin((u * 3.0 + v * 2.0 + t * 4.0) * M_PI));
        return Mix(vein, base, std::pow(s, 0.35));
    };
}

Shader Slate(const QColor& base, std::uint32_t seed)
{
    return [=](double u, double v) {
        const double t = Turbulence(u, v * 0.5, 5, 8, seed);
        return Mix(base.darker(140), base.lighter(130), t);
    };
}

Shader Plastic(const QColor& base, std::uint32_t seed)
{
    return [=](double u, double v) { return Mix(base.darker(108), base.lighter(108), Turbulence(u, v, 2, 16, seed)); };
}

bool Write(const QString& path, const Shader& shader)
{
    QImage image(kSize, kSize, QImage::Format_RGB888);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixelColor(x, y, shader((x + 0.5) / kSize, (y + 0.5) / kSize));
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeTextures <data folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Textures/");
    bool ok = true;
    ok &= Write(root + QStringLiteral("Arce.jpg"), Wood(QColor(232, 205, 160), QColor(196, 150, 98), 9.0, 11));
    ok &= Write(root + QStringLiteral("Nogal.jpg"), Wood(QColor(140, 96, 62), QColor(78, 50, 32), 7.0, 23));
    ok &= Write(root + QStringLiteral("Roble.jpg"), Wood(QColor(206, 170, 118), QColor(150, 108, 64), 12.0, 37));
    ok &= Write(root + QStringLiteral("1_Piedras/Marmol.jpg"), Marble(QColor(236, 234, 228), QColor(120, 118, 124), 41));
    ok &= Write(root + QStringLiteral("1_Piedras/Pizarra.jpg"), Slate(QColor(84, 90, 98), 53));
    ok &= Write(root + QStringLiteral("2_Plasticos/Acrilico azul.jpg"), Plastic(QColor(40, 90, 170), 61));
    ok &= Write(root + QStringLiteral("2_Plasticos/Acrilico rojo.jpg"), Plastic(QColor(180, 40, 36), 67));
    return ok ? 0 : 1;
}
