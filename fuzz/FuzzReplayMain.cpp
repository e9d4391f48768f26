// The main of a fuzz target in the ordinary test build. Without libFuzzer it
// runs the target once on every file it is given (a folder: every file in
// it, in name order), so that the committed corpus and crash reproducers
// are replayed by every test run; it also writes the target's seed corpus
// or checks that the committed seeds are what the writers make today.
//
//   fuzz_<Name>_replay <file or folder>...
//   fuzz_<Name>_replay --write-seeds <folder>
//   fuzz_<Name>_replay --check-seeds <folder>

#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

bool ReadFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

int Replay(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name))
                files << QDir(path).filePath(name);
        } else if (info.isFile()) {
            files << path;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", qPrintable(path));
            return 1;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "nothing to replay\n");
        return 1;
    }
    double slowest = 0.0;
    QString slowestFile;
    for (const QString& file : files) {
        QByteArray bytes;
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 1;
        }
        // Printed first, so that a crash names its input.
        std::printf("Running: %s (%lld bytes)\n", qPrintable(file), static_cast<long long>(bytes.size()));
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > slowest) {
            slowest = ms;
            slowestFile = file;
        }
    }
    std::printf("Replayed %lld inputs; the slowest took %.1f ms: %s\n", static_cast<long long>(files.size()), slowest,
                qPrintable(slowestFile));
    return 0;
}

int WriteSeeds(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return 1;
    for (const FuzzSeed& seed : FuzzSeeds()) {
        QFile file(QDir(folder).filePath(QString::fromStdString(seed.name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(file.fileName()));
    }
    return 0;
}

int CheckSeeds(const QString& folder, const char* program)
{
    int differing = 0;
    const std::vector<FuzzSeed> seeds = FuzzSeeds();
    if (seeds.empty()) {
        std::fprintf(stderr, "the target writes no seeds\n");
        return 1;
    }
    for (const FuzzSeed& seed : seeds) {
        QByteArray committed;
        const QString path = QDir(folder).filePath(QString::fromStdString(seed.name));
        if (!ReadFile(path, committed) || committed != seed.bytes) {
            std::fprintf(stderr, "seed %s is missing or differs from what the writers make now\n",
                         qPrintable(path));
            ++differing;
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "write the seeds again: %s --write-seeds %s (and commit them)\n", program,
                     qPrintable(folder));
        return 1;
    }
    std::printf("%zu seeds match\n", seeds.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        return WriteSeeds(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--check-seeds") == 0)
        return CheckSeeds(QString::fromLocal8Bit(argv[2]), argv[0]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file or folder>... | --write-seeds <folder> | --check-seeds <folder>\n",
                     argv[0]);
        return 2;
    }
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    return Replay(paths);
}
