#pragma once

#include <QCheckBox>
#include <QColor>
#include <QRadioButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QTextDocument>
#include <QValidator>
#include <functional>
#include <optional>

// A single-line edit as the dialogs know it: a digits-only edit refuses every other typed character, and
// each character the edit has taken is reported afterwards (the hook of LimitedEdit and its kind).
// Pasted text and text the program sets are not typed characters and are not reported.
// Refuses any edit that would leave characters GBK cannot hold (an emoji, "ä"): the program keeps its
// text in GBK, and such a character would silently become "?", which in a path names another file.
class GbkTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

class TypedEdit : public QLineEdit {
 public:
  TypedEdit(QWidget* parent, bool digits_only, std::function<void()> char_typed);
  bool digits_only() const { return digits_only_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool digits_only_;
  std::function<void()> char_typed_;
};

// A check box that takes a click anywhere on it, as the platform's check boxes do (Qt's take one only on
// the box and its text, and a click on the rest of a wide control went nowhere).
class CheckButton : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A radio button that takes a click anywhere on it, and hands the arrow keys to its window: within a
// group the arrows move to the next or previous button and check it, as the platform's dialogs do.
class RadioButton : public QRadioButton {
 public:
  RadioButton(const QString& text, QWidget* parent, std::function<void(int step)> arrow)
      : QRadioButton(text, parent), arrow_(std::move(arrow)) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(int step)> arrow_;
};

// True when `text` is one or more printable characters, the text of a key that types something.
bool IsTypedText(const QString& text);
bool IsAllDigits(const QString& text);

// The height a line of text in `font` needs to show every glyph whole. The Song-style face draws "_"
// below the descent it reports, so a row only as tall as the font cuts underscores off.
int TextRowHeight(const QFont& font);

// Rows of list boxes, report lists and trees: TextRowHeight plus `padding` pixels, the text centred in
// them, whatever the style would make them; at least `min_width` pixels wide.
class TextRowDelegate : public QStyledItemDelegate {
 public:
  TextRowDelegate(QObject* parent, int padding) : QStyledItemDelegate(parent), padding_(padding) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void set_min_width(int width) { min_width_ = width; }

 private:
  int padding_;
  int min_width_ = 0;
};

// A list box whose horizontal scrolling covers the width the program sets, as the platform's list box
// does, rather than the width of its widest item. The width is that of its rows, so the list view lays
// out and scrolls them itself: a scroll range set over the view's own would be set back by the view at
// its next layout, and the two would show and hide the scroll bars in turn, each time laying the view
// out again, until the stack ran out.
class ExtentListWidget : public QListWidget {
 public:
  explicit ExtentListWidget(QWidget* parent, int row_padding);
  void SetHorizontalExtent(int width);
  int horizontal_extent() const { return extent_; }

 private:
  TextRowDelegate* rows_;
  int extent_ = 0;
};

// A group box drawn as the dialogs were laid out for: the frame's top line runs through the middle of
// the title, so the controls placed just under the title have their room. (Qt's own group box puts the
// whole frame below its title, which crowds the first row of controls.)
class GroupFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A static control: text or picture. It reports a left-button press as a click while it is set to
// notify, and can draw a background of its own behind its text (the way the platform's static draws its
// characters on the background colour its dialog chose), leaving the rest of it transparent.
class StaticLabel : public QLabel {
 public:
  StaticLabel(QWidget* parent, std::function<void()> clicked);
  void set_notify(bool notify) { notify_ = notify; }
  bool notify() const { return notify_; }
  void SetTextBackground(std::optional<QColor> background);
  std::optional<QColor> text_background() const { return background_; }
  // A one-line static whose text, when too long for it, is cut with an ellipsis (Qt::ElideNone: the
  // text wraps as it comes). The whole text is then its tooltip.
  void SetElideMode(Qt::TextElideMode mode) { elide_ = mode; }
  void SetShownText(const QString& text);
  const QString& full_text() const { return full_text_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitText();

  std::function<void()> clicked_;
  bool notify_ = false;
  std::optional<QColor> background_;
  Qt::TextElideMode elide_ = Qt::ElideNone;
  QString full_text_;
};

// A pane that shows a page: HTML as rich text or plain text, read-only. It loads nothing the page
// refers to (images, style sheets, local files: its document has no resources but its own), and a
// clicked link goes to `open_link`, which decides.
class PageView : public QTextBrowser {
 public:
  PageView(QWidget* parent, std::function<void(const QUrl&)> open_link);
};
