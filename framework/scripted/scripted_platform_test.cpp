#include "framework/scripted/scripted_platform.h"

#include <gtest/gtest.h>

#include <sstream>

#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "framework/testing/utf8.h"

namespace {

constexpr int kDialogId = 900;
constexpr int kEdit = 10, kDigits = 11, kCheck = 12, kRadioA = 13, kRadioB = 14, kAsk = 15, kOpen = 16;
constexpr int kList = 17, kView = 18, kHiddenButton = 19, kDisabledButton = 20, kTree = 21, kCombo = 22;
constexpr int kNotifyLabel = 23, kLabel = 24;

ResourceTable MakeResources() {
  ResourceTable table;
  DialogTemplate t;
  t.id = kDialogId;
  t.caption = "测试";
  t.style |= kAcceptFiles;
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
  };
  table.dialogs[kDialogId] = t;
  return table;
}

class TestDialog : public Dialog {
 public:
  TestDialog() : Dialog(kDialogId) {
    OnClicked(kAsk, [this] { answer = MessageBox("继续?", "提示", kMbYesNo | kMbIconQuestion); });
    OnClicked(kOpen, [this] {
      OpenFileOptions options;
      options.multiple_selection = true;
      opened = CurrentPlatform().OpenFiles(this, options, FolderPurpose::kImport);
    });
    On(kList, Notification::kDoubleClicked, [this] { ++double_clicks; });
    On(kTree, Notification::kSelectionChanged, [this] {
      TreeView tree(*this, kTree);
      selected_node = tree.ItemText(tree.SelectedItem());
    });
    AddCharTypedHook(kEdit, [this] {
      std::string text = GetItemText(kEdit);
      if (text.size() > 3) SetItemText(kEdit, text.substr(0, 3));
    });
  }
  std::string text;
  int checked = 0;
  int radio = 1;
  std::string combo;
  int answer = 0;
  int double_clicks = 0;
  std::string selected_node;
  std::optional<std::vector<std::string>> opened;
  std::vector<std::string> dropped;
  bool destroyed = false;
  std::function<void()> on_init;
  void OnStatic(int id, std::function<void()> handler) { OnClicked(id, std::move(handler)); }

 protected:
  bool OnInitDialog() override {
    if (on_init) on_init();
    ListBox list(*this, kList);
    list.AddString("一");
    list.AddString("二");
    VirtualListView(*this, kView).SetItemCount(3);
    TreeView tree(*this, kTree);
    TreeItem province = tree.InsertItem("浙江", 1);
    tree.InsertItem("杭州", 2, province);
    ComboBox combo_box(*this, kCombo);
    for (const char* item : {"2", "3", "10"}) combo_box.AddString(item);
    return Dialog::OnInitDialog();
  }
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(kEdit, text);
    dx.Check(kCheck, checked);
    dx.Radio(kRadioA, radio);
    dx.ComboText(kCombo, combo);
  }
  void OnGetItemText(int, int item, char* buffer, int size) override {
    CopyToDisplayBuffer("项" + std::to_string(item), buffer, size);
  }
  void OnDropFiles(const std::vector<std::string>& paths) override { dropped = paths; }
  void OnDestroy() override { destroyed = true; }
};

class ScriptedPlatformTest : public testing::Test {
 protected:
  ScriptedPlatformTest() : platform_(out_) {
    InstallResources(&resources_);
    InstallPlatform(&platform_);
  }
  // Runs the dialog with `script` as the person's input; returns the dialog's result.
  int Run(TestDialog& dialog, std::string_view script) {
    platform_.AddLines(script);
    return dialog.DoModal();
  }
  ResourceTable resources_ = MakeResources();
  std::ostringstream out_;
  ScriptedPlatform platform_;
};

}  // namespace

TEST_F(ScriptedPlatformTest, TypingPressingAndDataExchange) {
  TestDialog dialog;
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
