// Fuzz target: the project's toolpath list ("ToolpathData" stream) read by
// the toolpath manager. A list read must store, read back and store again
// to the same bytes; then it is drawn and edited as the toolpath panel
// does (unique names, duplicate, move, hide) and stored again.
//
// Seeds: a list of two contour-group toolpaths.

#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "scene/k3dDrawableList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <cstdio>
#include <exception>

namespace {

QByteArray Store(mcToolpathManager& manager)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        manager.Serialize(ar);
    }
    return file.Data();
}

void Load(mcToolpathManager& manager, const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    manager.Serialize(ar);
}

void RequireStableList(mcToolpathManager& manager)
{
    QByteArray first;
    try {
        first = Store(manager);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storing the list: %s\n", e.what());
        FuzzFailure("a toolpath list that was read cannot be stored");
    }
    k3dDrawableList drawables;
    mcToolpathManager again(&drawables);
    try {
        Load(again, first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reading the list back: %s\n", e.what());
        FuzzFailure("a stored toolpath list cannot be read back");
    }
    if (Store(again) != first)
        FuzzFailure("a toolpath list read back stores different bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    k3dDrawableList drawables;
    mcToolpathManager manager(&drawables);
    try {
        Load(manager, InputBytes(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    RequireStableList(manager);
    DrawDrawables(drawables);
    for (int i = 0; i < manager.GetCount(); ++i)
        manager.MakeUniqueName(manager.GetToolpath(i));
    if (manager.GetCount() > 0)
        manager.DuplicateToolpathAt(manager.GetCurrentIndex());
    manager.MoveCurrentUp();
    manager.HideAllToolpaths();
    try {
        Store(manager);
    } catch (const std::exception&) {
        // A toolpath refused by an exception the program reports.
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    k3dDrawableList drawables;
    mcToolpathManager manager(&drawables);
    std::unique_ptr<mcToolpath> first = SampleContourGroupToolpath(QStringLiteral("Vaciado"));
    manager.AddToolpath(first);
    std::unique_ptr<mcToolpath> second = SampleContourGroupToolpath(QStringLiteral("Vaciado [1]"));
    manager.AddToolpath(second);
    return {{"seed-two-toolpaths", Store(manager)}};
}
