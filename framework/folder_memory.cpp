#include "framework/folder_memory.h"

#include "framework/files.h"

const char* FolderKey(FolderPurpose purpose) {
  switch (purpose) {
    case FolderPurpose::kImport:
      return "StrImportPath";
    case FolderPurpose::kExtraction:
      return "StrExtractPath";
    case FolderPurpose::kExport:
      return "StrExportPath";
    case FolderPurpose::kFileToolsInputs:
      return "StrFileToolsPath";
    case FolderPurpose::kOutputFolder:
      return "StrOutputPath";
    case FolderPurpose::kBlacklistFile:
      return "StrBlacklistPath";
  }
  return "StrOtherPath";
}

std::optional<std::string> FolderMemory::Recall(FolderPurpose purpose) const {
  std::string folder = store_.GetProfileString(kFoldersSection, FolderKey(purpose), "");
  // A relative path would depend on where the program happened to be started.
  if (folder.empty() || folder.front() != '/' || !IsFolder(folder)) return std::nullopt;
  return folder;
}

bool FolderMemory::Remember(FolderPurpose purpose, std::string_view folder) {
  // A folder name may hold line breaks; written into the settings file they would start lines of their
  // own, sections and keys included.
  if (folder.find_first_of("\r\n") != std::string_view::npos) return false;
  return store_.WriteProfileString(kFoldersSection, FolderKey(purpose), folder).ok();
}
