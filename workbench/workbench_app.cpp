#include "workbench/workbench_app.h"

#include "regions/region_loader.h"
#include "workbench/workbench_dialog.h"

namespace {
WorkbenchDialog* main_window = nullptr;
}

void WorkbenchApp::Run() {
  WorkbenchDialog dialog(online_);
  main_window = &dialog;
  // Also when the run ends by an exception (a script that stops with an error), which skips the window's
  // destroy handling: the region loader must not go on writing into the table after the run.
  struct Forget {
    ~Forget() {
      main_window = nullptr;
      StopRegionLoader();
    }
  } forget;
  dialog.DoModal();
}

WorkbenchDialog* WorkbenchApp::MainWindow() { return main_window; }
