/*
 * Passes pages and visibility on to a pane of the parent dialog and remembers which address is
 * shown. Every page goes through Display, which records the address even when there is no window
 * to draw in. The parent pointer marks whether the view exists: before Create and after Destroy,
 * showing or hiding does nothing.
 */
#include "online/notice_view.h"

#include "online/static_link.h"
#include "online/web_page.h"

void NoticeView::Create(Dialog& parent, int id, Rect rect) {
  parent_ = &parent;
  id_ = id;
  parent.peer().CreatePane(id, rect);
}

void NoticeView::Destroy() {
  // The parent's window may already be gone, and then there is no control left to destroy.
  if (parent_ && parent_->has_window()) parent_->peer().DestroyControl(id_);
  parent_ = nullptr;
}

bool NoticeView::IsVisible() const { return parent_ && parent_->IsItemVisible(id_); }

void NoticeView::Show(bool visible) {
  if (parent_) parent_->ShowItem(id_, visible);
}

int NoticeView::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  return CurrentPlatform().MessageBox(parent_, text, caption, style);
}

void NoticeView::Display(const PageContent& page) {
  address_ = page.address;
  if (parent_ && parent_->has_window()) parent_->peer().ShowPage(id_, page);
}

void NoticeView::ShowWelcomePage() { Display(WelcomePage()); }

void NoticeView::SetStartPage(PageContent page) {
  start_page_ = std::move(page);
  ShowStartPage();
}

void NoticeView::ShowStartPage() {
  // Without a start page, a view already at the welcome address is left alone instead of being
  // drawn again.
  if (start_page_) {
    Display(*start_page_);
  } else if (address_ != kWelcomePageAddress) {
    ShowWelcomePage();
  }
}

void NoticeView::StartDownload(std::string_view address) {
  // The flag must be 1 before the direct call to OnDocumentComplete, which otherwise returns
  // without going back to the start page. An address that is refused takes the same way back.
  download_started = 1;
  if (IsWebAddress(address)) CurrentPlatform().ShellOpen(address);
  OnDocumentComplete();
}

void NoticeView::OnDocumentComplete() {
  if (download_started != 1) return;
  download_started = 0;
  ShowStartPage();
}
