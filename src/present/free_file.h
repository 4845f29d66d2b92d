#pragma once
// Creating the file an attachment lands in without ever touching a file
// that is already there.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vellox {

// Creates a new empty file in `folder` (ending with "/") named `name`, or
// when that is taken "stem (1).ext", "stem (2).ext", ... (each cut to fit
// the longest file name), and returns its path. The file is created
// exclusively, so neither an existing file nor a planted link is opened.
// Throws MailError("Error saving attachment.") when no file can be made.
std::string CreateFreeFile(const std::string& folder, std::string_view name);

// CreateFreeFile for many files: remembers, for each folder and name, the
// number to try next, so that thousands of parts sharing one name take one
// look each instead of trying every number already taken again.
class FreeFiles {
 public:
  std::string Create(const std::string& folder, std::string_view name);
  // Offers the same names in turn to `place`, which puts a file there when
  // nothing is there yet and otherwise returns false with errno EEXIST;
  // returns the path it took. Throws MailError("Error saving attachment.")
  // when `place` fails otherwise.
  std::string Place(const std::string& folder, std::string_view name,
                    const std::function<bool(const std::string& path)>& place);
  // The path Create would give, without making the file: the name stays
  // taken for the other calls of this object all the same.
  std::string Reserve(const std::string& folder, std::string_view name);

 private:
  std::unordered_map<std::string, unsigned> next_;  // folder, NUL, name
  std::unordered_set<std::string> taken_;           // every path handed out
};

}  // namespace vellox
