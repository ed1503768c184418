#pragma once

#include <string>

// Where the file tools write. Paths are GBK; "/" separates folders.

// The folder of `path` with its final "/" ("" for a bare file name).
std::string FolderOf(const std::string& path);
// The file name of `path` without its folder and without its extension (the text from the last ".").
std::string NameWithoutExtension(const std::string& path);

// The output folder rule: with the change-path flag on, the folder text with "/" appended unless it ends
// with one; off, the folder of the tool's reference file.
std::string OutputFolder(bool change_path, const std::string& folder_text, const std::string& reference_file);

