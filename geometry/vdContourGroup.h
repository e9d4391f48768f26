#pragma once
// The unit in which vector geometry travels through the system: an ordered
// list of contours handed between drawing, text, imports, toolpath
// calculations, the offset engine and scripts, with whole-group versions of
// the contour operations.
//
// CONTRACT
// - A group is made owning or borrowing and stays so. An owning group takes
//   contours as std::unique_ptr, deletes them when it goes and whenever an
//   operation drops one. A borrowing group takes plain pointers and never
//   deletes: an operation that drops a contour only unlinks it. Each adding
//   call refuses the other kind of group (false; a unique_ptr argument is
//   then left with the caller).
// - Adding null does nothing; an empty contour is never stored (an owning
//   group deletes it). Loading drops missing and empty contours.
// - Clone, CreateTolerancedCopy and every operation that makes a new group
//   make an owning group.
//
// IMPLEMENTATION DETAILS
// Stored form: int32 version 2, int32 count, the contours through the
// archive's object writer, then (version 2) the spare flag byte. Versions
// above 2 are refused; 1 and below have no flag byte.

#include "geometry/geBox2.h"
#include "geometry/geBox3.h"
#include "geometry/geMatrix3.h"
#include "geometry/gePoint3.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <list>
#include <memory>
#include <vector>

class CArchive;
class QDate;
class QString;
class vdContour;
class vdContourTree;
class vdProgress;
class vdToolProfile;

// How an offset is built: arcs of the source stay arcs (rather than being
// split into lines), each offset takes the GUID of the contour it came from,
// and the Z of the diagram's centre points (the tool's depth there) is kept
// rather than flattened to zero.
struct vdOffsetOptions {
    bool keepArcs = true;
    bool matchSources = false;
    bool keepPoints = false;
};

class DZ_EXPORT vdContourGroup : public CObject {
    DECLARE_SERIAL(vdContourGroup)
public:
    using List = std::list<vdContour*>;
    using Position = List::iterator;
    using ConstPosition = List::const_iterator;

    // An owning group: what the archive creates.
    vdContourGroup();
    static std::unique_ptr<vdContourGroup> CreateBorrowing();
    ~vdContourGroup() override;
    vdContourGroup(const vdContourGroup&) = delete;
    vdContourGroup& operator=(const vdContourGroup&) = delete;

    void Serialize(CArchive& ar) override;

    // Queries.
    bool IsEmpty() const { return contours_.empty(); }
    int Count() const { return static_cast<int>(contours_.size()); }
    int ClosedCount() const;
    int OpenCount() const;
    bool OwnsContours() const { return ownsContours_; }
    bool SpareFlag() const { return spareFlag_; }
    bool ContainsBeziers() const;
    double GetLength() const;
    geBox2 BoundingBox2D() const;
    geBox3 BoundingBox3D() const;
    void MergeBoundingBox(geBox2& box) const;
    // max + (max - min) of the 2D box; invalid for an empty box.
    gePoint2 FarReferencePoint() const;

    // Adding: owning groups.
    bool AddHead(std::unique_ptr<vdContour>&& contour);
    bool AddTail(std::unique_ptr<vdContour>&& contour);
    // Adding: borrowing groups.
    bool BorrowHead(vdContour* contour);
    bool BorrowTail(vdContour* contour);
    // Unlink the contour; an owning group hands it over, a borrowing one
    // returns null (the caller holds the contour already). Null when empty.
    std::unique_ptr<vdContour> RemoveHead();
    std::unique_ptr<vdContour> RemoveTail();
    std::unique_ptr<vdContour> RemoveAt(Position position);
    // Drops every contour (deleting what the group owns).
    void RemoveAll();

    // Walking by position; End() is past the tail. GetNext and GetPrev
    // return the contour at the position and move it on (GetPrev to End()
    // from the head).
    Position GetHeadPosition() { return contours_.begin(); }
    Position GetTailPosition() { return contours_.empty() ? contours_.end() : std::prev(contours_.end()); }
    Position End() { return contours_.end(); }
    vdContour* GetNext(Position& position) { return *position++; }
    vdContour* GetPrev(Position& position);
    vdContour* GetAt(Position position) const { return *position; }
    vdContour* GetHead() const { return contours_.empty() ? nullptr : contours_.front(); }
    vdContour* GetTail() const { return contours_.empty() ? nullptr : contours_.back(); }
    ConstPosition begin() const { return contours_.begin(); }
    ConstPosition end() const { return contours_.end(); }

