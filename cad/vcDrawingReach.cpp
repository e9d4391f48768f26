#include "cad/vcDrawingReach.h"

#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "geometry/geDrawingReach.h"
#include "platform/CArchive.h"
#include "platform/CFile.h"
#include "platform/MessageBoxFlags.h"
#include "util/LocaleNumberFormat.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/StringFormat.h"

#include <exception>

namespace {

// "The result would lie beyond the drawing's reach; nothing was changed."
constexpr int kBeyondReach = 3415;

// A stream that counts what is written to it and keeps none of it.
class DiscardingFile : public CFile {
public:
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    void Write(const void*, std::int64_t count) override { length_ += count; }
    std::int64_t GetPosition() const override { return length_; }
    std::int64_t GetLength() const override { return length_; }

private:
    std::int64_t length_ = 0;
};

} // namespace

bool dz::cad::IsWithinDrawingReach(const vcCadObject& object)
{
    return IsRecordStorable(object);
}

bool dz::cad::IsRecordStorable(const CObject& record)
{
    try {
        DiscardingFile file;
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&record);
    } catch (const std::exception&) {
        // What the writer refuses: a value beyond the reach, or no number.
        return false;
    }
    return true;
}

const vcCadObject* dz::cad::FirstBeyondDrawingReach(const vcCadObjectList& objects)
{
    for (const vcCadObject* object : objects)
        if (!IsWithinDrawingReach(*object))
            return object;
    return nullptr;
}

QString dz::cad::DrawingReachText()
{
    return dz::util::ToUserNumber(dz::util::FormatDouble(kDrawingReach, 0, 0, 0));
}

void dz::cad::SayBeyondDrawingReach()
{
    dz::util::MessageBoxText(dz::util::FillResourceFormat(kBeyondReach, {DrawingReachText()}),
                             MB_OK | MB_ICONEXCLAMATION);
}
