/*
 * Drives the headless platform from end to end: a dialog built from one in-memory template is run
 * modally while script lines stand for the person's input. The tests then compare the fields the
 * dialog filled in and, in several cases, the exact transcript. Template, dialog class and fixture
 * are shared, so changing a control, caption or list item here changes expected strings in more
 * than one test. Resources and platform have to be installed before a dialog runs. A line that
 * cannot be performed comes out of DoModal as a ScriptError.
 */
#include "framework/scripted/scripted_platform.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "framework/testing/utf8.h"

namespace {

constexpr int kDialogId = 900;
// Scripts name controls by these numbers as literals ("press 15" is kAsk), so renumbering means
// editing the script strings and the expected transcripts too.
constexpr int kEdit = 10, kDigits = 11, kCheck = 12, kRadioA = 13, kRadioB = 14, kAsk = 15, kOpen = 16;
constexpr int kList = 17, kView = 18, kHiddenButton = 19, kDisabledButton = 20, kTree = 21, kCombo = 22;
constexpr int kNotifyLabel = 23, kLabel = 24, kSave = 25, kFolder = 26, kGreedy = 27;

ResourceTable MakeResources() {
  ResourceTable table;
  DialogTemplate t;
  t.id = kDialogId;
  t.caption = "测试";
  t.style |= kAcceptFiles;
  // kGroup on kRadioA opens the radio group and kGroup on kAsk ends it, which makes kRadioA index
  // 0 and kRadioB index 1. kHiddenButton and kDisabledButton exist to be refused, and kNotifyLabel
  // differs from kLabel in carrying kNotify. Both lists allow multiple selection, so "select 18 0
  // 2" can keep both items.
  t.controls = {
      {ControlKind::kEdit, kEdit, "", Rect::FromSize(0, 0, 50, 12)},
      {ControlKind::kEdit, kDigits, "", Rect::FromSize(0, 20, 50, 12), kDigitsOnly},
      {ControlKind::kCheckBox, kCheck, "勾选", Rect::FromSize(0, 40, 50, 10)},
      {ControlKind::kRadioButton, kRadioA, "甲", Rect::FromSize(0, 60, 50, 10), kGroup},
      {ControlKind::kRadioButton, kRadioB, "乙", Rect::FromSize(0, 70, 50, 10)},
      {ControlKind::kButton, kAsk, "问", Rect::FromSize(0, 80, 50, 14), kGroup},
      {ControlKind::kButton, kOpen, "开", Rect::FromSize(0, 100, 50, 14)},
      {ControlKind::kListBox, kList, "", Rect::FromSize(60, 0, 50, 50), kMultipleSelection},
      {ControlKind::kListView, kView, "", Rect::FromSize(60, 60, 50, 50), kOwnerData | kMultipleSelection},
      {ControlKind::kButton, kHiddenButton, "隐", Rect::FromSize(0, 120, 50, 14), kHidden},
      {ControlKind::kButton, kDisabledButton, "灰", Rect::FromSize(0, 140, 50, 14), kDisabled},
      {ControlKind::kTreeView, kTree, "", Rect::FromSize(120, 0, 50, 50)},
      {ControlKind::kComboBox, kCombo, "", Rect::FromSize(120, 60, 50, 50)},
      {ControlKind::kDefaultButton, IDOK, "确定", Rect::FromSize(0, 160, 50, 14)},
      {ControlKind::kButton, IDCANCEL, "取消", Rect::FromSize(60, 160, 50, 14)},
      {ControlKind::kStatic, kNotifyLabel, "点我", Rect::FromSize(120, 120, 50, 8), kNotify},
      {ControlKind::kStatic, kLabel, "标签", Rect::FromSize(120, 130, 50, 8)},
      {ControlKind::kButton, kSave, "存", Rect::FromSize(0, 180, 50, 14)},
      {ControlKind::kButton, kFolder, "夹", Rect::FromSize(60, 180, 50, 14)},
      {ControlKind::kButton, kGreedy, "贪", Rect::FromSize(120, 180, 50, 14)},
  };
  table.dialogs[kDialogId] = t;
  return table;
}

// Records what reaches the dialog in public fields, which tests read after DoModal has returned.
// The handlers are registered in the constructor, before a window exists, and touch controls only
// once they are called.
class TestDialog : public Dialog {
 public:
  TestDialog() : Dialog(kDialogId) {
    // The box is opened inside the click handler, so the script line after "press 15" is taken as
    // its answer before the press itself is finished.
    OnClicked(kAsk, [this] { answer = MessageBox("继续?", "提示", kMbYesNo | kMbIconQuestion); });
    // Multiple selection is switched on because a test answers with two paths. The other options
    // keep their defaults, and the filter in the expected "open-file" line comes from them.
    OnClicked(kOpen, [this] {
      OpenFileOptions options;
      options.multiple_selection = true;
      opened = CurrentPlatform().OpenFiles(this, options, FolderPurpose::kImport);
    });
    OnClicked(kSave, [this] { saved = CurrentPlatform().SaveFile(this, {}, FolderPurpose::kExport); });
    OnClicked(kFolder, [this] { folder = CurrentPlatform().BrowseFolder("选", FolderPurpose::kExport); });
    // A command whose memory runs out.
    OnClicked(kGreedy, [] { throw std::bad_alloc(); });
    // Keeps every intermediate text, not just the last one, so an empty vector proves that a
    // refused line changed nothing even for a moment.
    On(kEdit, Notification::kTextChanged, [this] { edits.push_back(GetItemText(kEdit)); });
    On(kList, Notification::kDoubleClicked, [this] { ++double_clicks; });
    On(kTree, Notification::kSelectionChanged, [this] {
      TreeView tree(*this, kTree);
      selected_node = tree.ItemText(tree.SelectedItem());
    });
    // Cuts the text back after a typed character: for "abcdef", "abcd" becomes "abc" again, and
    // the same happens for e and f. It hears typing only; a "set" line puts the longer 号码.txt into
    // the same edit and it stays whole.
    AddCharTypedHook(kEdit, [this] {
      std::string text = GetItemText(kEdit);
      if (text.size() > 3) SetItemText(kEdit, text.substr(0, 3));
    });
  }
  std::string text;
  int checked = 0;
  // Zero-based index within the group. It starts on the second button so that pressing the first
  // one, giving 0, shows as a change.
  int radio = 1;
  std::string combo;
  int answer = 0;
  int double_clicks = 0;
  std::string selected_node;
  // Stays empty both when no file dialog was opened and when it was cancelled.
  std::optional<std::vector<std::string>> opened;
  std::vector<std::string> edits;  // the edit's text after each change
  std::optional<std::string> saved;
  std::optional<std::string> folder;
  std::vector<std::string> dropped;
  bool destroyed = false;
  // Runs at the start of OnInitDialog, when the window exists. Setup that goes through peer()
  // belongs here, not before DoModal.
  std::function<void()> on_init;
  void OnStatic(int id, std::function<void()> handler) { OnClicked(id, std::move(handler)); }

