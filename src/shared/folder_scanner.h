#pragma once
// FolderScanner walks a folder tree and reports, through its events, the
// files that match a list of name patterns and every sub-folder it meets.

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace vellox {

class FolderScanner;

using FolderScanEvent = std::function<void(FolderScanner& scanner, const std::string& path)>;
using FolderScanNotify = std::function<void(FolderScanner& scanner)>;
using FolderScanError =
    std::function<void(FolderScanner& scanner, const std::string& path, int error)>;

class FolderScanner {
 public:
  // Folder where the walk starts; a final "/" is allowed.
  std::string Folder = "/";
  // Name patterns separated by ";": "*" any run of characters, "?" one
  // character, letters compared without regard to case, "*.*" every name.
  std::string Filter = "*.*";
  bool Recursive = true;
  // Deepest level walked, the start folder being level 0; negative: no limit.
  int MaxDepth = 10000;
  // When false, a symbolic link below the start folder is neither reported
  // nor walked, whatever it points to: a walk that exports what it finds
  // must not leave the tree it was given. The start folder itself may be one.
  bool FollowLinks = true;

  FolderScanEvent OnFile;   // a matching file, full path
  FolderScanEvent OnFolder;   // a sub-folder, full path, before its content
  FolderScanNotify OnStart;
  FolderScanNotify OnFinish;
  FolderScanNotify OnCreate;  // kept for the form files that set it; never raised
  // A folder that cannot be listed, or an entry of one whose kind cannot be
  // told, with the errno value that stopped it (EACCES...). Without a
  // handler such folders and entries give nothing, silently.
  FolderScanError OnError;

  // Called after each file entry and each sub-folder, so that a windowed
  // program can handle its pending events during a long walk.
  std::function<void()> ProcessMessages;

  // One complete walk with the current properties; all events are raised from
  // inside it. Folders that are missing or unreadable give no entries (but
  // OnError). A call
  // from an event handler while a walk runs does nothing.
  void Execute();

 private:
  void Walk(std::string folder, int level);
  void Pump() const;

  bool running_ = false;
  // Folders already walked in this run: a link back up the tree is reported
  // but not walked a second time, so a loop of links cannot run forever.
  std::set<std::pair<dev_t, ino_t>> walked_;
};

}  // namespace vellox
