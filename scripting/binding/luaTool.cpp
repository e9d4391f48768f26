/*
 * Keeps a script's tool values and builds a cutter from them on request. The default constructor
 * gives a fresh GUID and the end mill kind; the other two start from it and overwrite what they
 * know better. CreateTool picks the class by kind, and a cutter is kept only when it has a shape.
 */
#include "scripting/binding/luaTool.h"

#include "machining/mcBallNoseTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcTool.h"
#include "machining/mcToolType.h"
#include "machining/mcVBitTool.h"
#include "util/GuidFunctions.h"
#include "util/TextConversion.h"

using namespace dz::util;

namespace {

// A V-bit's angle must lie strictly between these.
constexpr double kNoAngle = 0.0;
constexpr double kFlatAngle = 179.0;
constexpr double kDefaultAngle = 90.0;

} // namespace

luaTool::luaTool() : id_(NewUuid()), kind_(static_cast<int>(mcToolType::EndMill)) {}

luaTool::luaTool(const QString& name, double kind) : luaTool()
{
    if (name.isEmpty())
        return;
    SetName(ToNarrow(name));
    // The range test comes before the cast, since casting a double too large for int is undefined.
    // A fraction is cut off, so 3.7 gives 3; 10.5 and NaN fail the test and give EndMill.
    kind_ = kind >= 0.0 && kind <= 10.0 ? static_cast<int>(kind) : static_cast<int>(mcToolType::EndMill);
    angle_ = kDefaultAngle;
}

luaTool::luaTool(std::unique_ptr<mcTool> tool) : luaTool()
{
    Copy(tool->GetData(), tool->GetData().ToolInMM);
    id_ = tool->GetId();
    kind_ = tool->GetTypeCode();
    angle_ = tool->GetType() == mcToolType::VBit ? tool->GetAngle() : kDefaultAngle;
    // Moved last, because the lines above still read the tool.
    made_ = std::move(tool);
}

luaTool::~luaTool() = default;

bool luaTool::CreateTool()
{
    made_.reset();
    id_ = NewUuid();
    // Written as a negation so that NaN is refused along with zero and negative diameters.
    if (!(ToolDia > 0.0))
        return false;
    std::unique_ptr<mcTool> tool;
    switch (static_cast<mcToolType>(kind_)) {
    case mcToolType::BallNose:
        tool = std::make_unique<mcBallNoseTool>(*this);
        break;
    case mcToolType::EndMill:
        tool = std::make_unique<mcEndMillTool>(*this, 0.0, false);
        break;
    case mcToolType::VBit:
        if (!(angle_ > kNoAngle && angle_ < kFlatAngle))
            return false;
        tool = std::make_unique<mcVBitTool>(angle_, *this);
        break;
    default:
        return false;
    }
    // Values the kind cannot make a cutter of leave it without a shape.
    if (!tool->HasShape())
        return false;
    tool->SetId(id_);
    made_ = std::move(tool);
    return true;
}
