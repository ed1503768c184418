#include "workbench/script_mode.h"

#include <new>
#include <sstream>

#include "framework/code_page.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "framework/scripted/scripted_platform.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "workbench/workbench_app.h"
#include "workbench/workbench_dialog.h"

namespace mw = main_window;

namespace {

WorkbenchDialog& MainWindowFor(const ScriptLine& line) {
  WorkbenchDialog* window = WorkbenchApp::MainWindow();
  if (!window || !window->has_window()) throw ScriptError(line.number, "the main window is not open");
  return *window;
}

// show: the state of the main window's lists, progress bar and export choice.
void Show(ScriptedPlatform& platform, const ScriptLine& line) {
  WorkbenchDialog& window = MainWindowFor(line);
  platform.Emit({"source", std::to_string(window.source().Size()), window.GetItemText(mw::kSourceCounter)});
  platform.Emit({"target", std::to_string(window.target().Size()), window.GetItemText(mw::kTargetCounter)});
  platform.Emit({"progress", std::to_string(window.progress().Pos())});
  platform.Emit({"export", window.IsItemChecked(mw::kExportTargetRadio) ? "1" : "0"});
  platform.Emit({"target-list", window.IsItemVisible(mw::kTargetList) ? "shown" : "hidden"});
}

// dump source|target|clipboard PATH: the entries (each followed by CR LF) or the clipboard text, written
// as they are read from the list, so a list of millions costs no copy of itself.
void Dump(ScriptedPlatform& platform, const ScriptLine& line) {
  const std::string& what = line.Arg(0);
  std::optional<std::string> path = GbkPath(line.Arg(1));
  if (!path) throw ScriptError(line.number, "the name " + line.Arg(1) + " has characters GBK cannot hold");
  const NumberList* list = nullptr;
  if (what == "source" || what == "target") {
    WorkbenchDialog& window = MainWindowFor(line);
    list = what == "source" ? &window.source() : &window.target();
  } else if (what != "clipboard") {
    throw ScriptError(line.number, "dump takes source, target or clipboard");
  }
  // The named file is replaced in one step, once the dump is whole.
  FileWriter out;
  if (!out.CreateReplacing(*path).ok()) throw ScriptError(line.number, "cannot write " + line.Arg(1));
  if (list) {
    for (int i = 0; i < list->Size(); ++i) list->WriteEntryLine(i, out);
  } else {
    out.Write(platform.ClipboardText().value_or(""));
  }
  if (!out.Close().ok()) throw ScriptError(line.number, "cannot write " + line.Arg(1));
}

}  // namespace

int RunScript(const std::string& script_path, const OnlineOptions& online, std::ostream& transcript,
              std::ostream& errors) {
  // A script is text a person wrote: a file larger than this is no script (a FIFO, a folder or
  // /dev/zero is refused by the reader itself).
  constexpr int64_t kMaxScriptBytes = int64_t{64} << 20;
  std::string script;
  if (Status read = ReadWholeFile(FilePath::Native(script_path), script, kMaxScriptBytes); !read.ok()) {
    const std::string& why = read.detail().empty() ? StatusMessage(read) : read.detail();
    errors << "error: cannot read the script " << script_path << ": " << GbkToUtf8(why) << "\n";
    return 2;
  }

  return RunScriptText(script, FilePath::Native(script_path).gbk(), online, transcript, errors);
}

int RunScriptText(std::string_view script, const std::string& name, const OnlineOptions& online,
                  std::ostream& transcript, std::ostream& errors,
                  const std::function<void(ScriptedPlatform&)>& add_commands) {
  ScriptedPlatform platform(transcript);
  InstallPlatform(&platform);
  InstallResources(&TallyvaneResources());
  platform.AddCommand("show", 0, 0, [&platform](const ScriptLine& line) { Show(platform, line); });
  platform.AddCommand("dump", 2, 2, [&platform](const ScriptLine& line) { Dump(platform, line); });
  if (add_commands) add_commands(platform);
  platform.AddLines(script);
  int exit_code = 0;
  try {
    WorkbenchApp(online).Run();
    // Lines left after the main window closed have no window to act on.
    platform.RunPendingLines();
  } catch (const ScriptError& e) {
    errors << "error: line " << e.line() << ": " << e.what() << "\n";
    exit_code = 2;
  } catch (const std::bad_alloc&) {
    // Out of memory outside any line (the window's start): the run ends, it does not abort.
    const Status status(Status::Code::kOutOfMemory, "", name);
    errors << "error: " << GbkToUtf8(StatusMessage(status)) << "\n";
    exit_code = 2;
  }
  InstallPlatform(nullptr);
  return exit_code;
}
