#pragma once
// The dated account a batch run adds to its log file.

#include <chrono>
#include <string>
#include <string_view>

namespace vellox {

// "dd/mm/yyyy hh:nn:ss" in local time.
std::string LogTimeStamp(std::chrono::system_clock::time_point when);

class BatchLog {
 public:
  // Adds "<time stamp>\t<event>".
  void Add(std::string_view event);
  void Add(std::string_view event, std::chrono::system_clock::time_point when);

  // The event lines and the closing empty line, each ending with CR LF.
  std::string Text() const;

  // Appends Text() to the file under a lock (see AppendLinesLocked). Nothing
  // happens for an empty path. A log never stops the run: the error's text
  // is returned instead ("" when the log was written).
  std::string AppendTo(const std::string& path) const;

 private:
  std::string lines_;
};

}  // namespace vellox
