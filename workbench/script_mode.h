#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "online/online_services.h"

// Runs the workbench headless on the scripted backend: the script's lines are performed against the
// window on top, the transcript goes to `transcript`. The online services follow `online`; start-up
// network steps, when asked for, have all been answered before the first line. Returns 0 when the
// script ran to its end, 2 after writing "error: line N: WHY" to `errors` when a line could not be
// performed.
// The script file is read whole before anything runs: one that cannot be read (missing, a folder, a
// FIFO, a device, larger than a script can be, cut short while read) ends the run at once with
// "error: cannot read the script PATH: WHY" and 2.
int RunScript(const std::string& script_path, const OnlineOptions& online, std::ostream& transcript,
              std::ostream& errors);

class ScriptedPlatform;
// The same for a script given as text (`name`, GBK, names it in messages). `add_commands`, when given,
// adds commands of its own to the platform before the first line (tests look into the window with them).
int RunScriptText(std::string_view script, const std::string& name, const OnlineOptions& online,
                  std::ostream& transcript, std::ostream& errors,
                  const std::function<void(ScriptedPlatform&)>& add_commands = {});
