#pragma once
// The engine gives up by throwing VoronoiAbort; the driver's guard catches
// it. It never returns to the caller.

#include <exception>

namespace vd::engine {

class VoronoiAbortError : public std::exception {
public:
    explicit VoronoiAbortError(int code) : code_(code) {}
    int Code() const { return code_; }
    const char* what() const noexcept override { return "Voronoi computation abandoned"; }

private:
    int code_;
};

// The code of every engine abort.
inline constexpr int kVoronoiAbortCode = 1963;

// Ends the computation; the argument is accepted for the callers' records
// and not used.
[[noreturn]] void VoronoiAbort(int code);

// An index outside a record array: an engine fault, reported on the
// diagnostics sink and turned into an abort.
[[noreturn, gnu::cold]] void VoronoiIndexFault(int index, int capacity);

} // namespace vd::engine
