#pragma once
// What the polygon form and the star form share: a shape from a centre, a
// radius and a count (sides or points), drawn by the form's tool while it
// is open or changed in place when one such shape is selected. Each form
// adds what it alone has (the star's inner radius) through the hooks below
// and names its tool, texts and remembered values in a RegularShapeText.
//
// CONTRACT
// - The count lies within kMinShapeCount to kMaxShapeCount: the spin
//   button stops there, and a typed count outside them is named when the
//   shape is to be made, as is a radius that is 0 or less and a shape the
//   project could not store; nothing is made then. A value is never
//   changed in its field behind the user's back.
// - Apply stays enabled whatever the fields hold.
// - The values are remembered in the form's section at every apply.

#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "geometry/gePoint2.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class vcCadContour;
class vcCadObject;

// A shape as the forms compare and rebuild it; inner is 0 where the shape
// has no inner radius.
struct RegularShapeValues {
    gePoint2 centre;
    double radius = 0.0;
    double inner = 0.0;
    int count = 0;
};

// The texts, names and layout that tell one regular-shape form from another.
struct RegularShapeText {
    const char* toolName = "";
    QString section;      // where the values are remembered
    QString countKey;     // the remembered count's key
    QString countLabel;   // above the count
    QString radiusLabel;  // above the radius
    QString unitsText;    // the units label until the document's units replace it
    int undoText = 0;     // the undo step of a new shape
    int buttonsTop = 0;   // where Apply and Close go, below everything else
    QSize size;
};

template <class Link>
class DZ_EXPORT RegularShapeForm : public uiEditForm, public Link, public vcSelectionMonitor {
public:
    enum SharedId : int {
        kCountLabel = 1570, kCount = 1571, kCountSpin = 1572, kCentreHeading = 1573, kCentreX = 1100,
        kCentreY = 1101, kCentreXLabel = 1121, kCentreYLabel = 1122, kRadiusLabel = 1574, kRadius = 1453,
        kUnits = 1069,
    };

    // Loads the shared values; a form with values of its own loads those in
    // its constructor (LoadExtraSettings).
    explicit RegularShapeForm(RegularShapeText text);
    ~RegularShapeForm() override;

    // The link
    void ReadControls() override;
    bool AcceptsValues() override;
    void SetCentreAndRadius(double x, double y, double radius) override;
    bool CreateAt(const gePoint2& point, bool select) override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;
    void OnApply();

    gePoint2 Centre() const { return {centreX_, centreY_}; }

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

    // The one selected object, or null (none or several selected).
    const vcCadObject* SelectedObject() const;
    // The selected shape of the form's kind (exactly one object selected).
    virtual std::optional<RegularShapeValues> SelectedValues() const = 0;
    virtual std::unique_ptr<vcCadContour> MakeShape(const gePoint2& centre, double radius, double inner) const = 0;
    // The inner radius the form's values give (0: none).
    virtual double InnerRadius() const { return 0.0; }
    // What a form has beyond the shared values.
    virtual void LoadExtraSettings() {}
    virtual void SaveExtraSettings() const {}
    // Placed between the units label and the buttons.
    virtual void BuildExtraControls() {}
    virtual void ExchangeExtra(bool save) {}
    virtual bool ExtraValuesValid() const { return true; }
    // Names a value of its own the form cannot take; true: nothing is made.
    virtual bool RefuseExtraValues() { return false; }
    virtual void TakeExtraFrom(const RegularShapeValues& shape) {}

    // The spin button's delta on the count: 0 or less adds one, above 0
    // removes one.
    void OnCountDelta(int delta);
    // The same step on any whole-number edit kept within [low, high].
    void StepInteger(int id, int delta, int low, int high);
    void Exchange(bool save);

    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 1.0;
    int count_ = 5;

private:
    void LoadSharedSettings();
    void BuildControls();
    bool ReplaceSelected();
    // The shape at the point, added to the drawing; with the form's own
    // centre (an apply), a shape beyond the drawing's reach is blamed on
    // its fields, else (a click) on the radius or on nothing.
    enum class Placed { atCentre, byClick };
    bool CreateShapeAt(const gePoint2& point, bool select, Placed placed);
    bool RefuseBeyondReach(const vcCadObject& shape, Placed placed);

    RegularShapeText text_;
};

extern template class RegularShapeForm<vcPolygonFormLink>;
extern template class RegularShapeForm<vcStarFormLink>;
