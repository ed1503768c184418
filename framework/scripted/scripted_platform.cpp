/*
 * Runs dialogs from the lines of a script in place of a person and records what happens in a
 * transcript. AddLines fills one queue, and RunPendingLines, the loop in RunModal, message boxes
 * and file dialogs all take from it through NextLine. A line performed on a window calls a Handle*
 * method of its Dialog; if that opens another window or box, the new one takes the lines that
 * follow until it ends. stack_ holds the open windows, the innermost last. Script and transcript
 * are UTF-8 while the dialogs work in GBK, so text is converted on the way in and out.
 */
#include "framework/scripted/scripted_platform.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "framework/code_page.h"
#include "framework/file_messages.h"

namespace {

// Keeps a transcript record on one line by spelling CR and LF as a backslash and a letter. Other
// characters, tabs among them, pass unchanged.
std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ResultName(int result) {
  if (result == IDOK) return "ok";
  if (result == IDCANCEL) return "cancel";
  return std::to_string(result);
}

// Splits UTF-8 text into its characters, each as the bytes of one key press.
std::vector<std::string> Utf8Characters(std::string_view text) {
  std::vector<std::string> chars;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE4 begins a character of three bytes, 0x41 stands alone. A
    // continuation byte out of place counts as one, and the next line shortens a sequence cut off
    // by the end of the text.
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, text.size() - i);
    chars.emplace_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// The GBK text of a script's UTF-8 argument. A character GBK cannot hold fails the line, as the desktop's
// edits refuse it: turned into "?" it would name another file ("a?.txt") or say something else.
std::string GbkText(const ScriptLine& line, const std::string& utf8) {
  std::optional<std::string> text = ConvertCodePageExact(utf8, kCodePageUtf8, kCodePageGbk);
  if (!text) throw ScriptError(line.number, "the text " + utf8 + " has characters GBK cannot hold");
  return *std::move(text);
}

// The paths a line names, as the program names them. One that GBK cannot hold fails the line: on the
// desktop the file dialogs and drops refuse it (AcceptChosenPaths), and a script that went on would
// report as done what was never done.
std::vector<std::string> GbkPaths(const ScriptLine& line, std::vector<std::string>::const_iterator first) {
  // The iterator must point into line.args: AwaitFileAnswer passes the beginning, Drop the third
  // argument, after its coordinates. One bad path throws, so the caller gets all paths or none.
  std::vector<std::string> paths;
  for (auto it = first; it != line.args.end(); ++it) {
    std::optional<std::string> path = ConvertCodePageExact(*it, kCodePageUtf8, kCodePageGbk);
    if (!path) throw ScriptError(line.number, "the path " + *it + " has characters GBK cannot hold");
    paths.push_back(*std::move(path));
  }
  return paths;
}

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kDefaultButton ||
         kind == ControlKind::kCheckBox || kind == ControlKind::kRadioButton;
}

}  // namespace

void ScriptedPlatform::AddLines(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    ++lines_given_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') pending_.push_back({lines_given_, line});
    if (end == text.size()) break;
    start = end + 1;
  }
}

// Takes the next line off the queue and checks its argument count before a consumer sees it. The
// line is gone from the queue even when this throws.
std::optional<ScriptLine> ScriptedPlatform::NextLine() {
  if (pending_.empty()) return std::nullopt;
  PendingLine raw = std::move(pending_.front());
  pending_.pop_front();
  ScriptLine line;
  line.number = raw.number;
  line.args = SplitScriptArguments(raw.text, raw.number);
  line.verb = line.args.front();
  line.args.erase(line.args.begin());
  // A word too many is as likely a mistake as a word too few: both stop the script.
  constexpr size_t kAny = SIZE_MAX;
  // Least and greatest number of arguments, not counting the verb: drop takes two coordinates and
  // at least one path. kAny is the largest size_t, which no count exceeds.
  static const std::map<std::string, std::pair<size_t, size_t>> kArity = {
      {"press", {1, 1}},    {"type", {2, 2}},    {"set", {2, 2}},      {"select", {2, kAny}},
      {"dblclick", {2, 2}}, {"tree", {2, 2}},    {"files", {1, kAny}}, {"save", {1, 1}},
      {"folder", {1, 1}},   {"cancel", {0, 0}},  {"answer", {1, 1}},   {"clipboard", {1, 1}},
      {"drop", {3, kAny}},  {"command", {1, 1}}, {"timer", {1, 1}},    {"read", {1, 1}},
      {"click", {1, 1}},    {"check", {2, 2}},
  };
  // An unknown verb passes with any count and is left to whoever takes the line; PerformCommand
  // reports it as unknown. Limits given in commands_ replace those of the table.
  std::pair<size_t, size_t> arity{0, kAny};
  if (auto it = kArity.find(line.verb); it != kArity.end()) arity = it->second;
  if (auto it = commands_.find(line.verb); it != commands_.end())
    arity = {it->second.min_args, it->second.max_args};
  if (line.args.size() < arity.first || line.args.size() > arity.second) {
    throw ScriptError(line.number, "wrong number of arguments for '" + line.verb + "'");
  }
  return line;
}

