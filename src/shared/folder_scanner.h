#pragma once
// TScruteDossier walks a folder tree and reports, through its events, the
// files that match a list of name patterns and every sub-folder it meets.

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace vellox {

class TScruteDossier;

using TScruteEvent = std::function<void(TScruteDossier& Sender, const std::string& Nom)>;
using TScruteNotifyEvent = std::function<void(TScruteDossier& Sender)>;

class TScruteDossier {
 public:
  // Folder where the walk starts; a final "/" is allowed.
  std::string Dossier = "/";
  // Name patterns separated by ";": "*" any run of characters, "?" one
  // character, letters compared without regard to case, "*.*" every name.
  std::string Filtre = "*.*";
  bool SousDossier = true;
  // Deepest level walked, the start folder being level 0; negative: no limit.
  int MaxPenetration = 10000;

  TScruteEvent OnFichier;   // a matching file, full path
  TScruteEvent OnDossier;   // a sub-folder, full path, before its content
  TScruteNotifyEvent OnExecute;
  TScruteNotifyEvent OnFinExecute;
  TScruteNotifyEvent OnCreate;  // kept for the form files that set it; never raised

  // Called after each file entry and each sub-folder, so that a windowed
  // program can handle its pending events during a long walk.
  std::function<void()> ProcessMessages;

  // One complete walk with the current properties; all events are raised from
  // inside it. Folders that are missing or unreadable give no entries. A call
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
