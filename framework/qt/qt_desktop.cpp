#include "framework/qt/qt_desktop.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QStyleFactory>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/platform.h"
#include "framework/qt/qt_platform.h"

namespace {

// Connects a stream socket, giving up after a few seconds so that an unreachable display host cannot
// hang the start.
bool ConnectWithin(int family, const sockaddr* address, socklen_t length) {
  int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, address, length) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    ok = poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  close(fd);
  return ok;
}

bool ConnectUnix(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() + 1 >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
  socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
  return ConnectWithin(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
}

// Whether the X server of a DISPLAY value ("[host]:number[.screen]") accepts connections.
bool XServerReachable(const std::string& display) {
  size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = display.substr(0, colon);
  int number = std::atoi(display.c_str() + colon + 1);
  if (host.empty() || host == "unix") {
    std::string socket_path = "/tmp/.X11-unix/X" + std::to_string(number);
    return ConnectUnix(socket_path, true) || ConnectUnix(socket_path, false);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a && !ok; a = a->ai_next)
    ok = ConnectWithin(a->ai_family, a->ai_addr, a->ai_addrlen);
  freeaddrinfo(found);
  return ok;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string MissingDisplayReason() {
  std::string platform = Environment("QT_QPA_PLATFORM");
  std::string plugin = platform.substr(0, platform.find(':'));
  if (!plugin.empty() && plugin != "xcb") return {};
  std::string display = Environment("DISPLAY");
  if (display.empty())
    return "no display to open windows on (DISPLAY is not set); start it on a desktop or under xvfb-run";
  if (!XServerReachable(display))
    return "no display to open windows on (cannot connect to DISPLAY " + display + ")";
  return {};
}

int RunOnDesktop(int argc, char** argv, const std::function<void()>& run_application) {
  // Qt ends the process when it cannot open its display, so the display is checked before Qt starts.
  std::string missing = MissingDisplayReason();
  if (!missing.empty()) {
    std::fprintf(stderr, "Tallyvane: %s\n", missing.c_str());
    return 1;
  }
  QApplication application(argc, argv);
  // One look on every desktop, so that the dialogs' pixel layout is the one that was checked.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QtPlatform platform;
  InstallPlatform(&platform);
  struct Uninstall {
    ~Uninstall() { InstallPlatform(nullptr); }
  } uninstall;
  run_application();
  return 0;
}