// A line that opens a dialog returns when that dialog has ended. Its RunModal has by then taken
// the lines it needed, and this loop goes on with the rest.
void ScriptedPlatform::RunPendingLines() {
  while (auto line = NextLine()) Perform(*line);
}

// Takes GBK fields and writes them as one UTF-8 line, joined by tabs. The flush passes each record
// on before the next line is performed.
void ScriptedPlatform::Emit(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '\t';
    out += EscapeLineBreaks(GbkToUtf8(fields[i]));
  }
  transcript_ << out << '\n';
  transcript_.flush();
}

// Feeds script lines to a window until its dialog asks to end. Calls nest: a handler run by
// Perform may open another dialog, whose RunModal reads on from the same queue before control
// comes back here.
int ScriptedPlatform::RunModal(Dialog& dialog) {
  const DialogTemplate& t = dialog.dialog_template();
  auto window = std::make_unique<ScriptedWindow>(*this, t);
  // The frame is pushed before a handler runs, so a dialog opened from HandleInitDialog lies above
  // it. It holds a plain pointer; the local unique_ptr owns the window until this call returns.
  stack_.push_back({&dialog, window.get()});
  Emit({"dialog", std::to_string(t.id), t.caption});
  dialog.HandleCreate(window.get());
  dialog.HandleInitDialog();
  // The end is checked before a line is taken, so lines after the one that closes this window are
  // left for the window below. A dialog that ends itself in HandleInitDialog takes no line.
  while (!dialog.end_requested()) {
    std::optional<ScriptLine> line = NextLine();
    if (line) {
      Perform(*line);
      continue;
    }
    // With the queue empty no line can close the window, so the dialog is told once that the
    // session ends. Without the throw below, a dialog that stays open would keep this loop going
    // round.
    dialog.HandleSessionEnd();
    if (!dialog.end_requested())
      throw ScriptError(lines_given_, "the script ended and the window would not close");
  }
  dialog.HandleDestroy();
  stack_.pop_back();
  Emit({"end", std::to_string(t.id), ResultName(dialog.end_result())});
  return dialog.end_result();
}

// Records the box and takes its answer from the next script line. A box with just an OK button
// returns at once and uses up no line, so the script must not answer it.
int ScriptedPlatform::MessageBox(Dialog*, std::string_view text, std::string_view caption, unsigned style) {
  Emit({"message", std::string(caption), std::string(text)});
  unsigned buttons = style & kMbButtonMask;
  if (buttons == kMbOk) return IDOK;
  std::optional<ScriptLine> line = NextLine();
  if (!line) throw ScriptError(lines_given_, "the script ended while a message box waits for an answer");
  bool ok_cancel = buttons == kMbOkCancel;
  // On an OK/Cancel box, yes means IDOK, and both no and cancel mean IDCANCEL. A yes/no box has no
  // cancel, so that verb runs into the error below.
  if (line->verb == "cancel" && ok_cancel) return IDCANCEL;
  if (line->verb != "answer" || line->args.size() != 1 || (line->args[0] != "yes" && line->args[0] != "no")) {
    throw ScriptError(line->number, "a message box waits for 'answer yes' or 'answer no'");
  }
  bool yes = line->args[0] == "yes";
  if (ok_cancel) return yes ? IDOK : IDCANCEL;
  return yes ? IDYES : IDNO;
}

