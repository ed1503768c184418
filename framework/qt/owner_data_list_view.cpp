/*
 * Shows items in columns, filled from top to bottom and then from left to right, without keeping
 * their texts: paintEvent asks text_source_ for the cells it has to draw. The horizontal scroll
 * bar counts columns, not pixels. UpdateLayout derives the number of rows and the bar's range from
 * size, font and item count, and has to run whenever one of them changes. Mouse and keyboard
 * actions change the selection and end in Commit, which reports a difference; SetItemCount and
 * SetSelectedItems change it without a report.
 */
#include "framework/qt/owner_data_list_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "framework/qt/qt_controls.h"
#include "framework/qt/qt_text.h"

namespace {
// Room around a label's text, and between the widest label (an 11-digit number) and the next column.
constexpr int kLabelPadding = 2;
constexpr int kColumnGap = 14;
}  // namespace

OwnerDataListView::OwnerDataListView(QWidget* parent, bool multiple_selection, bool show_selection_always,
                                     TextSource text_source, std::function<void()> selection_changed)
    : QAbstractScrollArea(parent),
      multiple_(multiple_selection),
      show_selection_always_(show_selection_always),
      text_source_(std::move(text_source)),
      selection_changed_(std::move(selection_changed)) {
  // Both bars begin hidden; UpdateLayout turns the horizontal one on when the items overflow.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole dirty area itself, so Qt need not erase it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setBackgroundRole(QPalette::Base);
  MeasureItems();
}

// Sets both cell sizes before calling UpdateLayout, which divides by them. With digits 7 pixels
// wide a column takes 77 + 4 + 14 = 95 pixels.
void OwnerDataListView::MeasureItems() {
  QFontMetrics metrics(font());
  item_height_ = TextRowHeight(font()) + 4;
  column_width_ = metrics.horizontalAdvance(QStringLiteral("00000000000")) + 2 * kLabelPadding + kColumnGap;
  UpdateLayout();
}

void OwnerDataListView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) MeasureItems();
}

void OwnerDataListView::SetItemCount(int count) {
  count_ = std::max(count, 0);
  // Selection, focus and anchor must not point past the new end. Going from 10 items to 5 turns a
  // selection of 3-8 into 3-4 and a focus on item 7 into -1, which means none.
  selection_.Truncate(count_);
  if (focus_item_ >= count_) focus_item_ = -1;
  if (anchor_ >= count_) anchor_ = -1;
  UpdateLayout();
  viewport()->update();
}

void OwnerDataListView::SetSelectedItems(const std::vector<int>& items) {
  selection_.Clear();
  for (int item : items) {
    if (item < 0 || item >= count_) continue;
    // With single selection the set holds at most one index at this point, so ToVector stays short
    // and front() is that index.
    if (!multiple_) {
      // The lowest index wins, as it does for every backend.
      if (!selection_.empty() && selection_.ToVector().front() < item) continue;
      selection_.Clear();
    }
    selection_.Add(item, item);
  }
  viewport()->update();
}

int OwnerDataListView::first_visible_column() const { return horizontalScrollBar()->value(); }

int OwnerDataListView::FullyVisibleColumns() const {
  // A view narrower than one column still counts as one, so that paging always has a distance to
  // move.
  return std::max(1, viewport()->width() / column_width_);
}

void OwnerDataListView::UpdateLayout() {
  // Changing the scroll bar policy can resize the viewport and lead back here through resizeEvent;
  // the flag stops that recursion.
  if (laying_out_) return;
  laying_out_ = true;
  // The scroll bar takes height from the items, so whether it is needed is decided on the whole area:
  // with it shown the view holds fewer items, so an overflow without it is an overflow with it.
  QRect area = contentsRect();
  int bar_height = horizontalScrollBar()->sizeHint().height();
  int rows_without_bar = std::max(1, area.height() / item_height_);
  int columns_without_bar = std::max(1, area.width() / column_width_);
  // With 5 rows and 3 columns, 15 items fit without the bar and a 16th brings it in.
  bool need_bar = static_cast<long long>(rows_without_bar) * columns_without_bar < count_;
  rows_ = need_bar ? std::max(1, (area.height() - bar_height) / item_height_) : rows_without_bar;
  Qt::ScrollBarPolicy policy = need_bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
  // Rounded up: 11 items in 5 rows make (11 - 1) / 5 + 1 = 3 columns.
  int columns = count_ == 0 ? 0 : (count_ - 1) / rows_ + 1;
  int visible = std::max(1, area.width() / column_width_);
  QScrollBar* bar = horizontalScrollBar();
  // The highest value brings the last column to the right edge: 10 columns with 3 visible scroll
  // from 0 to 7.
  bar->setRange(0, std::max(0, columns - visible));
  bar->setPageStep(visible);
  bar->setSingleStep(1);
  laying_out_ = false;
}

void OwnerDataListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateLayout();
}

// In viewport coordinates; a column scrolled off to the left gets a negative x. With 5 rows and
// column 1 leftmost, item 12 lies in column 12 / 5 - 1 = 1, row 2.
QRect OwnerDataListView::ItemRect(int item) const {
  int column = item / rows_ - first_visible_column();
  int row = item % rows_;
  return QRect(column * column_width_, row * item_height_, column_width_, item_height_);
}

// The reverse of ItemRect. Gives -1 for a point outside the cells or in an empty cell after the
// last item; such a cell's index may exceed an int, hence the 64 bits.
int OwnerDataListView::ItemAt(QPoint point) const {
  if (point.x() < 0 || point.y() < 0 || point.x() >= viewport()->width()) return -1;
  int row = point.y() / item_height_;
  if (row >= rows_) return -1;
  long long item = (static_cast<long long>(first_visible_column()) + point.x() / column_width_) * rows_ + row;
  return item < count_ ? static_cast<int>(item) : -1;
}

// Scrolls no further than needed. With columns 4 to 6 in view, column 2 becomes the first, while
// column 9 becomes the last by setting the first to 9 - 3 + 1 = 7.
void OwnerDataListView::EnsureVisible(int item) {
  if (item < 0 || item >= count_) return;
  int column = item / rows_;
  int first = first_visible_column();
  int visible = FullyVisibleColumns();
  if (column < first) {
    horizontalScrollBar()->setValue(column);
  } else if (column >= first + visible) {
    horizontalScrollBar()->setValue(column - visible + 1);
  }
}

void OwnerDataListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().base());
  items_asked_ = 0;
  if (count_ == 0) return;

  const bool focused = hasFocus();
  const bool show_selection = focused || show_selection_always_;
  const QFontMetrics metrics(font());
  const int first_column = first_visible_column();
  // One more than fits whole, so that the column cut off at the right edge is drawn too.
  const int columns = viewport()->width() / column_width_ + 1;
  char buffer[kTextBufferSize];
  for (int c = 0; c < columns; ++c) {
    QRect column_rect(c * column_width_, 0, column_width_, rows_ * item_height_);
    if (!column_rect.intersects(dirty)) continue;
    for (int row = 0; row < rows_; ++row) {
      long long index = (static_cast<long long>(first_column) + c) * rows_ + row;
      // Indexes rise along the walk, so the first one past the end finishes the paint.
      if (index >= count_) return;
      int item = static_cast<int>(index);
      QRect cell(c * column_width_, row * item_height_, column_width_, item_height_);
      if (!cell.intersects(dirty)) continue;
      // Ended before the call in case the source writes nothing, and after it in case the source
      // fills the buffer to its last byte.
      buffer[0] = '\0';
      text_source_(item, buffer, kTextBufferSize);
      buffer[kTextBufferSize - 1] = '\0';
      ++items_asked_;
      QString text = ToQString(buffer);
      // The label keeps one pixel free on each side of the cell and pads its text: a column of 95
      // pixels leaves 95 - 2 - 4 = 89.
      const int room = column_width_ - 2 - 2 * kLabelPadding;
      int text_width = metrics.horizontalAdvance(text);
      if (text_width > room) {
        // An entry wider than its column ends in an ellipsis rather than under the next column's text.
        text = metrics.elidedText(text, Qt::ElideRight, room);
        text_width = metrics.horizontalAdvance(text);
      }
      int label_width = text_width + 2 * kLabelPadding;
      QRect label(cell.left() + 1, cell.top() + 1, label_width, cell.height() - 2);
      QPalette::ColorRole text_role = QPalette::Text;
      if (show_selection && selection_.Contains(item)) {
        // Without the focus the selection is drawn in the face colour, as the platform does.
        painter.fillRect(label, palette().color(focused ? QPalette::Highlight : QPalette::Button));
        text_role = focused ? QPalette::HighlightedText : QPalette::ButtonText;
      }
      painter.setPen(palette().color(text_role));
      painter.drawText(label.adjusted(kLabelPadding, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      if (focused && item == focus_item_) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = label;
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
      }
    }
  }
}

