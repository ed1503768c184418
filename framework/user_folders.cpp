/*
 * Resolves both folders through one helper that reads the environment anew on each call, so
 * nothing is cached.
 */
#include "framework/user_folders.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  // An empty value also falls through to HOME: its first character is the terminator.
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + under_home;
}

}  // namespace

std::string UserConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", ".config"); }
std::string UserDataHome() { return FromEnvironment("XDG_DATA_HOME", ".local/share"); }