std::optional<std::vector<std::string>> ScriptedPlatform::AwaitFileAnswer(const std::string& dialog_kind,
                                                                          const std::string& verb) {
  // A script that ends here cancels the dialog, where a message box would throw. The loop of an
  // open window then finds the queue empty and ends the session.
  std::optional<ScriptLine> line = NextLine();
  if (!line || line->verb == "cancel") return std::nullopt;
  // Demanding an argument lets SaveFile and BrowseFolder call front() on the answer.
  if (line->verb != verb || line->args.empty()) {
    throw ScriptError(line->number, "the " + dialog_kind + " dialog waits for '" + verb + "' or 'cancel'");
  }
  // Script arguments are file-system names, chosen as a person would choose them in the dialog.
  return GbkPaths(*line, line->args.begin());
}

std::optional<std::vector<std::string>> ScriptedPlatform::OpenFiles(Dialog*, const OpenFileOptions& options,
                                                                    FolderPurpose) {
  Emit({"open-file", options.filter});
  return AwaitFileAnswer("open-file", "files");
}

std::optional<std::string> ScriptedPlatform::SaveFile(Dialog*, const SaveFileOptions& options,
                                                      FolderPurpose) {
  Emit({"save-file", options.filter});
  // A name typed into the script has passed the overwrite prompt: the person chose it knowingly.
  auto answer = AwaitFileAnswer("save-file", "save");
  if (!answer) return std::nullopt;
  return answer->front();
}

std::optional<std::string> ScriptedPlatform::BrowseFolder(std::string_view prompt, FolderPurpose) {
  Emit({"folder", std::string(prompt)});
  auto answer = AwaitFileAnswer("folder", "folder");
  if (!answer) return std::nullopt;
  return answer->front();
}

// The transcript gets the length in bytes, not the text: a two-byte GBK character and a letter
// count 3.
bool ScriptedPlatform::SetClipboardText(std::string_view text) {
  clipboard_ = std::string(text);
  Emit({"clipboard", std::to_string(text.size())});
  return true;
}

// Records the caption and first line and returns at once, without pushing a frame or taking a
// script line. With no line break, find_first_of gives npos and substr keeps the whole text.
void ScriptedPlatform::ShowTextWindow(Dialog*, std::string_view caption, std::string_view text) {
  std::string_view first = text.substr(0, text.find_first_of("\r\n"));
  Emit({"text-window", std::string(caption), std::string(first)});
}

bool ScriptedPlatform::ShellOpen(std::string_view address) {
  Emit({"shell-open", std::string(address)});
  return true;
}

// Starts no process: the arguments are joined with blanks, unquoted, for the transcript, and
// success is returned.
bool ScriptedPlatform::StartProgram(const std::vector<std::string>& argv) {
  std::string command_line;
  for (const std::string& arg : argv) command_line += (command_line.empty() ? "" : " ") + arg;
  Emit({"run", command_line});
  return true;
}

ScriptedPlatform::Frame& ScriptedPlatform::Top(const ScriptLine& line) {
  if (stack_.empty()) throw ScriptError(line.number, "no window is open");
  return stack_.back();
}

// Refuses what a person could not do: use a control that is missing, hidden or disabled. The
// reference is to the window's own state, so a change made through it, as in Press, takes effect.
ControlState& ScriptedPlatform::UsableControl(const ScriptLine& line, const Frame& frame, int id) {
  if (!frame.window->Has(id))
    throw ScriptError(line.number, "the window has no control " + std::to_string(id));
  ControlState& c = frame.window->Find(id);
  if (!c.visible) throw ScriptError(line.number, "control " + std::to_string(id) + " is hidden");
  if (!c.enabled) throw ScriptError(line.number, "control " + std::to_string(id) + " is disabled");
  return c;
}

void ScriptedPlatform::Perform(const ScriptLine& line) {
  // A line is one command of the person's: an allocation that fails in it, and was not already caught
  // where a window runs the command, ends the script with the message the program would show.
  try {
    PerformCommand(line);
  } catch (const std::bad_alloc&) {
    // The message names the whole line, such as "type 5 abc". It goes to GBK for StatusMessage and
    // back to UTF-8, the encoding of the script words in other ScriptError texts.
    std::string what = line.verb;
    for (const std::string& arg : line.args) what += " " + arg;
    throw ScriptError(line.number,
                      GbkToUtf8(StatusMessage(Status(Status::Code::kOutOfMemory, "", Utf8ToGbk(what)))));
  }
}

