#pragma once

// A console reporter that, after the usual output, prints a table of our
// times against the matching times of a comparison library and the ratio
// (ours / theirs). With --benchmark_repetitions only the medians are paired
// (or the aggregate PairAggregate names): the other aggregates (mean,
// deviation, variation) are no times to divide.
// A key may carry the largest ratio it is meant to reach (the table then
// says whether it does), and a comparison that cannot run here may be given
// as a figure measured elsewhere.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Which side a run is on and the key that pairs it with the other side.
    struct Side {
        bool ours = false;
        std::string key;
    };
    // Takes the run's name without any aggregate suffix; runs that belong to
    // no pair give nothing.
    using Classify = std::function<std::optional<Side>(const std::string& name)>;

    RatioReporter(std::string keyHeading, std::string oursHeading, std::string theirsHeading, Classify classify)
        : keyHeading_(std::move(keyHeading)), oursHeading_(std::move(oursHeading)),
          theirsHeading_(std::move(theirsHeading)), classify_(std::move(classify))
    {
    }

    // The aggregate of repeated runs that is paired instead of the median.
    void PairAggregate(std::string name) { aggregate_ = std::move(name); }
    // The largest ratio the key is meant to reach.
    void SetLimit(const std::string& key, double maxRatio) { limits_[key] = maxRatio; }
    // Their time for the key, measured outside this program (milliseconds).
    void SetFixedTheirs(const std::string& key, double milliseconds) { fixedTheirs_[key] = milliseconds; }
    // Our paired time of the key so far (milliseconds); 0 when none ran.
    double OursTime(const std::string& key) const
    {
        const auto found = ours_.find(key);
        return found == ours_.end() ? 0.0 : found->second;
    }

    // Their paired time of the key so far (milliseconds); 0 when none ran.
    double TheirsTime(const std::string& key) const
    {
        const auto found = theirs_.find(key);
        return found == theirs_.end() ? 0.0 : found->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != aggregate_)
                continue;
            const std::optional<Side> side = classify_(run.run_name.str());
            if (!side)
                continue;
            if (!ours_.contains(side->key) && !theirs_.contains(side->key) && !failed_.contains(side->key))
                keys_.push_back(side->key);
            // A run that stopped with an error has no time to divide.
            if (run.error_occurred) {
                failed_.emplace(side->key, run.error_message);
                continue;
            }
            (side->ours ? ours_ : theirs_)[side->key] = run.GetAdjustedRealTime();
            if (side->ours && fixedTheirs_.contains(side->key))
                theirs_[side->key] = fixedTheirs_[side->key];
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        int keyWidth = static_cast<int>(keyHeading_.size());
        for (const std::string& key : keys_)
            keyWidth = std::max(keyWidth, static_cast<int>(key.size()));
        const int oursWidth = std::max(12, static_cast<int>(oursHeading_.size()));
        const int theirsWidth = std::max(12, static_cast<int>(theirsHeading_.size()));
        std::printf("\n%-*s %*s %*s %8s %8s\n", keyWidth, keyHeading_.c_str(), oursWidth, oursHeading_.c_str(),
                    theirsWidth, theirsHeading_.c_str(), "ratio", "limit");
        for (const std::string& key : keys_) {
            if (const auto failed = failed_.find(key); failed != failed_.end()) {
                std::printf("%-*s did not run: %s\n", keyWidth, key.c_str(), failed->second.c_str());
                continue;
            }
            const auto ours = ours_.find(key);
            const auto theirs = theirs_.find(key);
            if (ours == ours_.end() || theirs == theirs_.end())
                continue;
            const double ratio = ours->second / theirs->second;
            std::printf("%-*s %*.2f %*.2f %8.2f", keyWidth, key.c_str(), oursWidth, ours->second, theirsWidth,
                        theirs->second, ratio);
            if (const auto limit = limits_.find(key); limit != limits_.end())
                std::printf(" %8.2f %s", limit->second, ratio <= limit->second ? "MET" : "MISSED");
            std::printf("\n");
        }
    }

private:
    std::string keyHeading_;
    std::string oursHeading_;
    std::string theirsHeading_;
    Classify classify_;
    std::string aggregate_ = "median";
    std::vector<std::string> keys_; // in the order the runs came
    std::map<std::string, double> ours_;
    std::map<std::string, double> theirs_;
    std::map<std::string, double> limits_;
    std::map<std::string, double> fixedTheirs_;
    std::map<std::string, std::string> failed_; // the first error of each key
};

// A console reporter that keeps each run's time by name (the median's when
// repeated), names in the order the runs came, for tables of its own.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            if (!times_.contains(name))
                names_.push_back(name);
            times_[name] = run.GetAdjustedRealTime();
        }
    }

protected:
    const std::vector<std::string>& Names() const { return names_; }
    // Nothing when no run of the name came.
    std::optional<double> Time(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? std::nullopt : std::optional<double>(found->second);
    }

private:
    std::vector<std::string> names_;
    std::map<std::string, double> times_;
};

// Runs the benchmarks picked on the command line through the reporter.
inline int RunWithRatios(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The command line with `repetitions` repetitions of every benchmark, run
// interleaved (each of ours beside its anchor's at the same moment of a
// loaded machine), unless the caller asked for repetitions himself; the
// table then pairs the medians.
inline std::vector<char*> WithAlternatedRepetitions(int argc, char** argv, int repetitions)
{
    static std::vector<std::string> added;
    std::vector<char*> out(argv, argv + argc);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with("--benchmark_repetitions"))
            return out;
    added = {"--benchmark_repetitions=" + std::to_string(repetitions), "--benchmark_enable_random_interleaving=true"};
    for (std::string& flag : added)
        out.push_back(flag.data());
    return out;
}

// A run's name without the arguments the benchmark library appends
// ("Ours/Pocket/text/0" gives "Ours/Pocket/text").
inline std::string WithoutArguments(std::string name)
{
    for (std::size_t slash = name.rfind('/'); slash != std::string::npos && slash + 1 < name.size() &&
                                              name.find_first_not_of("0123456789", slash + 1) == std::string::npos;
         slash = name.rfind('/'))
        name.resize(slash);
    return name;
}

// Splits a name that starts with one of two prefixes into the side and the
// rest of the name as the key.
inline std::optional<RatioReporter::Side> SplitByPrefix(const std::string& name, const std::string& ours,
                                                         const std::string& theirs)
{
    if (name.starts_with(ours))
        return RatioReporter::Side{true, name.substr(ours.size())};
    if (name.starts_with(theirs))
        return RatioReporter::Side{false, name.substr(theirs.size())};
    return std::nullopt;
}
