#pragma once
// The sink of toolpath moves: the post-processor, the simulation and the
// carving-to-vectors conversion receive every move through it. A driver
// fills an mcToolpathOutputData for the first toolpath, calls Begin, has
// the toolpath call OutputMove per move (mcToolpath::Output), then for each
// further toolpath SetToolpath, NextToolpath and its output, and finally
// End.
//
// CONTRACT
// - Begin and NextToolpath point the sink at the driver's record until
//   End; the record must stay alive until then. A toolpath that makes its
//   own record for a sink it does not end (mcToolpath::Simulate into a
//   given sink) hands it over with KeepOutputData, so it lives as long as
//   the sink needs it.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class mcToolpath;
class mcToolpathOutputData;
struct mcToolpathMove;

class DZ_EXPORT mcToolpathOutput : public CObject {
    DECLARE_DYNAMIC(mcToolpathOutput)
public:
    // Capabilities asked through Supports.
    enum Capability : int {
        kToolChanges = 0,
        kArcs = 1,
        kPrintDirect = 3,
        kRotary = 4,
        kWrapX = 5,
        kWrapY = 6,
        kRotaryIndex = 7,
        kDirectOutputTarget = 8,
    };

    mcToolpathOutput();
    ~mcToolpathOutput() override;

    // False for every code in the base.
    virtual bool Supports(int capability) const { return false; }
    virtual bool Begin(mcToolpathOutputData* data, mcToolpath* firstToolpath) = 0;
    virtual bool NextToolpath(mcToolpathOutputData* data) = 0;
    // False stops the output.
    virtual bool OutputMove(const mcToolpathMove& move, bool firstRapid) = 0;
    virtual bool End() = 0;
    // The text of a direct output target; none in the base.
    virtual QString GetDirectOutput() const { return QString(); }

    // A feed value given in the current tool data's RateUnits, in the
    // output's units per minute (millimetres, or inches when the output is
    // not metric); a value of unknown units passes unchanged, and so does
    // every value while no output data is set.
    double ConvertFeedRate(double value) const;

    mcToolpathOutputData* GetOutputData() const { return outputData_; }
    bool IsMetricOutput() const { return metricOutput_; }
    void SetMetricOutput(bool metric) { metricOutput_ = metric; }

    // Keeps a record alive for as long as the sink may point to it: until
    // another record is kept or the sink is destroyed.
    void KeepOutputData(std::unique_ptr<mcToolpathOutputData> data);

protected:
    // For Begin and NextToolpath of the kinds.
    void SetOutputData(mcToolpathOutputData* data) { outputData_ = data; }

private:
    mcToolpathOutputData* outputData_ = nullptr;
    bool metricOutput_ = true;
    std::unique_ptr<mcToolpathOutputData> keptData_;
};