void ScriptedPlatform::PerformCommand(const ScriptLine& line) {
  static const std::map<std::string, void (ScriptedPlatform::*)(const ScriptLine&)> kBuiltins = {
      {"press", &ScriptedPlatform::Press},
      {"type", &ScriptedPlatform::Type},
      {"set", &ScriptedPlatform::SetTextLine},
      {"select", &ScriptedPlatform::Select},
      {"dblclick", &ScriptedPlatform::DoubleClick},
      {"tree", &ScriptedPlatform::SelectTreePath},
      {"drop", &ScriptedPlatform::Drop},
      {"command", &ScriptedPlatform::SendCommand},
      {"timer", &ScriptedPlatform::FireTimer},
      {"read", &ScriptedPlatform::Read},
      {"click", &ScriptedPlatform::Click},
      {"check", &ScriptedPlatform::CheckItem},
  };
  if (auto it = kBuiltins.find(line.verb); it != kBuiltins.end()) {
    (this->*(it->second))(line);
  } else if (auto command = commands_.find(line.verb); command != commands_.end()) {
    command->second.run(line);
  } else if (line.verb == "clipboard") {
    clipboard_ = Utf8ToGbk(line.Arg(0));
  } else if (line.verb == "cancel") {
    // This does not close the window itself: the dialog gets IDCANCEL, and RunModal goes on until
    // end_requested() is true.
    Frame& top = Top(line);
    top.dialog->HandleCommand(IDCANCEL, Notification::kClicked);
  } else if (line.verb == "files" || line.verb == "save" || line.verb == "folder") {
    throw ScriptError(line.number, "no file or folder dialog is waiting");
  } else if (line.verb == "answer") {
    throw ScriptError(line.number, "no message box is waiting for an answer");
  } else {
    throw ScriptError(line.number, "unknown command '" + line.verb + "'");
  }
}

void ScriptedPlatform::Press(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  if (!IsButtonKind(c.kind))
    throw ScriptError(line.number, "control " + std::to_string(id) + " is not a button");
  // The state changes before the dialog hears of the press, so its handler reads the new one. In a
  // radio group of 10, 11 and 12, pressing 11 checks it and unchecks the other two.
  if (c.kind == ControlKind::kCheckBox) c.checked = !c.checked;
  if (c.kind == ControlKind::kRadioButton) {
    for (int member : top.window->dialog_template().RadioGroup(id))
      top.window->SetChecked(member, member == id);
  }
  top.dialog->HandleCommand(id, Notification::kClicked);
}

// Reports a click without changing the control, whatever its kind, provided notify is set.
void ScriptedPlatform::Click(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  // A click on a static that does not report it reaches nobody; a script that clicks one is mistaken.
  if (!c.notify) throw ScriptError(line.number, "control " + std::to_string(id) + " takes no clicks");
  top.dialog->HandleCommand(id, Notification::kClicked);
}

// Flips the tick of one item, counted from 0, and reports kItemChanged. The checks come before the
// flip, so a line that fails changes nothing.
void ScriptedPlatform::CheckItem(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  int item = line.IntArg(1);
  if (!(c.style & kReportWithCheckBoxes)) {
    throw ScriptError(line.number, "control " + std::to_string(id) + " has no check boxes");
  }
  if (item < 0 || item >= static_cast<int>(c.items.size())) {
    throw ScriptError(line.number, "control " + std::to_string(id) + " has no item " + std::to_string(item));
  }
  top.window->SetItemChecked(id, item, !top.window->ItemChecked(id, item));
  top.dialog->HandleCommand(id, Notification::kItemChanged);
}

// Sends the text key by key, as a keyboard would: typing "ab" into an empty edit makes it "a",
// then "ab", with kTextChanged and then HandleCharTyped after each.
void ScriptedPlatform::Type(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  if (c.kind != ControlKind::kEdit && c.kind != ControlKind::kComboBox) {
    throw ScriptError(line.number, "control " + std::to_string(id) + " does not take typing");
  }
  GbkText(line, line.Arg(1));  // nothing is typed of a text that cannot all be typed
  for (const std::string& key : Utf8Characters(line.Arg(1))) {
    // A refused key is skipped without a notification and the rest goes on: "1a2" adds 12 to a
    // digits-only edit.
    bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
    if ((c.style & kDigitsOnly) && !digit) continue;  // the edit refuses the key
    // Each key goes to the end of the text, where the caret of someone typing stands.
    top.window->SetText(id, top.window->Text(id) + GbkText(line, key));
    top.dialog->HandleCommand(id, Notification::kTextChanged);
    top.dialog->HandleCharTyped(id);
  }
}