    // Whole-group operations, in list order.
    void Reverse();
    // False at the first contour that fails; later ones are untouched.
    bool Transform(const geMatrix3& m);
    void SetZHeight(double z);
    void OffsetInZ(double dz);
    // Only a tolerance above 0 is set.
    void SetTolerance(double tolerance);
    void CloseAll();
    void TidyAll();
    bool Smash(double tolerance, bool keepArcs);
    // The fourth value is taken for the script interface and not used.
    bool MakeOffsetsSquare(double radius, bool sameTurn, double maxReach, double unused);
    int RemoveDegenerateCarvePieces();
    // Drops every contour that TidyCarvePath says should go.
    void TidyCarvePaths(double x);
    bool LiftZeroRunsAll(double height);
    // Drops open contours and closed ones of area below 1e-9.
    int DeleteOpenVectors();
    // Drops repeats of a contour: same lowest point, box and centre within
    // the tolerance. The first in key order stays.
    int RemoveDuplicates(double tolerance);
    std::unique_ptr<vdContourGroup> Clone() const;
    // Clone() put through Transform(m) (see vdContour::TransformedClone).
    std::unique_ptr<vdContourGroup> TransformedClone(const geMatrix3& m) const;
    std::unique_ptr<vdContourGroup> CreateTolerancedCopy(double tolerance) const;
    // Makes an owning group what CreateTolerancedCopy(tolerance) would have
    // made of it, without copying the spans that stay: true then. False, the
    // group left as it is, where the copy would be null, and for a borrowing
    // group.
    bool BecomeTolerancedCopy(double tolerance);
    // Moves the other group's contours to the tail and deletes the other
    // group. Refused (the other left with the caller) for null or when the
    // two groups differ in ownership.
    bool AppendGroup(std::unique_ptr<vdContourGroup>&& other);

    // Encapsulated PostScript and Illustrator 3 files of the group's stroked
    // paths (vdContourGroupExport.cpp): coordinates in points (times
    // 72 / 25.4 when metric, times 72 for inches), lines ending in CR LF,
    // numbers with a decimal point, the creation date given (today's by
    // default). False, no file touched, for an empty path, a group without
    // contours or with an empty box; false, the old file kept and the
    // reason in `reason` when given, when the file could not be written
    // whole.
    bool ExportEPS(const QString& path, bool metric, QString* reason = nullptr) const;
    bool ExportAI(const QString& path, bool metric, QString* reason = nullptr) const;
    bool ExportEPS(const QString& path, bool metric, const QDate& date, QString* reason = nullptr) const;
    bool ExportAI(const QString& path, bool metric, const QDate& date, QString* reason = nullptr) const;

    // Moves every contour of the other group to the tail, keeping the other
    // group; refused when the two differ in ownership.
    bool MoveContoursFrom(vdContourGroup& other);
    // The same contours in a new order; false (nothing changed) unless the
    // order holds each contour of the group exactly once.
    bool Reorder(const std::vector<vdContour*>& order);
    // Orders the contours for short travel from the start point through the
    // ordering engine; empty contours are dropped. False with the group
    // unchanged when the engine fails.
    bool OrderContours(int mode, const gePoint3& start);

    // Offsets through the Voronoi diagram. A positive distance offsets
    // outward, a negative one inward; the answer is a new owning group, or
    // null when nothing results or anything failed (a cancel included). The
    // source group is left as it was, except that matching offsets to their
    // sources sets the ids of its contours.
    // stepover > 0 asks for repeated inward offsets (passes <= 0: until
    // nothing is left); the results then keep their own GUIDs.
    std::unique_ptr<vdContourGroup> OffsetClosed(double distance, double stepover, int passes,
                                                 const vdOffsetOptions& options, const vdToolProfile* tool,
                                                 vdProgress* progress);
    // The script entry: no matching, no centre points, no tool, no progress.
    std::unique_ptr<vdContourGroup> Offset(double distance, double stepover, int passes, bool keepArcs);
    // Open contours are offset on one side only: the right of their
    // direction for distance >= 0, the left otherwise; closed contours as
    // OffsetClosed does. Single points take no part. Centre points are never
    // kept here (options.keepPoints is not used): there is no tool profile.
    std::unique_ptr<vdContourGroup> OffsetOpenAndClosed(double distance, double stepover, int passes,
                                                        const vdOffsetOptions& options, vdProgress* progress);
    // Gives each offset the GUID of its source contour in this group and,
    // for closed offsets, a start at the span end nearest the source's
    // start. Sets the ids of this group's contours.
    bool MatchOffsetsToSources(vdContourGroup* offsets, double distance, vdProgress* progress);
    // Drops the contour of largest absolute area (the first of equal ones).
    void DeleteLargest();
    // Cuts an offset of the open contour where it rounds the contour's ends:
    // the arcs centred on its start or end go, the pieces between them stay.
    // Null when nothing is left.
    static std::unique_ptr<vdContourGroup> CutAtEndCaps(std::unique_ptr<vdContour> piece, double distance,
                                                        const vdContour* source);
    // On a group of such pieces: keeps the open pieces that run at the
    // distance on the chosen side of the source (sideFlag: its right), turned
    // to run from its start side to its end side, and joins them.
    bool KeepSide(bool sideFlag, double distance, const vdContour* source);
    // On the offsets of one open contour: CutAtEndCaps, then KeepSide.
    bool OneSidedOffset(double distance, bool sideFlag, const vdContour* source);

protected:
    // Owning or borrowing, for kinds of group that add bookkeeping of their
    // own (the script interface's borrowing group).
    explicit vdContourGroup(bool ownsContours);

private:
    friend class vdContourTree;
    // A contour the group no longer holds: deleted when owned.
    void Discard(vdContour* contour);
    bool Store(std::unique_ptr<vdContour>&& contour, bool atHead);
    bool Keep(vdContour* contour, bool atHead);
    template <class Predicate>
    int DropIf(Predicate drop);

    List contours_;
    bool ownsContours_ = true;
    bool spareFlag_ = true;
};

// Reads a group written by the archive's object writer.
DZ_EXPORT CArchive& operator>>(CArchive& ar, std::unique_ptr<vdContourGroup>& group);
