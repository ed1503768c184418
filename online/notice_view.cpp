#include "online/notice_view.h"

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

void CNoticeView::Navigate(std::string_view address) { address_ = address; }
