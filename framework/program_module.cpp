#include "framework/program_module.h"

#include <dlfcn.h>

#include "framework/files.h"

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