// Replaces the whole text at once with a single kTextChanged. Unlike Type, it does not call
// HandleCharTyped or filter digits.
void ScriptedPlatform::SetTextLine(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  UsableControl(line, top, id);
  top.window->SetText(id, GbkText(line, line.Arg(1)));
  top.dialog->HandleCommand(id, Notification::kTextChanged);
}

// Selects the items named, counted from 0. Each index is checked before the selection is touched,
// so a bad one leaves it as it was.
void ScriptedPlatform::Select(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  bool list_view = c.kind == ControlKind::kListView;
  if (!list_view && c.kind != ControlKind::kListBox && c.kind != ControlKind::kComboBox) {
    throw ScriptError(line.number, "control " + std::to_string(id) + " has no items to select");
  }
  int count = top.window->ItemCount(id);
  std::vector<int> items;
  for (size_t i = 1; i < line.args.size(); ++i) {
    int item = line.IntArg(i);
    if (item < 0 || item >= count)
      throw ScriptError(line.number,
                        "control " + std::to_string(id) + " has no item " + std::to_string(item));
    items.push_back(item);
  }
  // This counts words, so even one index given twice is refused where a single item can be
  // selected.
  if (items.size() > 1 && !c.multiple_selection()) {
    throw ScriptError(line.number, "control " + std::to_string(id) + " selects one item only");
  }
  top.window->SetSelectedItems(id, items);
  top.dialog->HandleCommand(id, list_view ? Notification::kItemChanged : Notification::kSelectionChanged);
}

void ScriptedPlatform::DoubleClick(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  int item = line.IntArg(1);
  if (c.kind != ControlKind::kListBox)
    throw ScriptError(line.number, "control " + std::to_string(id) + " is not a list box");
  if (item < 0 || item >= top.window->ItemCount(id))
    throw ScriptError(line.number, "control " + std::to_string(id) + " has no item " + std::to_string(item));
  // The item is selected and reported first, so the selection is in place when the dialog handles
  // kDoubleClicked.
  top.window->SetSelectedItems(id, {item});
  top.dialog->HandleCommand(id, Notification::kSelectionChanged);
  top.dialog->HandleCommand(id, Notification::kDoubleClicked);
}

// Walks down one name at a time: "a/b" finds "a" among the top nodes, then "b" among its children.
// Among siblings with the same text the first is taken. The selection changes once the whole path
// is found.
void ScriptedPlatform::SelectTreePath(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  ControlState& c = UsableControl(line, top, id);
  if (c.kind != ControlKind::kTreeView)
    throw ScriptError(line.number, "control " + std::to_string(id) + " is not a tree");
  // The path is compared with GBK node texts. Cutting it at '/' cannot split a character, since
  // the second byte of a two-byte GBK character is at least 0x40 and '/' is 0x2F.
  std::string path = Utf8ToGbk(line.Arg(1));
  TreeItem node = kNoTreeItem;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    TreeItem found = kNoTreeItem;
    for (TreeItem child : top.window->TreeChildren(c, node)) {
      // A TreeItem is one more than the node's index: item 1 is nodes[0].
      if (c.nodes[static_cast<size_t>(child - 1)].text == part) {
        found = child;
        break;
      }
    }
    if (found == kNoTreeItem) throw ScriptError(line.number, "the tree has no node " + line.Arg(1));
    node = found;
    start = slash + 1;
    if (slash == path.size()) break;
  }
  c.selected_node = node;
  top.dialog->HandleCommand(id, Notification::kSelectionChanged);
}

// Drops go to the main window, the lowest frame, and are refused while a dialog covers it.
void ScriptedPlatform::Drop(const ScriptLine& line) {
  if (stack_.empty()) throw ScriptError(line.number, "no window is open");
  if (stack_.size() > 1) throw ScriptError(line.number, "a dialog is open over the main window");
  Frame& main = stack_.front();
  if (!(main.window->dialog_template().style & kAcceptFiles))
    throw ScriptError(line.number, "the window takes no files");
  const Point cursor{line.IntArg(0), line.IntArg(1)};
  // Called for its throw: a drop must name at least one path.
  line.Arg(2);
  const std::vector<std::string> paths = GbkPaths(line, line.args.begin() + 2);
  // Stored once all arguments have passed, so a failed line leaves the old position, and before
  // the dialog handles the files.
  cursor_ = cursor;
  main.dialog->HandleDropFiles(paths);
}

