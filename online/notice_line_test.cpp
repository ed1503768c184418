/*
 * Checks how a downloaded notice file becomes a rotating banner, and what a click on a link label
 * does. The parser and the text check are tested on plain strings. The other tests bind real
 * objects to a dialog, drive it with scripted lines such as "click 11", and read the outcome from
 * the control's recorded state and the transcript. Tests that click in the host window empty out_
 * first, so the comparison sees only what the click wrote.
 */
#include "online/notice_line.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "framework/testing/utf8.h"
#include "online/about_box.h"
#include "online/testing/online_fixture.h"

namespace {

// The two output vectors run in parallel: a line without a link still adds an empty string to
// links, so one index names the same notice in both. In the first case B adds "", which keeps "y"
// at index 2 beside "C".
TEST(ParseNoticeFile, OneNoticePerLineUpToTheFirstEmptyLine) {
  using Texts = std::vector<std::string>;
  const struct {
    const char* file;
    Texts texts;
    Texts links;
  } cases[] = {
      {"<Txt>A<Link>x\r\nB\r\n<Txt>C<Link>y\r\n", {"A", "B", "C"}, {"x", "", "y"}},
      {"<Txt>A<Link>x\r\n\r\n<Txt>C<Link>y\r\n", {"A"}, {"x"}},
      {"<Link>http://h/\r\n", {"<Link>http://h/"}, {""}},  // a leading <Link> is text, tag and all
      {"<Txt>只有文字\r\n", {"<Txt>只有文字"}, {""}},
      {"前<Txt>后<Link>链<Link>接", {"前后"}, {"链接"}},  // no line end after the last line
      {"\r\nA\r\n", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    Texts texts, links;
    ParseNoticeFile(c.file, texts, links);
    EXPECT_EQ(texts, c.texts) << c.file;
    EXPECT_EQ(links, c.links) << c.file;
  }
}

// Bytes outside ASCII pass, as the Chinese text in the first case needs, and an empty body counts
// as text. The NUL case gives its length, because a string built from the bare literal would end
// at "A".
TEST(IsNoticeText, TextHasNoControlBytesButLineEndsAndTabs) {
  const std::pair<std::string, bool> cases[] = {
      {"<Txt>通知\t一<Link>http://x/\r\nB\n", true},
      {"", true},
      {std::string("A\0B", 3), false},
      {"A\x1B[31mB", false},
      {"\x1F\x8B\x08", false},
      {"A\x7F", false},
  };
  // PrintToString escapes control bytes, so a failing case stays readable in the output.
  for (const auto& [body, text] : cases) EXPECT_EQ(IsNoticeText(body), text) << testing::PrintToString(body);
}

class NoticeLineTest : public OnlineFixture {
 protected:
  // Must come before LoadNotices, which fetches at once.
  void PublishNotices(const std::string& file) {
    server_.Answer("/notice.txt", TestHttpServer::Response(200, "OK", file, "Content-Type: text/plain\r\n"));
  }
  // Downloads the notice file and shows it as the main window does.
  void LoadNotices(Dialog& window, NoticeLine& line) {
    // The fetch runs on the calling thread, and its result, which is empty after a failure, goes
    // straight to ShowNotices with the fallback text and link.
    ShowNotices(window, kText, line, FetchNoticeFile(deployment_.notice_url), deployment_.default_notice,
                deployment_.home_page);
  }
  // What the banner shows and opens now.
  std::pair<std::string, std::string> Banner(const NoticeLine& line) {
    // The text comes from the control and the address from the link object inside the line, so a
    // rotation that updated only one of them would be caught.
    return {Control(kText).text, line.banner.link().address()};
  }
};

// Three notices give the cycle A, B, C, A, B: the first is up without a tick, and four ticks prove
// the wrap past the last entry and one step beyond it. B has no link, so its address must become
// empty instead of keeping the one from A.
TEST_F(NoticeLineTest, FirstNoticeAtOnceThenTheOthersInTurn) {
  PublishNotices("<Txt>A<Link>http://x.test/\nB\n<Txt>C<Link>http://y.test/\n");
  using Shown = std::pair<std::string, std::string>;
  InWindow([&](Dialog& window) {
    NoticeLine line;
    LoadNotices(window, line);
    EXPECT_EQ(Banner(line), Shown("A", "http://x.test/"));
    const Shown after_each_tick[] = {{"B", ""}, {"C", "http://y.test/"}, {"A", "http://x.test/"}, {"B", ""}};
    for (const Shown& shown : after_each_tick) {
      ShowNextNotice(window, kText, line);
      EXPECT_EQ(Banner(line), shown);
    }
    // The banner is a link label: it takes clicks and shows the hand.
    EXPECT_TRUE(Control(kText).notify);
    EXPECT_TRUE(Control(kText).hand_cursor);
  });
}

// A failed fetch fills the line with a single entry, the default notice linked to the home page,
// but leaves the control's text as it was until ShowNextNotice runs.
TEST_F(NoticeLineTest, WithoutTheNoticeFileTheDefaultNoticeComesAtTheFirstTick) {
  // Unreachable, a file past the size limit, and a body that is no text (binary, compressed) count alike.
  server_.Answer("/huge.txt", TestHttpServer::Response(200, "OK", std::string(kMaxNoticeFileBytes + 1, 'n')));
  // Here and in the next reply the length is given, because a string built from the bare literal
  // would stop at the first NUL and the rest of the body would not be sent.
  server_.Answer("/binary.txt", TestHttpServer::Response(200, "OK", std::string("<Txt>A\0\x01B\r\n", 11)));
  server_.Answer("/gzip.txt", TestHttpServer::Response(200, "OK", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10)));
  for (const std::string& address :
       {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/notice.txt", server_.Address("/huge.txt"),
        server_.Address("/binary.txt"), server_.Address("/gzip.txt")}) {
    deployment_.notice_url = address;
    InWindow([&](Dialog& window) {
      NoticeLine line;
      LoadNotices(window, line);
      EXPECT_EQ(line.texts, std::vector<std::string>{"默认通知"});
      EXPECT_EQ(line.links, std::vector<std::string>{deployment_.home_page});
      EXPECT_EQ(Control(kText).text, "模板文字");
      // With one notice every tick shows it again.
      for (int tick = 0; tick < 2; ++tick) {
        ShowNextNotice(window, kText, line);
        EXPECT_EQ(Control(kText).text, "默认通知");
        EXPECT_EQ(line.banner.link().address(), deployment_.home_page);
        // The single entry wraps onto itself, so index must not run past the end of texts.
        EXPECT_EQ(line.index, 0);
      }
    });
  }
}

// A file that arrives but starts with an empty line is not a failed fetch: no default notice is
// put in, and the tick has to cope with empty vectors instead of indexing them.
TEST_F(NoticeLineTest, AnEmptyNoticeFileLeavesTheBannerAlone) {
  PublishNotices("\r\n<Txt>A<Link>http://x.test/\r\n");
  InWindow([&](Dialog& window) {
    NoticeLine line;
    LoadNotices(window, line);
    ShowNextNotice(window, kText, line);
    EXPECT_TRUE(line.texts.empty());
    EXPECT_EQ(line.index, 0);
    EXPECT_EQ(Control(kText).text, "模板文字");
  });
}

class StaticLinkTest : public OnlineFixture {};

// With an empty link the static's own text is used. The second case also shows that the scheme is
// matched without regard to case, while the address is passed on unchanged.
TEST_F(StaticLinkTest, AClickOpensAWebAddressAndTurnsTheLinkPurple) {
  const struct {
    std::string link;
    std::string text;   // the static's own text, taken as the link when there is none
    std::string heard;  // the transcript line the click gives
    bool visited;
  } cases[] = {
      {"http://x.test/a", "模板文字", "shell-open\thttp://x.test/a\n", true},
      {"", "HTTPS://y.test/", "shell-open\tHTTPS://y.test/\n", true},
      {"", "", "", false},  // nothing to open: nothing happens
      // Neither a downloaded notice nor a label's text may open a local file or start a program.
      {"file:///etc/passwd", "", "beep\n", false},
      {"/usr/bin/xterm", "", "beep\n", false},
      {"", "普通通知", "beep\n", false},
  };
  for (const auto& c : cases) {
    InWindow([&](Dialog& window) {
      StaticLink link(c.link);
      window.SetItemText(kText, c.text);
      link.SubclassDlgItem(kText, window);
      EXPECT_EQ(Control(kText).text_color, StaticLink::kUnvisitedColor);
      EXPECT_EQ(Control(kText).background_color, Rgb(236, 233, 216));
      out_.str("");
      // The script names the control by its number, which has to match kText, or the hook bound
      // above would not run.
      Perform("click 11\n");
      EXPECT_EQ(Transcript(), c.heard) << c.link << " " << c.text;
      const ColorRef expected = c.visited ? StaticLink::kVisitedColor : StaticLink::kUnvisitedColor;
      EXPECT_EQ(link.color(), expected) << c.link << " " << c.text;
      // The link keeps its own colour and the control has the one it was last given. Both are
      // checked because changing the first has no effect on screen until ApplyColors runs again.
      EXPECT_EQ(Control(kText).text_color, expected);
    });
  }
}

// Success rests on a script standing in for xdg-open: exit status 0, or still running, counts as
// opened, while another status or no program counts as failed. The shell-open line appears in all
// four cases, and a failure adds the beep.
TEST_F(StaticLinkTest, WhatTheDesktopsOpenerSaysDecidesBetweenPurpleAndABeep) {
  TempDir bin;
  const std::string opened = bin / "opened.txt";
  const struct {
    const char* name;
    const char* opener;  // the xdg-open in PATH; null: none at all
    bool visited;
  } cases[] = {
      {"opens", "#!/bin/sh\necho \"$1\" > '%s'\nexit 0\n", true},
      {"fails", "#!/bin/sh\nexit 1\n", false},
      {"missing", nullptr, false},
      // An opener that keeps the browser in the foreground has started it.
      {"stays", "#!/bin/sh\nexec /bin/sleep 5\n", true},
  };
  // The value is copied because the setenv calls below may invalidate the pointer from getenv.
  const char* saved_path = getenv("PATH");
  const std::string path_before = saved_path ? saved_path : "";
  platform_.real_opener = true;
  for (const auto& c : cases) {
    // Removing a file that does not exist is no error, which the first case relies on. For
    // "missing" this removal is what leaves nothing to find.
    std::filesystem::remove(bin / "xdg-open");
    if (c.opener) {
      char script[256];
      // The opener is itself the format string. Only the first one has a %s, filled with the path
      // of opened.txt; the others ignore the extra argument. Script and path together must fit in
      // 255 characters, or the script would be cut.
      std::snprintf(script, sizeof script, c.opener, opened.c_str());
      bin.Write("xdg-open", script);
      // The script needs the execute bit to be started as a program, and owner_all includes it.
      std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    }
    // With the temporary directory alone in PATH, an xdg-open installed on the machine cannot be
    // found. The scripts therefore name /bin/sh and /bin/sleep in full.
    setenv("PATH", bin.path().c_str(), 1);
    InWindow([&](Dialog& window) {
      StaticLink link("http://x.test/a");
      link.SubclassDlgItem(kText, window);
      out_.str("");
      Perform("click 11\n");
      const ColorRef expected = c.visited ? StaticLink::kVisitedColor : StaticLink::kUnvisitedColor;
      EXPECT_EQ(link.color(), expected) << c.name;
      EXPECT_EQ(Control(kText).text_color, expected) << c.name;
      const std::string heard = "shell-open\thttp://x.test/a\n" + std::string(c.visited ? "" : "beep\n");
      EXPECT_EQ(Transcript(), heard) << c.name;
    });
    setenv("PATH", path_before.c_str(), 1);
  }
  // Only the first script writes this file, and later cases leave it in place, so the address it
  // was given can be checked after the loop. The line end comes from echo.
  EXPECT_EQ(TempDir::Read(opened), "http://x.test/a\n");
}

// ApplyColors returns early for a control that is no text static, so the picture gets no colours
// at binding or after the click, while the hook and the hand cursor work as for text.
TEST_F(StaticLinkTest, APictureKeepsItsLookAndStillOpensItsLink) {
  InWindow([&](Dialog& window) {
    StaticLink link("http://x.test/");
    link.SubclassDlgItem(kPicture, window);
    EXPECT_FALSE(Control(kPicture).colored);
    EXPECT_TRUE(Control(kPicture).hand_cursor);
    out_.str("");
    Perform("click 12\n");
    EXPECT_EQ(Transcript(), "shell-open\thttp://x.test/\n");
    EXPECT_FALSE(Control(kPicture).colored);
  });
}

TEST_F(StaticLinkTest, AboutBoxShowsTheDeploymentAndBothLinksOpenTheHomePage) {
  AboutBox box(deployment_);
  // The lines are queued before DoModal, which returns only after "press 1" has ended the dialog.
  // The two reads come before the clicks, so they record the untouched controls.
  platform_.AddLines("read 1069\nread 1070\nclick 1068\nclick 1069\npress 1\n");
  EXPECT_EQ(box.DoModal(), IDOK);
  const std::string open = "shell-open\t" + deployment_.home_page + "\n";
  EXPECT_EQ(Transcript(), U8(u8"dialog\t147\t关于 Quillmere号码处理\n") + U8(u8"control\t1069\t网址：") +
                              deployment_.home_page + "\tunchecked\tenabled\tshown\n" +
                              U8(u8"control\t1070\t客服电话：400-000-0000\tunchecked\tenabled\tshown\n") +
                              open + open + "end\t147\tok\n");
  // The links belong to the box and not to its window, so their colours can still be read after
  // the dialog has closed.
  EXPECT_EQ(box.name_link().color(), StaticLink::kVisitedColor);
  EXPECT_EQ(box.address_link().color(), StaticLink::kVisitedColor);
}

// Without a home page the address line, which would end at its label, is not shown; the name still
// beeps when clicked.
TEST_F(StaticLinkTest, WithoutAHomePageTheAboutBoxHidesTheAddressAndTheNameOnlyBeeps) {
  // StaticLink ignores a click when it finds nothing to open, so the beep means that it found some
  // text that is not a web address.
  AboutBox box(Deployment{});
  platform_.AddLines("read 1069\nclick 1068\npress 1\n");
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(Transcript(), U8(u8"dialog\t147\t关于 Quillmere号码处理\n") +
                              U8(u8"control\t1069\t网址：\tunchecked\tenabled\thidden\n") +
                              "beep\nend\t147\tok\n");
}

}  // namespace
