#pragma once
// The vector texture form's calculation without the form: the step that
// the form's Calculate and the toolpath manager's recalculation share (the
// texture's strokes over the material, clipped to the selected closed
// vectors or to the material, each cut as a shallow scoop deeper the longer
// it is, one contour-group toolpath handed to the manager), and the reading
// of a texture toolpath's values back for editing.
//
// CONTRACT
// - With the record's GUID set the new toolpath replaces that one in place;
//   a failed calculation never removes a toolpath.
// - A cancel through the progress gives nothing. Tells 229 and the
//   clipping's internal error through the feedback.

#include "platform/Export.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class uiCalculationFeedback;
struct gePoint3;
class mcTextureParameterData;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class utProgressBar;
class vdContour;
class vdContourGroup;
class veEntityGroup;

class DZ_EXPORT uiTextureCalculation {
public:
    static constexpr const char* kEditingKey = "TextureForm";
    static constexpr int kGroup = 274;
    static constexpr int kCaption = 333;
    static constexpr int kNameFormat = 332;
    static constexpr const char* kDefaultToolFile = "uiTextureForm.default";
    static constexpr const char* kSection = "uiTextureForm";

    // The shared step; whether a toolpath went to the manager.
    static bool CreateTextureToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcTextureParameterData& record,
                                      const mcToolpathPosData& posData, const mcTool* tool, utProgressBar* progress);
    // The strokes clipped to the selection's closed vectors, or to the
    // material without a usable selection (*sources then stays null).
    static std::unique_ptr<vdContourGroup> ClipTextureToBoundary(KorvaneCadDoc* document, uiCalculationFeedback& feedback, const vdContourGroup& strokes,
                                                                 std::unique_ptr<veEntityGroup>* sources,
                                                                 utProgressBar* progress);
    // The scoop cut along start-end whose depth grows with its length up to
    // the record's depth; null for a stroke too short to cut.
    static std::unique_ptr<vdContour> MakeTextureStroke(const gePoint3& start, const gePoint3& end,
                                                        const mcTextureParameterData& record);
    static void SetToolpathKeys(mcToolpath& toolpath, const mcTextureParameterData& record);

    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcTextureParameterData& record,
                                       std::unique_ptr<mcTool>& tool);
    // The "_tpd" record, else the plain keys of older toolpaths.
    static void ReadToolpathValues(mcToolpath& toolpath, mcTextureParameterData& record);

    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, utProgressBar* progress);
};