 protected:
  bool OnInitDialog() override {
    if (on_init) on_init();
    ListBox list(*this, kList);
    list.AddString("一");
    list.AddString("二");
    // Sets only a count; the texts are asked for one by one through OnGetItemText.
    VirtualListView(*this, kView).SetItemCount(3);
    TreeView tree(*this, kTree);
    // The returned item is the parent handle for the next insertion, which gives the path 浙江/杭州
    // that the script selects.
    TreeItem province = tree.InsertItem("浙江", 1);
    tree.InsertItem("杭州", 2, province);
    ComboBox combo_box(*this, kCombo);
    // The transcript lists the items in the order they are added here. It also expects "2" to be
    // selected, although no script line picks it.
    for (const char* item : {"2", "3", "10"}) combo_box.AddString(item);
    return Dialog::OnInitDialog();
  }
  // Ties each control to a field; after "press 1" the fields hold what the script entered. Radio
  // takes the id of the group's first button and stands for the whole group.
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(kEdit, text);
    dx.Check(kCheck, checked);
    dx.Radio(kRadioA, radio);
    dx.ComboText(kCombo, combo);
  }
  // Makes the text on demand from the item number, so item 2 reads "项2". The column is ignored
  // because the list is read as a single column.
  void OnGetItemText(int, int item, char* buffer, int size) override {
    CopyToDisplayBuffer("项" + std::to_string(item), buffer, size);
  }
  void OnDropFiles(const std::vector<std::string>& paths) override { dropped = paths; }
  void OnDestroy() override { destroyed = true; }
};