void ScriptedPlatform::SendCommand(const ScriptLine& line) {
  if (stack_.empty()) throw ScriptError(line.number, "no window is open");
  if (stack_.size() > 1) throw ScriptError(line.number, "a dialog is open over the main window");
  Frame& main = stack_.front();
  int command = line.IntArg(0);
  // The system menu's own entries and numbers with all four top bits of the low 16 set go to
  // HandleSysCommand. 61536 is 0xF060 and qualifies; 40001 is 0x9C41, masks to 0x9000, and goes to
  // HandleCommand unless the system menu has it. Scripts must write these in decimal, as IntArg
  // does not read hex.
  if (main.window->HasSystemMenuCommand(command) || (command & 0xF000) == 0xF000) {
    main.dialog->HandleSysCommand(command);
  } else {
    main.dialog->HandleCommand(command, Notification::kClicked);
  }
}

void ScriptedPlatform::FireTimer(const ScriptLine& line) {
  int timer_id = line.IntArg(0);
  // A modal loop dispatches the timers of every window of the program, not only its own.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    // The search goes from the innermost window outwards and fires the first match, even if a
    // lower window runs a timer with the same id. It returns at once because the handler may
    // change stack_ and so invalidate the iterator.
    if (it->window->TimerRunning(timer_id)) {
      it->dialog->HandleTimer(timer_id);
      return;
    }
  }
  throw ScriptError(line.number, "timer " + std::to_string(timer_id) + " is not running");
}

// Gives id, text, checked, enabled and shown, then a field for each item. The stack must not be
// empty and the window must have the control; Read checks both.
std::vector<std::string> ScriptedPlatform::DescribeControl(int id) const {
  const Frame& top = stack_.back();
  const ControlState& c = top.window->Find(id);
  std::vector<std::string> fields{std::to_string(id)};
  std::string text = c.kind == ControlKind::kProgressBar ? std::to_string(c.progress) : c.text;
  fields.push_back(text);
  fields.push_back(c.checked ? "checked" : "unchecked");
  fields.push_back(c.enabled ? "enabled" : "disabled");
  fields.push_back(c.visible ? "shown" : "hidden");
  // binary_search relies on c.selection being in ascending order.
  auto selected = [&c](int i) { return std::binary_search(c.selection.begin(), c.selection.end(), i); };
  if (c.owner_data()) {
    std::vector<char> buffer(260);
    for (int i = 0; i < c.virtual_count; ++i) {
      // The dialog supplies each row's text. Emptying the buffer first means a handler that writes
      // nothing gives an empty field, not the previous row again.
      buffer[0] = '\0';
      top.dialog->HandleGetItemText(id, i, buffer.data(), static_cast<int>(buffer.size()));
      fields.push_back((selected(i) ? "*" : "") + std::string(buffer.data()));
    }
  } else if (c.kind == ControlKind::kTreeView) {
    std::vector<TreeItem> order;
    // Lists each node before its children, depth first. A std::function is used because the lambda
    // has to call itself.
    std::function<void(TreeItem)> walk = [&](TreeItem parent) {
      for (TreeItem child : top.window->TreeChildren(c, parent)) {
        order.push_back(child);
        walk(child);
      }
    };
    walk(kNoTreeItem);
    for (TreeItem node : order) {
      fields.push_back((node == c.selected_node ? "*" : "") + c.nodes[static_cast<size_t>(node - 1)].text);
    }
  } else {
    for (size_t i = 0; i < c.items.size(); ++i) {
      std::string mark = selected(static_cast<int>(i)) ? "*" : "";
      // Both marks can stand together: a selected and ticked a.txt reads "*[x]a.txt".
      if (c.style & kReportWithCheckBoxes) mark += c.items_checked[i] ? "[x]" : "[ ]";
      fields.push_back(mark + c.items[i]);
    }
  }
  return fields;
}

// Checks Has and not UsableControl, so hidden and disabled controls can be read too. A ticked
// check box 5 labelled Sound gives control, 5, Sound, checked, enabled, shown.
void ScriptedPlatform::Read(const ScriptLine& line) {
  Frame& top = Top(line);
  int id = line.IntArg(0);
  if (!top.window->Has(id)) throw ScriptError(line.number, "the window has no control " + std::to_string(id));
  std::vector<std::string> fields = DescribeControl(id);
  fields.insert(fields.begin(), "control");
  Emit(fields);
}
