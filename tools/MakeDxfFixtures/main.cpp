// Writes the DXF test drawings into a folder (tests/data/dxf).
//   MakeDxfFixtures <folder>

#include "DxfEntityFixtures.h"
#include "DxfFixtures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Stops at the first file that fails, leaving those already written. The folder must exist, since
// QFile creates no directories.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeDxfFixtures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    auto files = dxffixtures::All();
    for (auto& file : dxffixtures::EntityFixtures())
        files.push_back(std::move(file));
    for (const auto& [name, bytes] : files) {
        QFile file(folder.filePath(name));
        // Without QIODevice::Text the bytes go out unchanged, so LF line ends stay LF on Windows
        // too.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