// Installs its own resources and platform for each test, as gtest builds a new fixture every time.
// What is installed are pointers to members, so they are good only while the fixture lives.
class ScriptedPlatformTest : public testing::Test {
 protected:
  ScriptedPlatformTest() : platform_(out_) {
    InstallResources(&resources_);
    InstallPlatform(&platform_);
  }
  // Runs the dialog with `script` as the person's input; returns the dialog's result.
  int Run(TestDialog& dialog, std::string_view script) {
    // The lines must be queued first: DoModal returns only when the dialog has ended, and it takes
    // its input from them.
    platform_.AddLines(script);
    return dialog.DoModal();
  }
  ResourceTable resources_ = MakeResources();
  std::ostringstream out_;
  // Declared after out_, because it holds a reference to that stream from construction on.
  ScriptedPlatform platform_;
};

}  // namespace

TEST_F(ScriptedPlatformTest, TypingPressingAndDataExchange) {
  TestDialog dialog;
  // "3 x" is not among the combo box's items, so this also covers free text. "press 12" toggles
  // the check box from 0 to 1.
  int result = Run(dialog,
                   "type 10 abcdef\n"
                   "type 11 1a2b\n"
                   "press 12\n"
                   "press 13\n"
                   "set 22 \"3 x\"\n"
                   "press 1\n");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.text, "abc");  // the hook cut every typed key beyond three
  EXPECT_EQ(dialog.checked, 1);
  EXPECT_EQ(dialog.radio, 0);
  EXPECT_EQ(dialog.combo, "3 x");
  EXPECT_TRUE(dialog.destroyed);
  EXPECT_FALSE(dialog.has_window());
  // Typing, setting and pressing leave no trace of their own in the transcript; only the dialog's
  // start and end appear.
  EXPECT_EQ(out_.str(), U8(u8"dialog\t900\t测试\nend\t900\tok\n"));
}

TEST_F(ScriptedPlatformTest, ReadShowsControlStateAndItems) {
  TestDialog dialog;
  Run(dialog, U8(u8"type 11 1a2\n"
                 "read 11\n"
                 "select 17 1\n"
                 "read 17\n"
                 "select 18 0 2\n"
                 "read 18\n"
                 "tree 21 浙江/杭州\n"
                 "read 21\n"
                 "read 22\n"
                 "read 19\n"
                 "cancel\n"));
  EXPECT_EQ(dialog.selected_node, "杭州");
  // The fields are id, text, check state, enabled, shown and then the items, with * before each
  // selected one. Control 11 shows "12" because the digits-only edit dropped the a. Control 19 can
  // be read although it is hidden, while pressing it would fail.
  EXPECT_EQ(out_.str(), U8(u8"dialog\t900\t测试\n"
                           "control\t11\t12\tunchecked\tenabled\tshown\n"
                           "control\t17\t\tunchecked\tenabled\tshown\t一\t*二\n"
                           "control\t18\t\tunchecked\tenabled\tshown\t*项0\t项1\t*项2\n"
                           "control\t21\t\tunchecked\tenabled\tshown\t浙江\t*杭州\n"
                           "control\t22\t2\tunchecked\tenabled\tshown\t*2\t3\t10\n"
                           "control\t19\t隐\tunchecked\tenabled\thidden\n"
                           "end\t900\tcancel\n"));
}

