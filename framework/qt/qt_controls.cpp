/*
 * Qt widgets fitted to the dialogs, with the text and measuring helpers they use. The input
 * handlers deal with their special case, leave the rest to the Qt base class and report through
 * callbacks given at construction. List rows take their height and least width from one delegate,
 * and eliding labels recompute their text from a kept full copy when their size or font changes.
 */
#include "framework/qt/qt_controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include "framework/qt/qt_text.h"

// Arrow keys return without reaching QRadioButton, whose own arrow handling would otherwise run as
// well. The callback is called unchecked, so it must not be empty.
void RadioButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      arrow_(-1);
      return;
    case Qt::Key_Down:
    case Qt::Key_Right:
      arrow_(1);
      return;
    default:
      QRadioButton::keyPressEvent(event);
  }
}

bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (!c.isPrint()) return false;
  }
  return true;
}

// An empty text counts as digits, which inputMethodEvent relies on: composition updates that
// commit nothing must pass. Full-width digits do not count.
bool IsAllDigits(const QString& text) {
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// QLineEdit passes the whole text as the edit would leave it, and undoes the edit on Invalid.
// Intermediate is not used, since further typing cannot mend a character that does not convert.
QValidator::State GbkTextValidator::validate(QString& input, int&) const {
  QByteArray utf8 = input.toUtf8();
  bool fits = ConvertCodePageExact(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                                   kCodePageUtf8, kCodePageGbk)
                  .has_value();
  return fits ? Acceptable : Invalid;
}

TypedEdit::TypedEdit(QWidget* parent, bool digits_only, std::function<void()> char_typed)
    : QLineEdit(parent), digits_only_(digits_only), char_typed_(std::move(char_typed)) {
  setValidator(new GbkTextValidator(this));
}

void TypedEdit::keyPressEvent(QKeyEvent* event) {
  // Shortcuts such as Ctrl+V carry control characters, never printable text, so they pass untouched.
  bool typed = IsTypedText(event->text()) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (typed && digits_only_ && !IsAllDigits(event->text())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
  if (typed && char_typed_) char_typed_();
}

void TypedEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Text composed with an input method arrives here instead of as key presses.
  QString committed = event->commitString();
  if (digits_only_ && !IsAllDigits(committed)) {
    // A commit such as "12a" is refused whole, not filtered. The replacement event carries no
    // commit string but keeps the preedit text, so the composition on screen still follows the
    // input method.
    QInputMethodEvent refused(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&refused);
    return;
  }
  QLineEdit::inputMethodEvent(event);
  if (!committed.isEmpty() && char_typed_) char_typed_();
}

int TextRowHeight(const QFont& font) {
  QFontMetrics metrics(font);
  // The deepest and the tallest strokes of the characters a list shows: descenders, "_" and "|".
  return std::max(metrics.height(), metrics.boundingRect(QStringLiteral("_gjpqy|")).height());
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // A larger height from the style is kept: with a text height of 15 and padding of 2, a hint of
  // 14 becomes 17, while one of 20 stays 20.
  size.setHeight(std::max(size.height(), TextRowHeight(option.font) + padding_));
  size.setWidth(std::max(size.width(), min_width_));
  return size;
}

ExtentListWidget::ExtentListWidget(QWidget* parent, int row_padding)
    : QListWidget(parent), rows_(new TextRowDelegate(this, row_padding)) {
  setItemDelegate(rows_);
}

void ExtentListWidget::SetHorizontalExtent(int width) {
  extent_ = std::max(width, 0);
  rows_->set_min_width(extent_);
  // The rows are measured again, and the scroll range follows from them.
  doItemsLayout();
}

void GroupFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFontMetrics metrics(font());
  // Measured without the mnemonic marks, but drawn from title() so that the marked letter is
  // underlined.
  QString shown = WithoutMnemonics(title());
  const int line_y = metrics.height() / 2;
  const int text_left = metrics.averageCharWidth() + 3;
  QRect text_rect(text_left, 0, metrics.horizontalAdvance(shown), metrics.height());
  // An etched frame: a dark line with a light one just inside it.
  QRect frame = rect().adjusted(0, line_y, -1, -1);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Light));
  // drawRect puts its right and bottom lines one pixel past the rectangle. In a box 100 wide the
  // dark sides fall on columns 0 and 98, the light ones on 1 and 99.
  painter.drawRect(frame.adjusted(1, 1, 0, 0));
  if (shown.isEmpty()) return;
  // Clears the frame line behind the title, so it must come after the frame and before the text.
  painter.fillRect(text_rect.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   title());
}

StaticLabel::StaticLabel(QWidget* parent, std::function<void()> clicked)
    : QLabel(parent), clicked_(std::move(clicked)) {}

void StaticLabel::SetTextBackground(std::optional<QColor> background) {
  background_ = background;
  update();
}

void StaticLabel::SetShownText(const QString& text) {
  full_text_ = text;
  FitText();
}

void StaticLabel::FitText() {
  if (elide_ == Qt::ElideNone) {
    setText(full_text_);
    return;
  }
  QString shown = fontMetrics().elidedText(full_text_, elide_, contentsRect().width());
  setText(shown);
  setToolTip(shown == full_text_ ? QString() : full_text_);
}

void StaticLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (elide_ != Qt::ElideNone) FitText();
}

void StaticLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange && elide_ != Qt::ElideNone) FitText();
}

void StaticLabel::mousePressEvent(QMouseEvent* event) {
  if (notify_ && event->button() == Qt::LeftButton) {
    event->accept();
    if (clicked_) clicked_();
    return;
  }
  QLabel::mousePressEvent(event);
}

void StaticLabel::paintEvent(QPaintEvent* event) {
  if (background_ && pixmap().isNull() && !text().isEmpty()) {
    // This painter must end with the block, because QLabel opens its own on the same widget and
    // then draws the text over the fill.
    QPainter painter(this);
    int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    QRect behind = fontMetrics().boundingRect(contentsRect(), flags, text()) & contentsRect();
    painter.fillRect(behind, *background_);
  }
  QLabel::paintEvent(event);
}

namespace {
// A text document that fetches nothing: Qt's own document reads any local file a page names, and a page
// may come from anywhere.
class ClosedDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};
}  // namespace

PageView::PageView(QWidget* parent, std::function<void(const QUrl&)> open_link) : QTextBrowser(parent) {
  // Replaced before any page is set, since the new document starts empty. The view is its parent
  // and deletes it.
  setDocument(new ClosedDocument(this));
  // With link opening off, the browser still emits anchorClicked but does not navigate by itself.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  QObject::connect(this, &QTextBrowser::anchorClicked, this,
                   [open = std::move(open_link)](const QUrl& url) { open(url); });
}
