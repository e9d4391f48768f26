/*
 * Turns objects into archive bytes and back for the fuzz targets, and ends the process when a rule
 * is broken. The round-trip check chains the store and load helpers and compares bytes, while
 * seeds use the store helper alone. Scratch files share one map from suffix to path, which the
 * exit handler walks to delete them.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

namespace {

// The scratch files of this process, removed at exit.
std::map<std::string, QString>& ScratchFiles()
{
    static std::map<std::string, QString> files;
    return files;
}

// Runs at a normal exit only; abort, as in FuzzFailure, skips exit handlers and leaves the files
// behind.
void RemoveScratchFiles()
{
    for (const auto& entry : ScratchFiles())
        QFile::remove(entry.second);
}

} // namespace

void FuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz target rule broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Copies the input, so the result stays valid after the caller's buffer is gone.
QByteArray InputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QByteArray StoreObjectBytes(const CObject& object)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.WriteObject(&object);
    return file.Data();
}

// Reads a single object; bytes left over behind it are not checked.
std::unique_ptr<CObject> LoadObjectBytes(const QByteArray& bytes, const CRuntimeClass* cls)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    return ar.ReadOwnedObject(cls);
}

void RequireStableRoundTrip(const CObject& object)
{
    QByteArray first;
    // Caught here so that a target cannot take the exception for an ordinary refusal of its input.
    try {
        first = StoreObjectBytes(object);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storing %s: %s\n", object.GetRuntimeClass()->className, e.what());
        FuzzFailure("an object that was read cannot be stored");
    }
    std::unique_ptr<CObject> again;
    try {
        again = LoadObjectBytes(first, object.GetRuntimeClass());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reading %s back: %s\n", object.GetRuntimeClass()->className, e.what());
        FuzzFailure("a stored object cannot be read back");
    }
    if (!again)
        FuzzFailure("a stored object reads back as null");
    const QByteArray second = StoreObjectBytes(*again);
    if (second != first) {
        // Stops at the shorter length when one record is the start of the other: 100 and 90 bytes
        // with 90 in common give 90. The dump begins 8 bytes earlier, or at 0.
        qsizetype at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        std::fprintf(stderr, "class %s: %lld and %lld bytes, first difference at %lld\n  first:  %s\n  second: %s\n",
                     object.GetRuntimeClass()->className, static_cast<long long>(first.size()),
                     static_cast<long long>(second.size()), static_cast<long long>(at),
                     first.mid(std::max<qsizetype>(0, at - 8), 32).toHex(' ').constData(),
                     second.mid(std::max<qsizetype>(0, at - 8), 32).toHex(' ').constData());
        FuzzFailure("an object read back stores different bytes");
    }
}

std::vector<FuzzSeed> ObjectSeeds(const std::vector<const CObject*>& objects)
{
    std::vector<FuzzSeed> seeds;
    for (const CObject* object : objects)
        seeds.push_back({"seed-" + std::to_string(seeds.size() + 1) + "-" + object->GetRuntimeClass()->className,
                         StoreObjectBytes(*object)});
    return seeds;
}

// A later call with the same suffix overwrites the same file, so finish with one input before
// writing the next.
QString WriteScratchFile(const QByteArray& bytes, const char* suffix)
{
    auto& files = ScratchFiles();
    auto found = files.find(suffix);
    if (found == files.end()) {
        // Registered once, after the map was constructed; exit work runs in reverse order, so the
        // handler still finds the map alive.
        if (files.empty())
            std::atexit(RemoveScratchFiles);
        // The process id keeps targets running side by side apart.
        const QString path = QDir::temp().filePath(
            QStringLiteral("dz-fuzz-%1-%2").arg(static_cast<qint64>(getpid())).arg(QString::fromLatin1(suffix)));
        found = files.emplace(suffix, path).first;
    }
    QFile file(found->second);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFailure("cannot write the scratch file");
    return found->second;
}

// The counter lives in the lambda, so each FixedGuids starts again at 1.
FixedGuids::FixedGuids()
    : scope_([counter = std::uint32_t{0}]() mutable {
          GUID guid{};
          guid.Data1 = ++counter;
          return guid;
      })
{
}
