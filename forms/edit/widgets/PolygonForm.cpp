/*
 * Supplies the polygon's part of RegularShapeForm: the texts, profile keys and layout go in
 * through the constructor, and the overrides recognise a selected polygon and build a new one.
 * Recognition rests on IsPolygonContour, which gives centre, radius and sides, or nothing.
 */
#include "forms/edit/widgets/PolygonForm.h"

#include "cad/vcCadContour.h"
#include "forms/edit/ShapeEdit.h"

using namespace dz::forms;

PolygonForm::PolygonForm()
    : RegularShapeForm({.toolName = kToolName,
                        .section = QStringLiteral("uiPolygonForm"),
                        .countKey = QStringLiteral("NumSides"),
                        .countLabel = QStringLiteral("Número de caras"),
                        .radiusLabel = QStringLiteral("Radio"),
                        .unitsText = QStringLiteral("Pulgadas"),
                        .undoText = kUndoCreatePolygon,
                        .buttonsTop = 198,
                        .size = QSize(210, 232)})
{
}

bool PolygonForm::IsPolygonObject(const vcCadObject* object) const
{
    return object != nullptr && IsPolygonContour(object->GetContour()).has_value();
}

std::optional<PolygonShape> PolygonForm::GetSelectedPolygon() const
{
    const vcCadObject* object = SelectedObject();
    return object != nullptr ? IsPolygonContour(object->GetContour()) : std::nullopt;
}

// Renames the polygon's sides to the shared form's count; an empty result means that no regular
// polygon is selected.
std::optional<RegularShapeValues> PolygonForm::SelectedValues() const
{
    const std::optional<PolygonShape> polygon = GetSelectedPolygon();
    if (!polygon)
        return std::nullopt;
    return RegularShapeValues{.centre = polygon->centre, .radius = polygon->radius, .count = polygon->sides};
}

// The third argument, the inner radius, goes unused here. The number of sides comes from count_,
// not from an argument, so count_ must be current before the call.
std::unique_ptr<vcCadContour> PolygonForm::MakeShape(const gePoint2& centre, double radius, double) const
{
    return CreatePolygonObject(centre, radius, count_, DefaultShapeTolerance());
}
