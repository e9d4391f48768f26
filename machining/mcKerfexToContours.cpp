/*
 * Gathers the end points of cutting moves into one XY box and, at the end, makes a closed
 * rectangular contour of it. Begin must come first, then the moves, then End, after which
 * TakeContours hands the group over. Of the moves themselves only their number and the box are
 * kept.
 */
#include "machining/mcKerfexToContours.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathMove.h"

IMPLEMENT_DYNAMIC(mcKerfexToContours, mcToolpathOutput)

mcKerfexToContours::mcKerfexToContours(const mcToolpath& toolpath, double tolerance) : tolerance_(tolerance)
{
    if (const mcTool* tool = toolpath.GetTool())
        tool_ = tool->Clone(toolpath.GetPosData().InMM);
    failed_ = tool_ == nullptr;
}

mcKerfexToContours::~mcKerfexToContours() = default;

bool mcKerfexToContours::Begin(mcToolpathOutputData* data, mcToolpath*)
{
    // TakeContours empties group_, so a new run can begin only once the last result is taken.
    if (group_)
        return false;
    group_ = std::make_unique<vdContourGroup>();
    SetOutputData(data);
    moves_ = 0;
    box_ = geBox2{};
    return true;
}

bool mcKerfexToContours::OutputMove(const mcToolpathMove& move, bool)
{
    ++moves_;
    switch (move.kind) {
    case mcToolpathMove::Rapid:
        return true;
    case mcToolpathMove::Feed:
    case mcToolpathMove::Plunge:
    case mcToolpathMove::Retract:
        box_.Merge(gePoint2{move.endX, move.endY});
        return true;
    default:
        return false;
    }
}

bool mcKerfexToContours::End()
{
    tool_.reset();
    SetOutputData(nullptr);
    // With no cutting move the box stays invalid: the group is left empty, and that counts as
    // success.
    if (box_.IsInvalid() || !group_)
        return true;
    auto frame = std::make_unique<vdContour>(0, tolerance_);
    // The first corner is repeated at the end so that four lines close the rectangle.
    const gePoint2 corners[] = {{box_.minX, box_.minY},
                                {box_.maxX, box_.minY},
                                {box_.maxX, box_.maxY},
                                {box_.minX, box_.maxY},
                                {box_.minX, box_.minY}};
    for (int i = 0; i < 4; ++i)
        if (!frame->AddLine2D(corners[i], corners[i + 1], ToTypeWord(vdSpanType::NormalLine)))
            return false;
    group_->AddTail(std::move(frame));
    return true;
}

std::unique_ptr<vdContourGroup> mcKerfexToContours::TakeContours()
{
    return std::move(group_);
}
