#include "viewer/start_trace.h"

#include <errno.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vellox {
namespace {

constexpr const char* kVariable = "VELLOX_TRACE_START";

struct TraceOrigin {
  bool On = false;
  std::int64_t Nanoseconds = 0;
};

// The variable holds "1" in the first program; the first step puts the time
// of that step in its place, for the program it hands over to.
TraceOrigin ReadOrigin() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr || *value == '\0' || std::string_view(value) == "0") return {};
  char* end = nullptr;
  const long long given = std::strtoll(value, &end, 10);
  if (*end == '\0' && given > 1) return {true, given};
  const std::int64_t now = MonotonicNanoseconds();
  setenv(kVariable, std::to_string(now).c_str(), 1);
  return {true, now};
}

const TraceOrigin& Origin() {
  static const TraceOrigin origin = ReadOrigin();
  return origin;
}

}  // namespace

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool StartTraced() { return Origin().On; }

void TraceStart(std::string_view step, std::int64_t now) {
  if (!StartTraced()) return;
  std::fprintf(stderr, "vellox-trace: %10.1f ms  %s: %.*s (monotonic %lld ns)\n",
               static_cast<double>(now - Origin().Nanoseconds) / 1e6, program_invocation_short_name,
               static_cast<int>(step.size()), step.data(), static_cast<long long>(now));
}

}  // namespace vellox
