#pragma once
// The steps of an interactive start, told on standard error with their times
// when VELLOX_TRACE_START is set (to anything but "" or "0"), so that the
// wait for the first paint can be split where it goes; bench/window_start.sh
// reads them. Nothing is written, and nearly nothing done, otherwise.
//
//   vellox-trace:    412.3 ms  vellox-window: Qt ready (monotonic 83512345678 ns)
//
// The milliseconds count from the first step traced by `vellox`, which
// hands its time on to vellox-window through the same variable.

#include <cstdint>
#include <string_view>

namespace vellox {

bool StartTraced();

// The monotonic clock in nanoseconds (CLOCK_MONOTONIC, the clock the trace
// lines give).
std::int64_t MonotonicNanoseconds();

// Writes the line of `step`, named after the running program, at `at` (a
// step that happened elsewhere is told later with its own time).
void TraceStart(std::string_view step, std::int64_t at = MonotonicNanoseconds());

}  // namespace vellox
