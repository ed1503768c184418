#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "framework/scripted/scripted_platform.h"
#include "framework/testing/temp_dir.h"
#include "online/deployment.h"
#include "online/testing/test_http_server.h"

// The scripted backend, except that ShellOpen can be made to ask the desktop's real opener (xdg-open,
// looked up in PATH) after writing its transcript line.
class FixturePlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  bool real_opener = false;
  bool ShellOpen(std::string_view address) override {
    bool taken = ScriptedPlatform::ShellOpen(address);
    return real_opener ? OpenWithDesktop(address) : taken;
  }
};

// The online services in a window of their own on the scripted backend, against a server on 127.0.0.1.
// The resources are the program's own plus a host window (kHostWindow) with a text static, a picture
// static, the main window's notice banner, and room for the notice view. The program folder holds a
// welcome page of its own (kWelcomeText).
class OnlineFixture : public testing::Test {
 protected:
  static constexpr int kHostWindow = 990;
  static constexpr int kText = 11;     // a text static, "模板文字"
  static constexpr int kPicture = 12;  // an icon static
  static constexpr int kView = 50;     // where a test creates the notice view
  static constexpr const char* kWelcomeText = "<p>欢迎</p>";

  OnlineFixture();
  ~OnlineFixture() override;

  // Opens the host window and runs `body` inside it; `script` answers what the body asks (message
  // boxes) and, once the body has returned, acts on the window. The window closes when the script ends.
  void InWindow(const std::function<void(Dialog&)>& body, std::string_view script = "");
  // Performs script lines against the window on top, now (inside a body: after what it did so far).
  void Perform(std::string_view lines) {
    platform_.AddLines(lines);
    platform_.RunPendingLines();
  }
  // The state of a control of the window on top.
  ControlState& Control(int id) { return platform_.TopWindow()->Find(id); }
  // The transcript so far, UTF-8.
  std::string Transcript() const { return out_.str(); }

  TestHttpServer server_;
  TempDir program_folder_;
  // Every address points at the server.
  Deployment deployment_;
  std::ostringstream out_;
  FixturePlatform platform_;
};
