#include "online/notice_view.h"

#include "online/web_page.h"

void CNoticeView::Create(Dialog& parent, int id, Rect rect) {
  parent_ = &parent;
  id_ = id;
  parent.peer().CreatePane(id, rect);
}

void CNoticeView::Destroy() {
  if (parent_ && parent_->has_window()) parent_->peer().DestroyControl(id_);
  parent_ = nullptr;
}

bool CNoticeView::IsVisible() const { return parent_ && parent_->IsItemVisible(id_); }

void CNoticeView::Show(bool visible) {
  if (parent_) parent_->ShowItem(id_, visible);
}

int CNoticeView::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  return CurrentPlatform().MessageBox(parent_, text, caption, style);
}

void CNoticeView::Navigate(std::string_view address) {
  address_ = address;
  if (!parent_ || !parent_->has_window()) return;
  WebPage page = LoadWebPage(address_);
  switch (page.kind) {
    case WebPage::Kind::kPage:
      break;
    case WebPage::Kind::kDownload:
      // LoadWebPage only finds downloads at http addresses: a web address for the browser.
      CurrentPlatform().ShellOpen(address_);
      page.content = DownloadPage(address_);
      break;
    case WebPage::Kind::kUnavailable:
      page.content = UnavailablePage(address_);
      break;
  }
  parent_->peer().ShowPage(id_, page.content);
  OnDocumentComplete();
}

void CNoticeView::OnDocumentComplete() {
  if (download_started != 1) return;
  download_started = 0;
  Navigate(start_page);
}
