#pragma once

#include <string>
#include <string_view>

#include "framework/file_system.h"
#include "framework/status.h"

// The application's settings file: an INI file of GBK text with [section] headers and key=value lines.
// Section and key names are compared without regard to the case of ASCII letters. Every read consults the
// file, every write rewrites it in full through a temporary file, so a crash never leaves half a file and
// lines the program does not know are kept. Only a regular file (or a link to one) is read or written: a
// settings path naming a FIFO, a socket or a device reads as empty and refuses writes, without waiting
// or reading without end. A file that exists but cannot be read (no permission, a read error) gives the
// defaults and is never rewritten: a write would keep only its own key. User-interface thread only.
class ProfileStore {
 public:
  explicit ProfileStore(FilePath path) : path_(std::move(path)) {}

  // The value as an integer (an optional sign and leading digits; 0 when the value does not start with
  // a number), or `default_value` when the key is missing.
  int GetProfileInt(std::string_view section, std::string_view key, int default_value) const;
  // The value with blanks around it removed and one pair of enclosing double quotes taken off, or
  // `default_value` when the key is missing.
  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value) const;
  // Store a value, creating the section and key as needed. A failure leaves the file as it was: it
  // could not be read (its status) or written (kWriteFailed, kCreateFailed).
  Status WriteProfileInt(std::string_view section, std::string_view key, int value);
  // A value with blanks at either end or enclosing quotes is written quoted, so it reads back unchanged.
  // A value holding a line break (CR or LF) or a zero byte cannot stand on one line: it is refused
  // (kWriteFailed, the file unchanged) rather than written so that it would end its line and add others.
  Status WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

  const FilePath& path() const { return path_; }

 private:
  FilePath path_;
};

// "设置无法保存到配置文件!" with the reason beneath it, in a message box over `owner`, when `saved` failed.
// True when there was a failure to show.
class Dialog;
bool ReportSettingsNotSaved(Dialog& owner, const Status& saved);

// The program's profile store. Its file is $XDG_CONFIG_HOME/Tallyvane.ini (~/.config/Tallyvane.ini)
// ($XDG_CONFIG_HOME by the rule of framework/user_folders.h) unless SetProfilePath chose another file, by
// its file-system (UTF-8) name.
ProfileStore& Profile();
void SetProfilePath(std::string native_path);
