#pragma once
// Helpers shared by the fuzz targets: failures the sanitizers cannot see,
// object records to bytes and back, inputs handed to readers that take a
// path, and fixed GUIDs for the seed writers.

#include "fuzz/FuzzTarget.h"
#include "util/GuidFunctions.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CObject;
struct CRuntimeClass;

// Reports a broken rule on the standard error stream and aborts: libFuzzer
// records the input as a crash, and a replay test fails.
[[noreturn]] void FuzzFailure(const char* what);

QByteArray InputBytes(const std::uint8_t* data, std::size_t size);

// The object's record as the archive writes it.
QByteArray StoreObjectBytes(const CObject& object);
// Reads one object of the class (or any class for nullptr) from the bytes;
// throws what the archive and the class's Serialize throw.
std::unique_ptr<CObject> LoadObjectBytes(const QByteArray& bytes, const CRuntimeClass* cls);

// What the program reads it must be able to write and read again: stores
// the object, reads the record back, stores that and requires the same
// bytes. Fails the run when the record cannot be read back or differs.
void RequireStableRoundTrip(const CObject& object);

// One seed per object, "seed-<n>-<class name>", n counting from 1.
std::vector<FuzzSeed> ObjectSeeds(const std::vector<const CObject*>& objects);

// Writes the input to this process's scratch file of that suffix (in the
// temporary folder, removed at exit) and returns its path.
QString WriteScratchFile(const QByteArray& bytes, const char* suffix);

// GUIDs 1, 2, 3, ... (in Data1) for as long as it lives: seeds come out the
// same at every run.
class FixedGuids {
public:
    FixedGuids();

private:
    ScopedUuidGenerator scope_;
};
