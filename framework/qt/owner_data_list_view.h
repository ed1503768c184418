#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <vector>

#include "framework/qt/index_ranges.h"

// An owner-data list view in list mode: it holds only an item count and asks for the text of each item
// it draws. Items flow from top to bottom and then into the next column; the view scrolls sideways by
// whole columns. Only the visible items are ever laid out or asked for, so a count of tens of millions
// costs no more to show than a count of ten.
class OwnerDataListView : public QAbstractScrollArea {
 public:
  // Asked for the text of `item`: writes at most size - 1 bytes of GBK text and a zero into `buffer`.
  using TextSource = std::function<void(int item, char* buffer, int size)>;
  // The size of the buffer each item's text is asked into, the platform's display-text buffer.
  static constexpr int kTextBufferSize = 260;

  OwnerDataListView(QWidget* parent, bool multiple_selection, bool show_selection_always,
                    TextSource text_source, std::function<void()> selection_changed);

  // Changing the count keeps the selection of the items that remain, updates the scroll range and
  // repaints; nothing is asked until the view paints.
  void SetItemCount(int count);
  int ItemCount() const { return count_; }
  std::vector<int> SelectedItems() const { return selection_.ToVector(); }
  bool IsSelected(int item) const { return selection_.Contains(item); }
  // Replaces the selection without notifying (a single-selection view keeps the lowest index).
  void SetSelectedItems(const std::vector<int>& items);

  int item_height() const { return item_height_; }
  int column_width() const { return column_width_; }
  int rows_per_column() const { return rows_; }
  int first_visible_column() const;
  // The item under `point` (viewport coordinates), or -1.
  int ItemAt(QPoint point) const;
  // Where `item` is drawn, in viewport coordinates (outside the viewport when it is scrolled away).
  QRect ItemRect(int item) const;
  void EnsureVisible(int item);
  // How many item texts the last paint asked for.
  int items_asked_by_last_paint() const { return items_asked_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;

 private:
  void MeasureItems();
  void UpdateLayout();
  int FullyVisibleColumns() const;
  // Applies a selection change made by the person and tells the dialog when something changed.
  void Commit(const IndexRanges& before);

  bool multiple_;
  bool show_selection_always_;
  TextSource text_source_;
  std::function<void()> selection_changed_;
  int count_ = 0;
  int rows_ = 1;
  int item_height_ = 16;
  int column_width_ = 80;
  IndexRanges selection_;
  int anchor_ = -1;      // where a Shift selection starts
  int focus_item_ = -1;  // the item with the focus rectangle
  int items_asked_ = 0;
  bool laying_out_ = false;
};
