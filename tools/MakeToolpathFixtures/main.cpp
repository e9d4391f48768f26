// Writes the related products' files of tests/data/toolpaths.
//   MakeToolpathFixtures <folder>

#include "ToolpathFixtures.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeToolpathFixtures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The && chain stops at the first failure, so the files after it are not written. Default
    // options are used throughout, which makes the fixtures' contents depend on the defaults in
    // the option structs.
    const bool ok = toolpathfixtures::WriteK3m(folder.filePath(QStringLiteral("Lettering.k3m"))) &&
                    toolpathfixtures::WriteImx(folder.filePath(QStringLiteral("Photo.imx"))) &&
                    toolpathfixtures::WriteK3d(folder.filePath(QStringLiteral("Model.k3d")));
    return ok ? 0 : 1;
}
