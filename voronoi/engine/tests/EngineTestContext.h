#pragma once
// Engine routines work on the context current on the calling thread. A test
// that drives the engine's routines directly, without a VoronoiDiagram,
// takes a fresh context with ResetEngineContext(): it becomes the current
// one of this thread for the rest of the test (until the next call), and
// the context of the previous call is released.

namespace vd::engine {

void ResetEngineContext();

} // namespace vd::engine
