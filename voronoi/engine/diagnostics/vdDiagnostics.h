#pragma once
// The engine's diagnostic text (warnings, restart notices, the statistics
// report) goes to one sink. The sink is silent by default: a windowed
// program has nowhere to show it. Tests install a sink to read it.

#include <functional>
#include <string>

namespace vd::engine {

enum class vdStream { Output, Error };

using vdDiagnosticSink = std::function<void(vdStream stream, const std::string& text)>;

// Installs the sink; an empty function makes the engine silent again.
void SetVoronoiDiagnosticSink(vdDiagnosticSink sink);
// Whether a sink is installed: text (and what is measured only for it) can
// be skipped otherwise.
bool VoronoiDiagnosticsHeard();

// printf-style text to the sink's output or error stream; does nothing (and
// formats nothing) while no sink is installed.
void vdPrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vdPrintErr(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace vd::engine
