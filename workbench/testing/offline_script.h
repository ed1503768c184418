#pragma once

#include <ostream>
#include <string>

#include "online/online_services.h"
#include "workbench/script_mode.h"

// Runs a script as `Tallyvane --script` does without --online: no start-up step reaches the network.
inline int RunScriptOffline(const std::string& script_path, std::ostream& transcript, std::ostream& errors) {
  return RunScript(script_path, OnlineOptions{.deployment = {}, .network = StartupNetwork::kOff}, transcript,
                   errors);
}
