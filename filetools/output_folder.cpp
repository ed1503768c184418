/*
 * Works on path strings alone, without touching the disk; a file name can be appended directly to
 * a returned folder.
 */
#include "filetools/output_folder.h"

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameWithoutExtension(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and keeps the whole path.
  std::string name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string OutputFolder(bool change_path, const std::string& folder_text,
                         const std::string& reference_file) {
  if (!change_path) return FolderOf(reference_file);
  // The empty test comes first because back() needs a character.
  if (!folder_text.empty() && folder_text.back() == '/') return folder_text;
  return folder_text + "/";
}
