#pragma once
// The measuring form of the drawing tool box: the read-out of the measure
// tool, which is current while the form is open. In its first mode it shows
// the first point, the cursor or second point, the distance, the direction
// and the distances along X and Y; in its second the kind, length, ends,
// centre and radius of the span under a click and the area, perimeter and
// number of spans of its vector. Its two radio buttons switch the tool.
//
// CONTRACT
// - The form computes only the differences it shows; everything else comes
//   from the tool at each of its notifications.
// - Numbers are shown with the user's decimal separator; a cleared value is
//   a single blank.
// - Closing the form makes the select tool current in selection mode.

#include "forms/edit/vcMeasureToolMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"

class vcMeasureTool;

class DZ_EXPORT uiMeasureForm : public uiEditForm, public vcMeasureToolMonitor {
public:
    static constexpr int kTemplateId = 348;
    static constexpr int kTitleString = 427;
    static constexpr int kImageId = 348;
    static constexpr const char* kToolName = "vcMeasureTool";
    // Texts.
    static constexpr int kDegreesText = 428;
    static constexpr int kLineText = 429;
    static constexpr int kArcText = 430;
    static constexpr int kBezierText = 431;
    static constexpr int kSquareMMText = 432;
    static constexpr int kSquareInchesText = 433;
    static constexpr int kOpenVectorText = 434;

    enum Id : int {
        kMeasureRadio = 1001, kPropertiesRadio = 1002,
        // Measuring: captions and values.
        kFirstHeading = 1294, kFirstXLabel = 1295, kFirstYLabel = 1296, kFirstX = 1297, kFirstY = 1298,
        kCursorHeading = 1299, kCursorXLabel = 1300, kCursorYLabel = 1301, kCursorX = 1302, kCursorY = 1303,
        kDistanceLabel = 1128, kDistance = 1304, kAngleLabel = 1153, kAngle = 1305, kDxLabel = 1129, kDx = 1306,
        kDyLabel = 1130, kDy = 1307,
        // Span and vector properties.
        kKindLabel = 1308, kKind = 1309, kSpanLengthLabel = 1012, kSpanLength = 1333,
        kStartHeading = 1314, kStartXLabel = 1310, kStartYLabel = 1311, kStartX = 1312, kStartY = 1313,
        kEndHeading = 1315, kEndXLabel = 1316, kEndYLabel = 1317, kEndX = 1318, kEndY = 1319,
        kCentreHeading = 1321, kCentreXLabel = 1322, kCentreYLabel = 1323, kCentreX = 1324, kCentreY = 1325,
        kRadiusLabel = 1011, kRadius = 1320, kVectorHeading = 1326, kAreaLabel = 1327, kArea = 1328,
        kPerimeterLabel = 1329, kPerimeter = 1330, kSpanCountLabel = 1331, kSpanCount = 1332,
        // Pictures of the span kinds and of the vector.
        kLinePicture = 373, kBezierPicture = 374, kArcPicture = 375, kVectorPicture = 376,
        // Pictures of the measuring read-outs, always shown.
        kFirstPointPicture = 367, kCursorPicture = 368, kDistancePicture = 369, kAnglePicture = 370,
        kDxPicture = 371, kDyPicture = 372,
    };

    uiMeasureForm();
    ~uiMeasureForm() override;

    void OnMeasureChanged(vcMeasureTool& tool) override;
    // The radio buttons.
    void OnMeasureClicked();
    void OnPropertiesClicked();

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    // The groups of value fields a step blanks.
    struct ValueGroups {
        bool measuring = false;
        bool properties = false;
    };
    void ClearValues(const ValueGroups& groups);
    void EnableProperties(bool on);
    void EnableMeasuring(bool on);
    // Which of a picked span's rows are shown.
    struct SpanRows {
        bool span = false;
        bool centre = false;
        bool radius = false;
    };
    void ShowSpanFields(const SpanRows& rows);
    void HidePictures();
    void ShowPicturesFor(int picture, bool arc);
    void ShowInspection(vcMeasureTool& tool);
    void SetCoordinate(int id, double value);
    // 3 decimals in millimetres, 4 in inches, at least one kept, and the
    // units word.
    QString LengthWithUnits(double value) const;
    // The measure tool when it is the current tool.
    vcMeasureTool* CurrentTool() const;

    QString units_;
    QString degrees_;
    QString line_;
    QString arc_;
    QString bezier_;
    QString squareMM_;
    QString squareInches_;
};
