// Writes what the toolpath forms start with in a new installation:
// MakeFormDefaults <data folder> writes <data folder>/Defaults/*.default
// (from the shipped tool database's tools) and
// <data folder>/VectorTextures/*.vtexture.

#include "tools/MakeFormDefaults/FormDefaults.h"
#include "tools/MakeToolDatabase/ShippedTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Replaces files of the same name; the first failure ends the loop and leaves the files before it
// in place.
bool WriteAll(const QDir& folder, const std::vector<ShippedFile>& files)
{
    // MakeDefaultToolFiles returns an empty list when a single tool name is not found, so that
    // case ends here as an error before any folder is made. mkpath(".") creates the folder itself
    // with its missing parents.
    if (files.empty() || !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "nothing to write into %s\n", qPrintable(folder.path()));
        return false;
    }
    for (const ShippedFile& file : files) {
        QFile out(folder.filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return false;
        }
        std::printf("%s written\n", qPrintable(out.fileName()));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeFormDefaults <data folder>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const mcToolList tools = MakeShippedTools();
    // The && skips the textures once the defaults fail; if only the textures fail, the exit code
    // is 1 although Defaults is already written.
    const bool ok = WriteAll(QDir(data.filePath(QStringLiteral("Defaults"))), MakeDefaultToolFiles(tools))
                    && WriteAll(QDir(data.filePath(QStringLiteral("VectorTextures"))), MakeTexturePresets());
    return ok ? 0 : 1;
}
