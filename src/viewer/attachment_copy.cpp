/*
 * Copies one attachment into a folder. The source is opened without following a link and must be a
 * regular file. A free target name is then claimed with an exclusive create, retried when another
 * run takes it first. The bytes are copied, and the target is removed if the copy or the close
 * fails.
 */
#include "viewer/attachment_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/free_file_name.h"
#include "shared/unique_fd.h"

namespace vellox {

AttachmentCopy CopyAttachment(const std::string& source, const std::string& folder) {
  AttachmentCopy result;
  const std::string name = BaseName(source);
  result.Target = folder + name;
  if (name.empty() || name == "." || name == "..") return result;

  UniqueFd in(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!in.Valid() || fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;

  // Another run may take the free name between the look and the create: look again.
  UniqueFd out;
  // At most 100 names are tried. Only EEXIST leads to another try; any other open error ends the
  // copy at once.
  for (int attempt = 0; attempt < 100 && !out.Valid(); ++attempt) {
    result.Target = FreeFileName(folder + name);
    out.Reset(open(result.Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0666));
    if (!out.Valid() && errno != EEXIST) return result;
  }
  // After 100 taken names, Copied stays false and Target holds the last name tried.
  if (!out.Valid()) return result;
  if (!CopyFileContents(in.Get(), out.Get()) || close(out.Release()) != 0) {
    unlink(result.Target.c_str());
    return result;
  }
  result.Copied = true;
  return result;
}

}  // namespace vellox
