#pragma once
// The rectangle form and the ellipse form of the drawing tool box (one
// class, chosen at construction): an axis-aligned rectangle with square,
// outward- or inward-rounded corners, or an ellipse, from a width, a height
// and an anchor point at a corner or the centre; or a change of the selected
// rectangle's or ellipse's size, anchor or corners. The rectangle or the
// ellipse tool is current while it is open and feeds it.
//
// CONTRACT
// - Apply stays enabled: a width or height that is no number, or is 0 or
//   less, is named when it is pressed ("Ancho (X)", "Alto (Y)"), with its
//   text, and nothing is made.
// - A replacement keeps the old shape's GUID and layer and is one undo
//   step; a new shape is one undo step on the active layer, not selected.
// - The values are remembered in "CreateRectangle" or "CreateEllipse"
//   after each new shape; the corner kind starts square at every opening.

#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"

class QButtonGroup;

class DZ_EXPORT RectangleEllipseForm : public uiEditForm,
                                       public vcRectangleEllipseFormLink,
                                       public vcSelectionMonitor {
public:
    static constexpr int kRectangleTemplate = 234;
    static constexpr int kEllipseTemplate = 425;
    static constexpr int kRectangleTitle = 213;
    static constexpr int kEllipseTitle = 214;
    static constexpr int kRectangleImage = 234;
    static constexpr int kEllipseImage = 32829;

    enum Id : int {
        kTopLeft = 1090, kTopRight = 1091, kBottomLeft = 1092, kBottomRight = 1093, kCentre = 1094,
        kAnchorHeading = 1095, kAnchorX = 1100, kAnchorY = 1101, kAnchorXLabel = 1121, kAnchorYLabel = 1122,
        kSizeHeading = 1120, kWidth = 1096, kHeight = 1097, kWidthLabel = 1076, kHeightLabel = 1077,
        kWidthUnits = 1069, kHeightUnits = 1070,
        kCornerHeading = 1449, kSquare = 1450, kOutward = 1451, kInward = 1452,
        kCornerRadiusLabel = 1011, kCornerRadius = 1453, kCornerUnits = 1061,
        kInwardPicture = 435, kSquarePicture = 436, kOutwardPicture = 437,
    };
    // Anchor indices: the point of a box the anchor stands for.
    enum Anchor : int { kAnchorTopLeft = 0, kAnchorTopRight = 1, kAnchorBottomRight = 2, kAnchorBottomLeft = 3,
                        kAnchorCentre = 4 };

    explicit RectangleEllipseForm(bool rectangle);
    ~RectangleEllipseForm() override;

    int TemplateIdOfMode() const { return rectangle_ ? kRectangleTemplate : kEllipseTemplate; }

    // vcRectangleEllipseFormLink
    bool IsRectangleForm() const override { return rectangle_; }
    void SetPosition(const gePoint2& point) override;
    void SetFromBox(const geBox2& box, double cornerRadius) override;
    double GetCornerRadius() const override;
    bool AcceptsCornerRadius(double width, double height) override;
    bool IsShapeObject(const vcCadObject* object) const override;
    void OnApply() override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;

    // A rectangle (with its signed corner radius) or an ellipse, as the
    // form's mode asks.
    bool IsShapeObject(const vcCadObject* object, double* cornerRadius) const;
    bool GetSelectedShape(geBox2& box, double* cornerRadius) const;
    gePoint2 GetLowerLeftCorner(double width, double height) const;
    // The point of a box the anchor index stands for.
    static gePoint2 AnchorPointOf(const geBox2& box, int anchorIndex);

    int AnchorIndex() const { return anchor_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    int CornerType() const { return cornerType_; }

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

private:
    QString Section() const;
    void BuildControls();
    void Exchange(bool save);
    void OnAnchorClicked();
    void OnCornerClicked();
    bool ReplaceSelected(const geBox2& box, double cornerRadius);
    // The form's shape of that size at its anchor, or null.
    std::unique_ptr<vcCadObject> MakeShape(double width, double height) const;

    bool rectangle_;
    int anchor_ = kAnchorCentre;
    double anchorX_ = 0.0;
    double anchorY_ = 0.0;
    double width_;
    double height_;
    double cornerRadius_;
    int cornerType_ = 0;
    QButtonGroup* anchorGroup_ = nullptr;
    QButtonGroup* cornerGroup_ = nullptr;
};
