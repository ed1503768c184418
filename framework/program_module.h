#pragma once

#include <string>
#include <string_view>

// The program's own modules: shared objects installed with it that bring in large libraries (the Qt
// toolkit and all it pulls, libcurl) only for the runs that use them. A script run opens no window and so
// never loads the toolkit; a run that makes no request never loads libcurl. Each of those libraries
// costs every process that merely links it the mapping and relocating of dozens of shared objects.
//
// Modules are found relative to the executable: installed, in the modules folder the install layout gives
// (../lib/tallyvane/ from the program's folder), when that folder exists; otherwise beside the executable,
// as in a build folder. Test programs, which sit in a folder of their own, name the folder with
// SetProgramModuleFolder. Paths here are the file system's own names, not GBK: they only ever go to the
// dynamic loader and into messages on standard error.

// The folder modules are loaded from, ending in "/". Any thread.
std::string ProgramModuleFolder();
// Points ProgramModuleFolder at `native_folder`; an empty text restores the default. Call before the
// first module is loaded, on the thread that runs main.
void SetProgramModuleFolder(std::string_view native_folder);

// The address of `entry`, an extern "C" function of the module `file_name` in ProgramModuleFolder(),
// loading the module first. Every symbol of the module is bound on loading, so that a module that does
// not fit this program fails here, not in the middle of a run. A module stays loaded until the process
// ends; loading it again only finds it. Null when the module is missing, cannot be loaded or lacks the
// entry; `error` then says why in one line, in the dynamic loader's words, which name the file. Any
// thread.
void* LoadProgramModuleEntry(std::string_view file_name, const char* entry, std::string& error);