TEST_F(ScriptedPlatformTest, MessageBoxesAndFileDialogsTakeTheNextLines) {
  TestDialog dialog;
  Run(dialog,
      "press 15\n"
      "answer no\n"
      "press 16\n"
      "files a.txt \"b c.txt\"\n"
      "dblclick 17 0\n");
  EXPECT_EQ(dialog.answer, IDNO);
  ASSERT_TRUE(dialog.opened.has_value());
  EXPECT_EQ(*dialog.opened, (std::vector<std::string>{"a.txt", "b c.txt"}));
  EXPECT_EQ(dialog.double_clicks, 1);
  EXPECT_EQ(out_.str(), U8(u8"dialog\t900\t测试\n"
                           "message\t提示\t继续?\n"
                           "open-file\t文本文件(*.txt)|*.txt||\n"
                           "end\t900\tcancel\n"));  // the script ran out: closed as by the close box
}

TEST_F(ScriptedPlatformTest, CancelAnswersAWaitingFileDialog) {
  TestDialog dialog;
  // The waiting file dialog consumes "cancel", so the window beneath stays open and "press 1"
  // still ends it with IDOK.
  Run(dialog, "press 16\ncancel\npress 1\n");
  EXPECT_FALSE(dialog.opened.has_value());
  EXPECT_EQ(dialog.end_result(), IDOK);
}

TEST_F(ScriptedPlatformTest, DropsCarryThePointAndThePaths) {
  TestDialog dialog;
  platform_.AddLines(U8(u8"drop 5 6 x.txt 号.txt\n"));
  dialog.DoModal();
  EXPECT_EQ(dialog.dropped, (std::vector<std::string>{"x.txt", "号.txt"}));
}

TEST_F(ScriptedPlatformTest, ClicksReachStaticsThatReportThem) {
  TestDialog dialog;
  std::vector<std::string> heard;
  dialog.AddNotificationHook(kLabel, Notification::kClicked, [&] { heard.push_back("hook"); });
  dialog.OnStatic(kLabel, [&] { heard.push_back("dialog"); });
  dialog.OnStatic(kNotifyLabel, [&] { heard.push_back("template"); });
  // The template gives kLabel no kNotify, so "click 24" would be refused without this. It needs
  // the window, hence on_init.
  dialog.on_init = [&dialog] { dialog.peer().SetNotify(kLabel, true); };
  Run(dialog, "click 23\nclick 24\n");
  // The control's own hook hears the click before the dialog's handler.
  EXPECT_EQ(heard, (std::vector<std::string>{"template", "hook", "dialog"}));
}

TEST_F(ScriptedPlatformTest, LinesThatCannotBePerformed) {
  const std::pair<std::string, std::string> cases[] = {
      {"press 19", "control 19 is hidden"},
      {"press 20", "control 20 is disabled"},
      {"press 99", "the window has no control 99"},
      {"press 10", "control 10 is not a button"},
      {"select 17 5", "control 17 has no item 5"},
      {"answer yes", "no message box is waiting for an answer"},
      {"files a.txt", "no file or folder dialog is waiting"},
      {"timer 2", "timer 2 is not running"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"press x", "'x' is not a number"},
      {"type 10 \"open", "unterminated quote"},
      {"press 15\npress 1", "a message box waits for 'answer yes' or 'answer no'"},
      {"press 12 13", "wrong number of arguments for 'press'"},
      {"select 17", "wrong number of arguments for 'select'"},
      {"check 17 0", "control 17 has no check boxes"},
      {"click 24", "control 24 takes no clicks"},
      {"click 15", "control 15 takes no clicks"},
      {"click 19", "control 19 is hidden"},
  };
  // Each case gets a new dialog and platform, so lines or windows left over from a failed script
  // cannot reach the next case.
  for (const auto& [script, why] : cases) {
    TestDialog dialog;
    std::ostringstream out;
    ScriptedPlatform platform(out);
    InstallPlatform(&platform);
    platform.AddLines("# comment\n\n" + script + "\n");
    try {
      dialog.DoModal();
      ADD_FAILURE() << script << " was performed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what(), why) << script;
      EXPECT_GE(e.line(), 3) << script;
    }
  }
}

