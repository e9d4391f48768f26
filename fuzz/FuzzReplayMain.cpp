// The main of a fuzz target in the ordinary test build. Without libFuzzer it
// runs the target once on every file it is given (a folder: every file in
// it, in name order), so that the committed corpus and crash reproducers
// are replayed by every test run; it also writes the target's seed corpus
// or checks that the committed seeds are what the writers make today, and
// runs a fixed-seed mutation loop over the corpus: every input cut short at
// evenly spaced lengths, and mutants with the changes that break stored
// records (a flipped bit, a byte, a 32-bit field set to a value a reader
// must weigh, a cut, a repeated piece). Each must end in a clean refusal
// or a valid result; the sanitizers and the target's own checks watch.
//
//   fuzz_<Name>_replay <file or folder>...
//   fuzz_<Name>_replay --write-seeds <folder>
//   fuzz_<Name>_replay --check-seeds <folder>
//   fuzz_<Name>_replay --mutate <folder>

#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

namespace {

bool ReadFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

// Lengths each input is cut to, and mutants made of it.
constexpr int kCuts = 24;
constexpr int kMutants = 48;

void Run(const QByteArray& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
}

QByteArray Mutate(QByteArray bytes, std::mt19937& random)
{
    if (bytes.isEmpty())
        return bytes;
    const auto at = [&](qsizetype n) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(std::max<qsizetype>(n, 1)));
    };
    static const std::int32_t fields[] = {0, -1, 1, 2, 4, 5, 10, 32, 88, 263, 0x7FFFFFFF, INT32_MIN, 1000000};
    switch (random() % 5) {
    case 0: {
        const qsizetype i = at(bytes.size());
        bytes[i] = static_cast<char>(bytes[i] ^ (1 << (random() % 8)));
        break;
    }
    case 1:
        bytes[at(bytes.size())] = static_cast<char>(random());
        break;
    case 2: {
        if (bytes.size() < 4)
            break;
        const qsizetype i = at(bytes.size() - 3);
        const std::int32_t v = fields[random() % std::size(fields)];
        std::memcpy(bytes.data() + i, &v, 4);
        break;
    }
    case 3:
        bytes.truncate(at(bytes.size()));
        break;
    default: {
        const qsizetype i = at(bytes.size());
        const qsizetype n = std::min<qsizetype>(at(64) + 1, bytes.size() - i);
        bytes.insert(at(bytes.size()), bytes.mid(i, n));
        break;
    }
    }
    return bytes;
}

int MutateCorpus(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "nothing to mutate in %s\n", qPrintable(folder));
        return 1;
    }
    std::mt19937 random(20);
    long runs = 0;
    for (const QString& name : names) {
        QByteArray bytes;
        if (!ReadFile(QDir(folder).filePath(name), bytes)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        std::printf("Mutating: %s\n", qPrintable(name));
        std::fflush(stdout);
        const qsizetype step = std::max<qsizetype>(bytes.size() / kCuts, 1);
        for (qsizetype cut = 0; cut < bytes.size(); cut += step, ++runs)
            Run(bytes.left(cut));
        for (int i = 0; i < kMutants; ++i, ++runs) {
            QByteArray mutant = bytes;
            for (int k = 0, n = 1 + static_cast<int>(random() % 3); k < n; ++k)
                mutant = Mutate(mutant, random);
            Run(mutant);
        }
    }
    std::printf("Ran %ld cut and mutated inputs\n", runs);
    return 0;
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
    if (argc == 3 && std::strcmp(argv[1], "--mutate") == 0)
        return MutateCorpus(QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <file or folder>... | --write-seeds <folder> | --check-seeds <folder> | --mutate "
                     "<folder>\n",
                     argv[0]);
        return 2;
    }
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    return Replay(paths);
}
