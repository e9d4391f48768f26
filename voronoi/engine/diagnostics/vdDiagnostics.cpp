/*
 * Turns printf-style calls into strings and hands them to one sink shared by the whole process.
 * The print functions return early while the sink is empty, so Emit can call it without a check.
 */
#include "voronoi/engine/diagnostics/vdDiagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace vd::engine {

namespace {

vdDiagnosticSink& Sink()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static vdDiagnosticSink sink;
    return sink;
}

void Emit(vdStream stream, const char* format, va_list arguments)
{
    va_list measuring;
    // Measuring uses up an argument list, so it runs on a copy and leaves the original for the
    // real formatting.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0)
        return;
    // One extra char holds the terminating zero, which the string leaves out: "abc" needs 4 here
    // and passes on 3.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    Sink()(stream, std::string(text.data(), static_cast<std::size_t>(length)));
}

} // namespace

void SetVoronoiDiagnosticSink(vdDiagnosticSink sink)
{
    Sink() = std::move(sink);
}

bool VoronoiDiagnosticsHeard()
{
    return static_cast<bool>(Sink());
}

void vdPrintOut(const char* format, ...)
{
    if (!Sink())
        return;
    va_list arguments;
    va_start(arguments, format);
    Emit(vdStream::Output, format, arguments);
    va_end(arguments);
}

void vdPrintErr(const char* format, ...)
{
    if (!Sink())
        return;
    va_list arguments;
    va_start(arguments, format);
    Emit(vdStream::Error, format, arguments);
    va_end(arguments);
}

} // namespace vd::engine
