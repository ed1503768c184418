#include "framework/file_messages.h"

std::string NamingFile(std::string_view format, std::string_view path) {
  std::string text(format);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}