// `before` is a copy taken ahead of the action. The repaint is unconditional, because the focused
// item may have moved while the selection stayed equal.
void OwnerDataListView::Commit(const IndexRanges& before) {
  viewport()->update();
  if (!(selection_ == before) && selection_changed_) selection_changed_();
}

void OwnerDataListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  IndexRanges before = selection_;
  int item = ItemAt(event->position().toPoint());
  // In a single-selection view both modifiers count as not pressed, which keeps the selection to
  // one item.
  bool ctrl = multiple_ && (event->modifiers() & Qt::ControlModifier);
  bool shift = multiple_ && (event->modifiers() & Qt::ShiftModifier);
  if (item < 0) {
    // A click beside the items clears the selection, unless it is meant to extend it.
    if (!ctrl && !shift) selection_.Clear();
  } else if (shift) {
    // The anchor stays where it is, so that further Shift clicks stretch or shrink the range from
    // the same item. With Ctrl held as well, the range is added to what is already selected.
    if (anchor_ < 0) anchor_ = item;
    if (!ctrl) selection_.Clear();
    selection_.Add(std::min(anchor_, item), std::max(anchor_, item));
    focus_item_ = item;
  } else if (ctrl) {
    selection_.Toggle(item);
    anchor_ = focus_item_ = item;
  } else {
    selection_.Clear();
    selection_.Add(item, item);
    anchor_ = focus_item_ = item;
  }
  Commit(before);
}

// Works out a target from the focused item, or from item 0 when there is none, then applies the
// modifiers: Shift selects from the anchor to the target, Ctrl alone moves only the focus, and
// otherwise the target becomes the whole selection.
void OwnerDataListView::keyPressEvent(QKeyEvent* event) {
  if (count_ == 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  int current = focus_item_ < 0 ? 0 : focus_item_;
  int last = count_ - 1;
  int page = rows_ * FullyVisibleColumns();
  int target;
  switch (event->key()) {
    case Qt::Key_Up:
      target = std::max(current - 1, 0);
      break;
    case Qt::Key_Down:
      target = std::min(current + 1, last);
      break;
    case Qt::Key_Left:
      target = current >= rows_ ? current - rows_ : current;
      break;
    case Qt::Key_Right:
      // Where the next column has no item in this row, the last item is taken: with 5 rows and 12
      // items, item 8 goes to min(13, 11) = 11. In the last column nothing moves.
      target = current / rows_ < last / rows_ ? std::min(current + rows_, last) : current;
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = last;
      break;
    case Qt::Key_PageUp:
      target = std::max(current - page, 0);
      break;
    case Qt::Key_PageDown:
      // The sum is taken in 64 bits, so that it cannot overflow before it is cut to `last`.
      target = static_cast<int>(std::min<long long>(static_cast<long long>(current) + page, last));
      break;
    case Qt::Key_Space:
      // Toggles the item that Ctrl with the arrow keys reached without selecting, so scattered
      // items can be picked from the keyboard.
      if (multiple_ && (event->modifiers() & Qt::ControlModifier) && focus_item_ >= 0) {
        IndexRanges before = selection_;
        selection_.Toggle(focus_item_);
        anchor_ = focus_item_;
        Commit(before);
        return;
      }
      QAbstractScrollArea::keyPressEvent(event);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  IndexRanges before = selection_;
  bool shift = multiple_ && (event->modifiers() & Qt::ShiftModifier);
  bool ctrl = multiple_ && (event->modifiers() & Qt::ControlModifier);
  if (shift) {
    if (anchor_ < 0) anchor_ = current;
    if (!ctrl) selection_.Clear();
    selection_.Add(std::min(anchor_, target), std::max(anchor_, target));
  } else if (!ctrl) {
    selection_.Clear();
    selection_.Add(target, target);
    anchor_ = target;
  }
  focus_item_ = target;
  EnsureVisible(target);
  Commit(before);
}

void OwnerDataListView::wheelEvent(QWheelEvent* event) {
  // The view only scrolls sideways, so the wheel moves through the columns.
  QApplication::sendEvent(horizontalScrollBar(), event);
}

void OwnerDataListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The selection colours and the focus frame depend on the focus, so the items are drawn again.
  viewport()->update();
}

void OwnerDataListView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// The bar counts columns, so the distances passed in are not pixels; the view is drawn anew from
// the bar's value.
void OwnerDataListView::scrollContentsBy(int, int) { viewport()->update(); }
