#pragma once
// The edit handles of one object being edited node by node, in the order
// its kind builds them, with the operations the node edit tool runs on them
// all alike: selecting by box, finding the nearest, moving and aligning the
// selected ones, drawing, and beginning or cancelling a drag. The kinds
// (vcContourHandleList) add the span menu and keys, deleting and smoothing
// the selected nodes, and writing the handles back into their object.
//
// CONTRACT
// - The list owns its handles; the object it edits is borrowed and must
//   outlive the list (the node edit tool drops the list whenever the object
//   may go).
// - Indices count handles from 0 in list order.

#include "cad/vcCanvas.h"
#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <functional>
#include <memory>
#include <vector>

class vcCadObject;
class vcCadTool;
class vcDrawingDocument;
class vcDrawingView;
class vcHandle;
struct vCursorHitRequest;

class DZ_EXPORT vcHandleList : public CObject {
    DECLARE_DYNAMIC(vcHandleList)
public:
    using Handles = std::vector<std::unique_ptr<vcHandle>>;

    explicit vcHandleList(vcCadObject* owner);
    ~vcHandleList() override;
    vcHandleList(const vcHandleList&) = delete;
    vcHandleList& operator=(const vcHandleList&) = delete;

    // Virtual operations; the base answers neutrally.
    virtual bool IsInvalid() const { return false; }
    virtual void MoveSelected(double dx, double dy);
    // With two or more selected handles, each moves to the value along x
    // (alongX) or y. The handles must stand at their anchors (BeginDrag).
    virtual void AlignSelected(bool alongX, double value);
    virtual void Draw(vcCanvas* canvas, bool xorMode);
    // Anchors = positions; CancelDrag puts the positions back.
    virtual void BeginDrag();
    virtual void CancelDrag();
    // The span menu and span keys for a hit on the owner; true when the
    // tool must rebuild the list.
    virtual bool ShowSpanMenu(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView* view, unsigned flags,
                              const vcPixel& pixel, const gePoint2& world);
    virtual bool OnSpanKey(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView* view, unsigned key,
                           unsigned repeat, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    // True when something changed.
    virtual bool DeleteSelectedNodes();
    virtual bool SmoothSelected();

    // The list takes the handle.
    void AddHandle(std::unique_ptr<vcHandle> handle);
    void DeleteAll();
    void DeselectAll();
    // Without toggle all are deselected first; handles in the box are
    // selected (toggle: selected ones are deselected). True when some
    // handle changed.
    bool SelectInBox(const geBox2& box, bool toggle);
    bool HasMultipleSelected() const;
    int SelectedCount() const;
    // Empty when there are no (selected) handles.
    geBox2 GetBox(bool selectedOnly) const;
    // The nearest handle within the tolerance (the earliest of equally near
    // ones), or null.
    vcHandle* FindNearest(const gePoint2& point, double tolerance) const;
    // -1 when absent.
    int IndexOf(const vcHandle* handle) const;
    // Null outside 0 .. Count() - 1.
    vcHandle* GetAt(int index) const;
    vcHandle* FirstSelected() const;
    int Count() const { return static_cast<int>(handles_.size()); }
    bool IsEmpty() const { return handles_.empty(); }
    const Handles& GetHandles() const { return handles_; }
    vcCadObject* Owner() const { return owner_; }

protected:
    Handles handles_;

private:
    vcCadObject* owner_;
};

namespace dz::cad {

// The node commands' undo rule: the object's state is taken before `change`
// runs and recorded under textId (its bounds dropped, its modification
// counted) only when `change` reports that something changed.
DZ_EXPORT bool vcRecordNodeChange(vcDrawingDocument& document, vcCadObject& object, int textId,
                                  const std::function<bool()>& change);

} // namespace dz::cad
