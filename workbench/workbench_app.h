#pragma once

#include "online/online_services.h"

class WorkbenchDialog;

// The application: its whole user interface is the main window, run modally; the application ends when
// the window closes. Settings live in the profile store; the online services follow `online`.
class WorkbenchApp {
 public:
  explicit WorkbenchApp(OnlineOptions online = {}) : online_(std::move(online)) {}
  // Builds the main window on the stack, makes it the main window and runs it; returns when it closed.
  void Run();
  // The main window while it exists, else null.
  static WorkbenchDialog* MainWindow();

 private:
  OnlineOptions online_;
};