// A text or path that GBK cannot hold fails its line, as the desktop's edits and file dialogs refuse it:
// nothing of it reaches the dialog, least of all as another name with "?" in it.
TEST_F(ScriptedPlatformTest, TextsAndPathsGbkCannotHoldFailTheirLine) {
  const std::pair<std::u8string_view, std::u8string_view> cases[] = {
      {u8"set 10 \"a😀.txt\"", u8"the text a😀.txt has characters GBK cannot hold"},
      {u8"type 10 \"a😀.txt\"", u8"the text a😀.txt has characters GBK cannot hold"},
      {u8"press 16\nfiles a.txt \"a😀.txt\"", u8"the path a😀.txt has characters GBK cannot hold"},
      {u8"press 25\nsave \"ä.txt\"", u8"the path ä.txt has characters GBK cannot hold"},
      {u8"press 26\nfolder /tmp/ä", u8"the path /tmp/ä has characters GBK cannot hold"},
      {u8"drop 5 6 x.txt \"a😀.txt\"", u8"the path a😀.txt has characters GBK cannot hold"},
  };
  // The platform installed in each pass ends with that pass, which is why the fixture's own is
  // installed again after the loop.
  for (const auto& [script, why] : cases) {
    TestDialog dialog;
    std::ostringstream out;
    ScriptedPlatform platform(out);
    InstallPlatform(&platform);
    platform.AddLines(U8(script) + "\n");
    try {
      dialog.DoModal();
      ADD_FAILURE() << U8(script) << " was performed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what(), U8(why));
    }
    // The "type" case begins with a plain a, so this also shows that the whole text is checked
    // before the first key is typed.
    EXPECT_TRUE(dialog.edits.empty()) << U8(script);
    EXPECT_FALSE(dialog.opened || dialog.saved || dialog.folder) << U8(script);
    EXPECT_TRUE(dialog.dropped.empty()) << U8(script);
  }
  // A name GBK holds goes through as the program names it.
  InstallPlatform(&platform_);
  TestDialog dialog;
  Run(dialog, U8(u8"set 10 号码.txt\npress 25\nsave 号码.txt\npress 1\n"));
  EXPECT_EQ(dialog.text, "号码.txt");
  EXPECT_EQ(dialog.saved, "号码.txt");
}

// A command that runs out of memory ends with the message that says so and names it; the script goes on.
// A line of the application's that does fails the script with that message.
TEST_F(ScriptedPlatformTest, ACommandOutOfMemoryEndsWithAMessage) {
  TestDialog dialog;
  // The out-of-memory message asks nothing and takes no script line: "press 12" is still
  // performed, as the check box shows.
  EXPECT_EQ(Run(dialog, "press 27\npress 12\npress 1\n"), IDOK);
  EXPECT_EQ(dialog.checked, 1);
  EXPECT_EQ(out_.str(), U8(u8"dialog\t900\t测试\n"
                           u8"message\t提示\t内存不足，未能完成：贪\n"
                           u8"end\t900\tok\n"));

  TestDialog greedy_line;
  // One optional argument is allowed so that "greedy now" passes the argument check and the error
  // can be seen to quote the whole line.
  platform_.AddCommand("greedy", 0, 1, [](const ScriptLine&) { throw std::bad_alloc(); });
  try {
    Run(greedy_line, "greedy now\n");
    ADD_FAILURE() << "the line was performed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.what(), U8(u8"内存不足，未能完成：greedy now"));
  }
}
