/*
 * Turns fuzz bytes into the streams of a compound file, writes that file to a scratch path and
 * imports it into a newly built document, comparing the document's stored bytes before and after.
 * Seeds travel the other way: a writer lays out a real file, whose streams are read and encoded
 * into the input form. Both directions depend on the same places table, since the streams are
 * matched to it.
 */
#include "fuzz/ToolpathFileFuzzing.h"

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "fuzz/FuzzSupport.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/MessageBoxes.h"

#include <QFile>

namespace {

QByteArray DrawingBytes(KorvaneCadDoc& document)
{
    CMemFile memory;
    {
        // The archive lives in its own scope so that it is finished before the buffer is read.
        CArchive ar(memory, CArchive::store);
        document.SerializeCadData(ar);
    }
    return memory.Data();
}

} // namespace

void FuzzToolpathFile(const CompoundPlaces& places, const std::uint8_t* data, std::size_t size, const char* suffix)
{
    const CompoundStreams streams = ParseCompoundStreams(data, size, places.size());
    const QString path = WriteScratchFile(QByteArray(), suffix);
    if (!WriteCompoundFile(path, places, streams))
        return;
    utRecordingMessageSink sink;
    HeadlessDocumentHost host;
    {
        KorvaneCadDoc document(host);
        // The job of the fixtures: their files pass the material check.
        document.MaterialBlock().SetBlock(true, 300, 200, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                                          mcMaterialBlock::kTopSurface);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        // Taken after the material block and the layer are set, so a difference can come only from
        // the import.
        const QByteArray before = DrawingBytes(document);
        // What an accepted import leaves is not checked here; the comparison applies to a refusal
        // alone.
        const bool taken = document.ImportToolpathFile(path);
        if (!taken && (DrawingBytes(document) != before || document.ToolpathManager().GetCount() != 0 ||
                       document.GetUndoManager().GetUndoCount() != 0))
            FuzzFailure("a refused file changed the document or the toolpath list");
    }
}

std::vector<FuzzSeed> ToolpathFileSeeds(const CompoundPlaces& places, const char* suffix,
                                        const std::vector<ToolpathFileWriter>& writers)
{
    std::vector<FuzzSeed> seeds;
    for (const auto& [name, write] : writers) {
        // Made anew for each writer, not shared across the loop.
        FixedGuids guids;
        const QString path = WriteScratchFile(QByteArray(), suffix);
        if (!write(path))
            FuzzFailure("a seed writer failed");
        seeds.push_back({name, EncodeCompoundStreams(ReadCompoundStreams(path, places))});
    }
    return seeds;
}
