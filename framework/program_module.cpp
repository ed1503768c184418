#include "framework/program_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

std::string& ModuleFolderOverride() {
  static std::string folder;
  return folder;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string ProgramModuleFolder() {
  if (!ModuleFolderOverride().empty()) return ModuleFolderOverride();
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : exe.parent_path();
  // TALLYVANE_MODULES_FROM_PROGRAM is where the build's install layout puts the modules, relative to
  // the folder it puts the program in.
  const std::filesystem::path installed = (folder / TALLYVANE_MODULES_FROM_PROGRAM).lexically_normal();
  return WithSlash(std::filesystem::is_directory(installed, error) ? installed.string() : folder.string());
}

void SetProgramModuleFolder(std::string_view native_folder) {
  ModuleFolderOverride() = WithSlash(std::string(native_folder));
}

void* LoadProgramModuleEntry(std::string_view file_name, const char* entry, std::string& error) {
  const std::string path = ProgramModuleFolder() + std::string(file_name);
  // Local: what the module brings stays its own and cannot stand in for anything of the program's.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    error = dlerror();
    return nullptr;
  }
  void* address = dlsym(module, entry);
  if (!address) error = dlerror();
  return address;
}
