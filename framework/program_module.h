#pragma once

#include <string>
#include <string_view>

// The program's own modules: shared objects installed with it that bring in large libraries (the Qt
// toolkit and all it pulls, libcurl) only for the runs that use them. A script run opens no window and so
// never loads the toolkit; a run that makes no request never loads libcurl. Each of those libraries
// costs every process that merely links it the mapping and relocating of dozens of shared objects.
//
// Modules are loaded from ProgramModuleFolder() (framework/files.h): relative to the executable, so that
// they are found in a build folder and once installed alike.

// The address of `entry`, an extern "C" function of the module `file_name` in ProgramModuleFolder(),
// loading the module first. Every symbol of the module is bound on loading, so that a module that does
// not fit this program fails here, not in the middle of a run. A module stays loaded until the process
// ends; loading it again only finds it. Null when the module is missing, cannot be loaded or lacks the
// entry; `error` then says why in one line, in the dynamic loader's words, which name the file. Any
// thread.
void* LoadProgramModuleEntry(std::string_view file_name, const char* entry, std::string& error);
