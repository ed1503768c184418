#pragma once

#include <chrono>
#include <string>

#include "framework/dialog.h"
#include "online/background_steps.h"
#include "online/deployment.h"
#include "online/http_transfer.h"
#include "online/notice_line.h"
#include "online/notice_view.h"

// How the start-up network steps (update check, start page, notice file) run.
enum class StartupNetwork {
  kOff,               // not at all: script mode without --online
  kInBackground,      // the desktop: the window shows at once, the answers are taken up as they arrive
  kBeforeFirstInput,  // script mode with --online: the start waits for every answer, so runs repeat
};

struct OnlineOptions {
  Deployment deployment;
  StartupNetwork network = StartupNetwork::kInBackground;
  // The overall deadline of each start-up request (tests shorten it).
  std::chrono::milliseconds request_deadline = RequestLimits::kDeadline;
  // The time all start-up requests together may take: a step that starts later than that makes no
  // request. Script mode waits for the answers before its first line, and takes a shorter bound.
  std::chrono::milliseconds startup_deadline = RequestLimits::kDeadline;
  static constexpr std::chrono::milliseconds kScriptStartupDeadline{10000};
};

// The online part of the main window: the notice view over the target list, the notice line with its
// banner (1057), the start-up network steps, the About box and "软件升级". Every address comes from the
// deployment; a service that is not deployed asks nothing of the network. Network failures are silent:
// they only change what the view and the banner show. The window calls these on the user-interface
// thread; the network requests run on a thread of their own (or, before the first input, while the
// start waits for them), and their answers are taken up here on the user-interface thread, in the order
// update check, start page, notices.
class OnlineServices {
 public:
  // The timer that takes up the start-up answers as they arrive (the desktop only).
  static constexpr int kAnswerPollMs = 100;

  explicit OnlineServices(OnlineOptions options) : options_(std::move(options)) {}

  // The main window's initialisation: the banner shows the deployment's default notice, the notice view
  // is created over `view_rect` with the welcome page, and the start-up steps the deployment asks for
  // begin. Before the first input (script mode) they have all been taken up when this returns: the
  // update question asked, the start page shown, the notices in the banner.
  void Start(Dialog& window, Rect view_rect);
  // The main window's timers: the notice rotation, and the start-up answers.
  void OnTimer(int timer_id);
  // The first refresh of the target list hides the view for the rest of the run.
  void HideNoticeView();
  // The main window is being destroyed: requests in flight are given up (the call returns within about
  // a second), the view is destroyed, and the notices are emptied. The window stops the rotation timer.
  void Stop();

  void ShowAboutBox() const;
  void OpenHomePage() const;

  const NoticeView& notice_view() const { return view_; }
  const NoticeLine& notice_line() const { return line_; }

 private:
  // The limits of a request that starts now: its own deadline, shortened to what is left of the
  // start-up's; nothing when no time is left.
  std::optional<RequestLimits> Limits(size_t max_body_bytes) const;
  void AddStartupSteps();
  void TakeUpAnswers();

  OnlineOptions options_;
  Dialog* window_ = nullptr;
  NoticeView view_;
  NoticeLine line_;
  std::string default_notice_;
  std::chrono::steady_clock::time_point startup_ends_;
  BackgroundSteps steps_;
};
