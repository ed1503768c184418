#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/testing/temp_dir.h"

// Names that no reader may wait on or read without end, made fresh for one test: a FIFO nobody writes
// to, a bound socket, a folder, and the devices /dev/zero (endless) and /dev/null.
class HostileFiles {
 public:
  HostileFiles() {
    mkfifo(fifo().c_str(), 0600);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path().copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~HostileFiles() { ::close(socket_); }
  HostileFiles(const HostileFiles&) = delete;
  HostileFiles& operator=(const HostileFiles&) = delete;

  std::string fifo() const { return dir_ / "fifo"; }
  std::string socket_path() const { return dir_ / "sock"; }
  std::vector<std::string> All() const {
    return {fifo(), socket_path(), dir_.path(), "/dev/zero", "/dev/null"};
  }

  // A regular file that opens but whose every read fails (EIO): a read error after a good open.
  static constexpr const char* kUnreadable = "/proc/self/mem";

 private:
  TempDir dir_;
  int socket_ = -1;
};
