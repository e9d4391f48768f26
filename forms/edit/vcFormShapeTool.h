#pragma once
// The bases of the shape tools whose shape comes from a form of their own in
// the drawing tool box (circle, polygon, star). Each finds its form the same
// way and asks it whether an object is one the form can edit; the polygon
// and star tools also feed their form the drag's centre and radius alike and
// let it place its shape on a click.
//
// CONTRACT
// - FormLink is one of the form interfaces of vcDrawingFormLink.h and
//   IsFormShape its question "is this object one of mine"; with another
//   form hosted Form() is null and every form step is skipped.
// - A click empties the selection before the form places its shape, so that
//   the new shape ends up selected alone.

#include "forms/edit/vcDrawEllipseTool.h"

#include <cmath>

template <class FormLink, bool (FormLink::*IsFormShape)(const vcCadObject*) const>
class DZ_EXPORT vcFormShapeTool : public vcDrawEllipseTool {
public:
    bool IsShapeObject(const vcCadObject* object) const override
    {
        const FormLink* form = Form();
        return object != nullptr && form != nullptr && (form->*IsFormShape)(object);
    }

protected:
    vcFormShapeTool(const QString& name, vcDrawingDocument* document, int cursorId, int undoTextId)
        : vcDrawEllipseTool(name, document, cursorId), undoText_(undoTextId)
    {
    }

    FormLink* Form() const { return dynamic_cast<FormLink*>(HostedForm()); }
    int UndoText() const override { return undoText_; }

private:
    int undoText_;
};

// The polygon and star tools: the form follows the drag's centre with half
// the band's diagonal as radius, and a click asks it to place its shape.
template <class FormLink, bool (FormLink::*IsFormShape)(const vcCadObject*) const>
class DZ_EXPORT vcCentredFormShapeTool : public vcFormShapeTool<FormLink, IsFormShape> {
protected:
    using vcFormShapeTool<FormLink, IsFormShape>::vcFormShapeTool;

    static double RadiusOf(const geBox2& box) { return std::hypot(box.XLength(), box.YLength()) / 2.0; }

    void FollowBox(vcDrawingView*, const geBox2& box) override
    {
        if (FormLink* form = this->Form()) {
            const gePoint2 centre = box.Centre();
            form->SetCentreAndRadius(centre.x, centre.y, RadiusOf(box));
        }
    }

    bool FormAcceptsValues() override
    {
        FormLink* form = this->Form();
        return form == nullptr || form->AcceptsValues();
    }

    void PlaceAt(const gePoint2& point) override
    {
        FormLink* form = this->Form();
        if (form == nullptr)
            return;
        this->ClearSelectionBeforePlacing();
        form->CreateAt(point, true);
    }
};
