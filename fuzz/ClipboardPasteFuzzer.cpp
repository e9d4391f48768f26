// Fuzz target: drawing objects pasted from the clipboard. The input is the
// clipboard's vector data; it is pasted into a fresh document (its layer
// and the pasted objects take the GUIDs 1, 2, 3, ...), and what was pasted
// is copied again. Damaged or foreign data is refused with a message,
// never a crash; data that pastes must copy, and its copy must paste and
// copy to the same bytes (GUIDs aside, which the fixed sequence makes the
// same).
//
// Seeds: copies made by the program of contours, a group, a bitmap and a
// marker.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadMarker.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcSelectionList.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "tests/support/ClipboardDouble.h"
#include "util/MessageBoxes.h"

#include <functional>
#include <optional>

namespace {

// A document of the same make every time, with its one layer.
class FreshDocument {
public:
    FreshDocument() : document(host)
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    }
    ~FreshDocument() { document.GetSelection().Clear(); }

    HeadlessDocumentHost host;
    KorvaneCadDoc document;
};

// What pasting the bytes into a fresh document and copying the result
// gives; nothing when the paste refused the bytes or pasted nothing.
std::optional<QByteArray> PasteAndCopy(const QByteArray& bytes)
{
    FixedGuids guids;
    utRecordingMessageSink quiet;
    ClipboardDouble clipboard;
    clipboard.PutVectorData(bytes);
    FreshDocument fresh;
    if (!fresh.document.PasteFromClipboard(false) || fresh.document.GetSelection().IsEmpty())
        return std::nullopt;
    if (!fresh.document.CopySelectionToClipboard())
        FuzzFailure("pasted objects do not copy");
    return clipboard.VectorData();
}

// The program's copy of the objects fill puts on a fresh document's layer.
QByteArray CopyOf(const std::function<void(vcCadLayer&)>& fill)
{
    FixedGuids guids;
    ClipboardDouble clipboard;
    FreshDocument fresh;
    vcCadLayer& layer = *fresh.document.GetLayerManager().GetActiveLayer();
    fill(layer);
    for (vcCadObject* object : layer.Objects())
        fresh.document.GetSelection().Add(object);
    if (!fresh.document.CopySelectionToClipboard())
        FuzzFailure("the program cannot copy a seed");
    return clipboard.VectorData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QByteArray> copy = PasteAndCopy(input);
    if (!copy)
        return 0;
    const std::optional<QByteArray> again = PasteAndCopy(*copy);
    if (!again)
        FuzzFailure("a copy of pasted objects does not paste");
    if (*again != *copy)
        FuzzFailure("pasted objects copy to other bytes the second time");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-contours", CopyOf([](vcCadLayer& layer) {
                         layer.AddObject(std::make_unique<vcCadContour>(SampleClosedContour()));
                         layer.AddObject(std::make_unique<vcCadContour>(SampleContour()));
                     })});
    seeds.push_back({"seed-group", CopyOf([](vcCadLayer& layer) {
                         auto inner = std::make_unique<vcCadObjectGroup>();
                         inner->AddObject(std::make_unique<vcCadContour>(SampleArcSquare(0, 0, 5)));
                         auto group = std::make_unique<vcCadObjectGroup>();
                         group->AddObject(std::move(inner));
                         group->AddObject(std::make_unique<vcCadContour>(SampleContour()));
                         layer.AddObject(std::move(group));
                     })});
    seeds.push_back({"seed-bitmap-and-marker", CopyOf([](vcCadLayer& layer) {
                         layer.AddObject(SampleBitmap());
                         layer.AddObject(SampleMarker());
                     })});
    return seeds;
}
