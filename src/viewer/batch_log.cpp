/*
 * Builds a batch run's log account in memory, one time-stamped line per event, then appends the
 * whole account to the log file in one locked write. Add stamps each event with local time and
 * gives a multi-line event CR LF line ends. Text closes the account with an empty line. AppendTo
 * turns a failed write into returned text.
 */
#include "viewer/batch_log.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "shared/text_util.h"
#include "viewer/locked_append.h"

namespace vellox {

std::string LogTimeStamp(std::chrono::system_clock::time_point when) {
  const time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills this call's own struct rather than a shared static one.
  localtime_r(&seconds, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mday,
                local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                local.tm_sec);
  return text;
}

void BatchLog::Add(std::string_view event) { Add(event, std::chrono::system_clock::now()); }

void BatchLog::Add(std::string_view event, std::chrono::system_clock::time_point when) {
  lines_ += LogTimeStamp(when);
  lines_ += '\t';
  lines_ += CrLfLineEnds(event);
  lines_ += "\r\n";
}

std::string BatchLog::Text() const { return lines_ + "\r\n"; }

std::string BatchLog::AppendTo(const std::string& path) const {
  if (path.empty()) return {};
  try {
    AppendLinesLocked(path, Text());
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace vellox
