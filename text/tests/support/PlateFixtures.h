#pragma once
// A project for plate production tests: a project document on a 300 x 200
// millimetre sheet, installed as the open project and as the application's
// material, the toolpath manager emptied and its undo store registered,
// only DejaVu Sans installed, and a template on the layer "Capa 1": a
// 40 x 15 rectangle at (100, 100) and the texts "!!Nombre!!" and "!!Num!!"
// centred on it, made by the text form's settings.

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/umToolpathStore.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSelectionList.h"
#include "geometry/vdContour.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathUndoStore.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"

#include <memory>
#include <vector>

// A closed rectangle contour object, counter-clockwise from (x0, y0).
inline std::unique_ptr<vcCadContour> PlateRectangle(double x0, double y0, double x1, double y1)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({x0, y0}, {x1, y0}, 1);
    c->AddLine2D({x1, y0}, {x1, y1}, 1);
    c->AddLine2D({x1, y1}, {x0, y1}, 1);
    c->AddLine2D({x0, y1}, {x0, y0}, 1);
    return std::make_unique<vcCadContour>(std::move(c));
}

struct PlateProject {
    TestDocumentHost docHost;
    KorvaneCadDoc document{docHost};
    PrivateFontConfig fonts{{DejaVuSansFile()}};
    mcToolpathUndoStore toolpathStore{document.ToolpathManager()};
    umToolpathStore* previousStore = dz::cad::SetToolpathStore(&toolpathStore);
    std::function<KorvaneCadDoc*()> previousSource;
    vcCadLayer* layer = nullptr;
    // The rectangle, then the two texts.
    std::vector<vcCadObject*> templateObjects;

    PlateProject()
    {
        previousSource = dz::project::SetCadDocumentSource([this] { return &document; });
        document.MaterialBlock().SetBlock(true, 300, 200, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                                  mcMaterialBlock::kTopSurface);
        document.ToolpathManager().RemoveAllToolpaths();
        auto own = std::make_unique<vcCadLayer>(QStringLiteral("Capa 1"));
        layer = own.get();
        document.GetLayerManager().AddLayer(std::move(own), -1);
        templateObjects.push_back(Add(PlateRectangle(100, 100, 140, 115)));
        templateObjects.push_back(AddText(QStringLiteral("!!Nombre!!"), {120, 106}, 5));
        templateObjects.push_back(AddText(QStringLiteral("!!Num!!"), {120, 101}, 3));
    }
    ~PlateProject()
    {
        document.GetSelection().Clear();
        document.ToolpathManager().RemoveAllToolpaths();
        dz::cad::SetToolpathStore(previousStore);
        dz::project::SetCadDocumentSource(std::move(previousSource));
    }
    PlateProject(const PlateProject&) = delete;
    PlateProject& operator=(const PlateProject&) = delete;

    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        layer->AddObject(std::move(object));
        return raw;
    }
    // A text of the text form at the anchor, centred, DejaVu Sans.
    vcCadObject* AddText(const QString& text, const gePoint2& anchor, double height)
    {
        txtAutoLayout settings;
        settings.fontName = kDejaVuSans;
        settings.justification = txtBlock::kCentre;
        settings.anchor = anchor;
        settings.height = height;
        return Add(settings.CreateTextBlock(text));
    }
    void SelectTemplate()
    {
        document.GetSelection().Clear();
        for (vcCadObject* object : templateObjects)
            document.GetSelection().Add(object);
    }
};
