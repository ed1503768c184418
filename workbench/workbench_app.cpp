#include "workbench/workbench_app.h"

#include "workbench/workbench_dialog.h"

namespace {
WorkbenchDialog* main_window = nullptr;
}

void WorkbenchApp::Run() {
  WorkbenchDialog dialog(online_);
  main_window = &dialog;
  struct Forget {
    ~Forget() { main_window = nullptr; }
  } forget;
  dialog.DoModal();
}

WorkbenchDialog* WorkbenchApp::MainWindow() { return main_window; }
