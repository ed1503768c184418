/*
 * Runs the start-up requests and brings their results into the notice view and the banner.
 * AddStartupSteps queues two functions per deployed address: the first makes the request, the
 * second applies its result on the user-interface thread. Results are applied inside Start after a
 * full wait, or on later ticks of kStartupTimer. The requests share startup_ends_ and the cancel
 * flag, so the end time must be set before the steps start.
 */
#include "online/online_services.h"

#include <algorithm>

#include "online/about_box.h"
#include "online/update_check.h"
#include "online/web_page.h"
#include "resources/resource_ids.h"

namespace mw = main_window;

std::optional<RequestLimits> OnlineServices::Limits(size_t max_body_bytes) const {
  using std::chrono::milliseconds;
  // With a request deadline of 1000 ms and 400 ms left of the start-up, the request gets 400 ms.
  // Less than one whole millisecond left rounds down to 0 and gives no request.
  const auto left = std::chrono::duration_cast<milliseconds>(startup_ends_ - std::chrono::steady_clock::now());
  if (left <= milliseconds(0)) return std::nullopt;
  return RequestLimits{max_body_bytes, std::min(options_.request_deadline, left), steps_.cancel_flag()};
}

void OnlineServices::Start(Dialog& window, Rect view_rect) {
  window_ = &window;
  // The banner's template text stands in while the deployment names no default notice of its own.
  if (!options_.deployment.default_notice.empty())
    window.SetItemText(mw::kNoticeBanner, options_.deployment.default_notice);
  // Read back from the control, this holds either the deployment's text or the template's, and
  // ShowNotices later falls back on it.
  default_notice_ = window.GetItemText(mw::kNoticeBanner);
  view_.Create(window, mw::kNoticeView, view_rect);
  view_.ShowWelcomePage();
  if (options_.network == StartupNetwork::kOff) return;
  AddStartupSteps();
  if (steps_.empty()) return;
  startup_ends_ = std::chrono::steady_clock::now() + options_.startup_deadline;
  steps_.Start();
  // Waiting first means that a single TakeUpArrived finds all results, so this mode needs no
  // timer.
  if (options_.network == StartupNetwork::kBeforeFirstInput) {
    steps_.WaitForAll();
    steps_.TakeUpArrived();
  } else {
    window.SetTimer(mw::kStartupTimer, kAnswerPollMs);
  }
}

void OnlineServices::AddStartupSteps() {
  const Deployment& d = options_.deployment;
  using Text = std::optional<std::string>;
  if (!d.update_url.empty()) {
    // Limits is called when the step runs and not when it is queued, so the time spent by earlier
    // steps counts against it.
    steps_.Add<Text>(
        [this, url = d.update_url]() -> Text {
          std::optional<RequestLimits> limits = Limits(kMaxVersionFileBytes);
          return limits ? FetchVersionFile(url, *limits) : std::nullopt;
        },
        [this](Text& version_file) {
          if (version_file) OfferUpdate(view_, *version_file);
        });
  }
  if (!d.start_page.empty()) {
    using Page = std::optional<PageContent>;
    steps_.Add<Page>(
        [this, url = d.start_page]() -> Page {
          std::optional<RequestLimits> limits = Limits(kMaxPageBytes);
          return limits ? LoadWebPage(url, *limits) : std::nullopt;
        },
        [this](Page& page) {
          // A start page that cannot be had leaves the welcome page, never an error page.
          if (page) view_.SetStartPage(std::move(*page));
        });
  }
  if (!d.notice_url.empty()) {
    steps_.Add<Text>(
        [this, url = d.notice_url]() -> Text {
          std::optional<RequestLimits> limits = Limits(kMaxNoticeFileBytes);
          return limits ? FetchNoticeFile(url, *limits) : std::nullopt;
        },
        [this](Text& notice_file) {
          // Unlike the other two steps, this one also acts on an empty result: ShowNotices then
          // puts in the default notice.
          ShowNotices(*window_, mw::kNoticeBanner, line_, notice_file, default_notice_,
                      options_.deployment.home_page);
        });
  }
}

void OnlineServices::TakeUpAnswers() {
  // Each tick polls again until TakeUpArrived returns true, which ends the timer.
  if (steps_.TakeUpArrived() && window_ && window_->has_window()) window_->KillTimer(mw::kStartupTimer);
}

void OnlineServices::OnTimer(int timer_id) {
  if (timer_id == mw::kNoticeTimer && window_) ShowNextNotice(*window_, mw::kNoticeBanner, line_);
  if (timer_id == mw::kStartupTimer) TakeUpAnswers();
}

void OnlineServices::HideNoticeView() {
  if (view_.IsVisible()) view_.Show(false);
}

void OnlineServices::Stop() {
  // Cancelling comes first because the queued functions reach view_, line_ and window_ through
  // this object.
  steps_.Cancel();
  if (window_ && window_->has_window()) window_->KillTimer(mw::kStartupTimer);
  view_.Destroy();
  line_.texts.clear();
  line_.links.clear();
}

void OnlineServices::ShowAboutBox() const {
  AboutBox box(options_.deployment);
  box.DoModal();
}

// The leading :: selects the free function; without it the name would find this method, which
// takes no argument.
void OnlineServices::OpenHomePage() const { ::OpenHomePage(options_.deployment.home_page); }
