#pragma once

#include <ostream>
#include <string>

#include "online/online_services.h"

// Runs the workbench headless on the scripted backend: the script's lines are performed against the
// window on top, the transcript goes to `transcript`. The online services follow `online`; start-up
// network steps, when asked for, have all been answered before the first line. Returns 0 when the
// script ran to its end, 2 after writing "error: line N: WHY" to `errors` when a line could not be
// performed.
int RunScript(const std::string& script_path, const OnlineOptions& online, std::ostream& transcript,
              std::ostream& errors);
