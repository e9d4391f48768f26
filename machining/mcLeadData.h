#pragma once
// How the cutter enters and leaves a closed contour: a lead-in that brings
// it sideways onto the contour, an overcut past the contour's start and a
// lead-out that takes it off again. The record keeps its values in a
// toolpath's parameter list and in a form's profile section (both under
// the "_mcld" keys; "_mcldDoRamping" is the lead-in switch, a name the
// stored files have always used), and ApplyLeads joins the leads onto the
// contours of a group as spans of the lead kinds (8, 9, 11, 12).
//
// CONTRACT
// - Leads never run into other contours of the group or into the material
//   of their own contour: a lead is cut back at the last sampled tenth
//   before a crossing, or dropped when it lies on the wrong side.
// - Open contours get no leads and no overcut.

#include "platform/Export.h"

#include <QString>

#include <memory>

class utParameterObject;
class vdContour;
class vdContourGroup;

class DZ_EXPORT mcLeadData {
public:
    enum LeadType { kLinear = 0, kCircular = 1 };

    // Millimetre or inch defaults by the document units.
    mcLeadData();

    static bool IsStoredIn(const utParameterObject* object);
    bool ReadParameters(utParameterObject* object);
    bool WriteParameters(utParameterObject* object) const;
    void SaveToRegistry(const QString& section) const;
    void LoadFromRegistry(const QString& section);

    // A new group of the contours with their leads; side false puts leads
    // on the right of the direction of travel, true on the left. With no
    // lead and no overcut a clone. Null for a null or empty group or a
    // failed join. trimmed tells whether any lead was cut back or dropped.
    std::unique_ptr<vdContourGroup> ApplyLeads(const vdContourGroup* group, bool side, bool* trimmed) const;

    // The steps of ApplyLeads, each null when there is nothing to make.
    std::unique_ptr<vdContour> ApplyLeadsToContour(const vdContour& contour, const vdContourGroup& group, bool side,
                                                   bool& trimmed) const;
    std::unique_ptr<vdContour> MakeLeadIn(const vdContour& contour, const vdContourGroup& group, bool side,
                                          bool& trimmed) const;
    // Built from the end of `from` (the overcut, or the contour itself).
    std::unique_ptr<vdContour> MakeLeadOut(const vdContour& contour, const vdContour& from,
                                           const vdContourGroup& group, bool side, bool& trimmed) const;
    std::unique_ptr<vdContour> MakeLinearLeadIn(const vdContour& contour, bool side) const;
    std::unique_ptr<vdContour> MakeLinearLeadOut(const vdContour& contour, bool side) const;
    std::unique_ptr<vdContour> MakeCircularLeadIn(const vdContour& contour, bool side) const;
    std::unique_ptr<vdContour> MakeCircularLeadOut(const vdContour& contour, bool side) const;
    std::unique_ptr<vdContour> MakeOvercut(const vdContour& contour) const;
    // The lead cut back where it would cross a contour of the group; null
    // when it is dropped.
    static std::unique_ptr<vdContour> TrimLead(std::unique_ptr<vdContour> lead, const vdContour& own,
                                               const vdContourGroup& group, bool side, bool& trimmed);
    // The lead up to fraction f of span i.
    static std::unique_ptr<vdContour> CutLead(const vdContour& lead, int spanIndex, double fraction);

    bool DoLeadIn = false;
    bool DoLeadOut = false;
    int LeadType = kLinear;
    double LeadLength = 25.0;
    double LinearAngle = 90.0;
    double CircularRadius = 50.0;
    double OvercutDistance = 0.0;
    // Set when a read met a version above 1; never cleared by reading.
    bool NewerVersion = false;
};
