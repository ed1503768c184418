#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/platform.h"
#include "framework/profile_store.h"

// Where each purpose's file dialogs were last left: section "Folders" of the profile store, one key per
// FolderPurpose, so that a dialog opens where the person last chose from for the same purpose, also
// after a restart. Folders are GBK paths. Only desktop backends use it; a scripted run names whole paths.
// User-interface thread only.
class FolderMemory {
 public:
  explicit FolderMemory(ProfileStore& store) : store_(store) {}

  // The folder last remembered for `purpose`, while it still is a folder; nothing when none was
  // remembered, it has gone since, or the stored value is no absolute path (the dialog then opens in the
  // home folder).
  std::optional<std::string> Recall(FolderPurpose purpose) const;
  // Remembers `folder` for `purpose`. False when the profile store could not be written, or the name
  // holds a line break (it cannot stand on one line of the settings file); the choice the person made
  // stands all the same.
  bool Remember(FolderPurpose purpose, std::string_view folder);

 private:
  ProfileStore& store_;
};

inline constexpr const char* kFoldersSection = "Folders";
// The key of `purpose` in section "Folders".
const char* FolderKey(FolderPurpose purpose);
