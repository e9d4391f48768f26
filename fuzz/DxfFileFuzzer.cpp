// Fuzz target: a DXF file read into the drawing (our scan, then the DXF
// library) and, when it reads, walked into a document with undo states and
// undone again. Rules no sanitizer sees: every entity's records convert to
// contours or are refused, and undoing the import gives back the drawing's
// layers and objects. Texts are laid out through a shaper that draws each
// letter as a box, so that their sizes and placing are read as the program
// reads them. Seeds: the committed DXF fixtures (written pair by pair, the
// binary ones byte by byte, by tools/MakeDxfFixtures) and a file of our own
// DXF writer.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "fuzz/FuzzCadEntities.h"
#include "fuzz/FuzzSupport.h"
#include "import/CadDxfReader.h"
#include "import/CadDxfWriter.h"
#include "import/CadTextShaper.h"
#include "machining/mcMaterialBlock.h"
#include "tools/MakeDxfFixtures/DxfEntityFixtures.h"
#include "tools/MakeDxfFixtures/DxfFixtures.h"
#include "util/MessageBoxes.h"

#include <QFile>

using namespace dz::import;

namespace {

// The layers with the objects on them (the active layer, which an import
// chooses anew, aside).
QString Layers(KorvaneCadDoc& document)
{
    QString summary;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        summary += layer->GetName() + QStringLiteral(":") + QString::number(layer->Count()) + QStringLiteral(";");
    return summary;
}

// Every letter a unit box; the pen moves 1.2 a letter.
class BoxShaper : public CadTextShaper {
public:
    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont&) override
    {
        CadShapedLine line;
        for (const QChar c : text) {
            if (c != u' ')
                line.outlines.push_back(vdContour::CreateCircle(line.advance + 0.5, 0.5, 0.5, 0.001, 0.0));
            line.advance += 1.2;
        }
        line.descent = 0.2;
        return line;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static BoxShaper shaper;
    SetCadTextShaper(&shaper);
    CadDxfReadResult read = ReadDxfBytes(InputBytes(data, size));
    if (!read.drawing)
        return 0;
    ReadCadEntities(*read.drawing);
    utRecordingMessageSink sink;
    HeadlessDocumentHost host;
    KorvaneCadDoc document(host);
    document.MaterialBlock().SetBlock(true, 300, 200, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                                      mcMaterialBlock::kTopSurface);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    const QString before = Layers(document);
    if (!document.ImportCadDrawing(*read.drawing, nullptr, {.withUndo = true, .join = true}))
        FuzzFailure("a drawing that was read could not be walked");
    if (document.GetUndoManager().GetUndoCount() > 0) {
        document.OnEditUndo();
        if (Layers(document) != before)
            FuzzFailure("undoing an import did not give back the drawing");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const auto& [name, bytes] : dxffixtures::All())
        seeds.push_back({name.toStdString(), bytes});
    for (const auto& [name, bytes] : dxffixtures::EntityFixtures())
        seeds.push_back({name.toStdString(), bytes});
    CadDrawing drawing;
    const int layer = drawing.AddLayer(QStringLiteral("0"));
    drawing.AddPolyline(layer, {{0, 0, 0, 0.5}, {10, 0, 0, 0}, {10, 10, 0, -1}, {0, 10, 0, 0}, {0, 0, 0, 0}}, false);
    drawing.AddPolyline(layer, {{20, 0, 0, 3}, {20, 10, 0, 0}}, true);
    const QString path = WriteScratchFile(QByteArray(), "seed.dxf");
    if (!WriteDxfFile(drawing, path, true).ok)
        FuzzFailure("the DXF writer failed");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FuzzFailure("cannot read the written DXF file");
    seeds.push_back({"written.dxf", file.readAll()});
    return seeds;
}
