#include "framework/qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <memory>

#include "framework/dialog.h"
#include "framework/folder_memory.h"
#include "framework/window_placement.h"
#include "framework/qt/qt_text.h"
#include "framework/qt/qt_window.h"

QStringList FileDialogFilters(std::string_view filter) {
  QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QString patterns = parts[i + 1];
    if (name.isEmpty() && patterns.isEmpty()) break;
    // Qt reads the patterns, separated by blanks, from the parentheses at the end of the name; a name
    // that already ends with them (in either spelling) is shown with Qt's, any other gets them appended.
    QString listed = u'(' + patterns + u')';
    patterns.replace(u';', u' ');
    QString suffix = u'(' + patterns + u')';
    if (!name.endsWith(suffix) && name.endsWith(listed)) name.chop(listed.size());
    filters << (name.endsWith(suffix) ? name : name.trimmed() + u' ' + suffix);
  }
  return filters;
}

std::vector<std::string> NativePaths(const QStringList& paths) {
  std::vector<std::string> native;
  for (const QString& path : paths) {
    QByteArray name = QFile::encodeName(path);
    native.emplace_back(name.constData(), static_cast<size_t>(name.size()));
  }
  return native;
}

namespace {
// The one path a save or folder dialog returned, once the program can name it.
std::optional<std::string> AcceptedPath(Dialog* owner, const QString& path) {
  std::optional<std::vector<std::string>> paths = AcceptChosenPaths(owner, NativePaths({path}));
  if (!paths) return std::nullopt;
  return paths->front();
}
}  // namespace

QWidget* QtPlatform::OwnerWindow(Dialog* owner) const {
  if (owner && owner->has_window()) {
    if (auto* window = dynamic_cast<QtWindow*>(&owner->peer())) return window;
  }
  return TopWindow();
}

namespace {

bool IsResizable(const QtWindow& window) { return window.dialog().dialog_template().style & kResizable; }

// Shows a resizable window where it was when it last closed, as large, maximized if it was; a place
// off every screen (a screen taken away since) gives way to the primary screen's top left corner.
void ShowAtRememberedPlace(QtWindow& window) {
  std::optional<WindowPlacement> placement = RecallWindowPlacement(Profile());
  if (!placement) {
    window.show();
    return;
  }
  QPoint at(placement->left, placement->top);
  if (!QGuiApplication::screenAt(at) && QGuiApplication::primaryScreen())
    at = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  window.move(at);
  window.resize(placement->width, placement->height);
  if (placement->maximized) {
    window.showMaximized();
  } else {
    window.show();
  }
}

void RememberPlace(const QtWindow& window) {
  // The size it has when not maximized, so that restoring it gives that size back next time too.
  const QRect normal = window.isMaximized() ? window.normalGeometry() : QRect(window.pos(), window.size());
  RememberWindowPlacement(Profile(), {normal.x(), normal.y(), normal.width(), normal.height(), window.isMaximized()});
}

}  // namespace

int QtPlatform::RunModal(Dialog& dialog) {
  auto window = std::make_unique<QtWindow>(dialog, TopWindow());
  windows_.push_back(window.get());
  struct Pop {
    std::vector<QtWindow*>& windows;
    ~Pop() { windows.pop_back(); }
  } pop{windows_};
  dialog.HandleCreate(window.get());
  dialog.HandleInitDialog();
  if (!dialog.end_requested()) {
    QEventLoop loop;
    window->SetModalLoop(&loop);
    if (IsResizable(*window)) {
      ShowAtRememberedPlace(*window);
    } else {
      window->show();
    }
    if (shown_hook_) shown_hook_(*window);
    while (!dialog.end_requested()) loop.exec(QEventLoop::DialogExec);
    window->SetModalLoop(nullptr);
    if (IsResizable(*window)) RememberPlace(*window);
  }
  dialog.HandleDestroy();
  window->Detach();
  window->hide();
  return dialog.end_result();
}

namespace {

// The title bar cuts a caption wider than its window ("Tallyvane" over a short message became "..."),
// so a message box is at least as wide as its caption in a bold title font plus the title bar's icon
// and buttons; a longer text makes it wider still, as QMessageBox sizes itself to its text.
void MakeRoomForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont title_font = box.font();
  title_font.setBold(true);
  const int title_bar_button = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  const int width = QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + 5 * title_bar_button;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

int QtPlatform::MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned style) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & kMbIconMask) {
    case kMbIconError:
      icon = QMessageBox::Critical;
      break;
    case kMbIconQuestion:
      icon = QMessageBox::Question;
      break;
    case kMbIconExclamation:
      icon = QMessageBox::Warning;
      break;
    case kMbIconInformation:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::NoButton, OwnerWindow(owner));
  box.setTextFormat(Qt::PlainText);
  struct Choice {
    QPushButton* button;
    int result;
  };
  std::vector<Choice> choices;
  auto add = [&](const char16_t* label, QMessageBox::ButtonRole role, int result) {
    choices.push_back({box.addButton(QString::fromUtf16(label), role), result});
  };
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      add(u"确定", QMessageBox::AcceptRole, IDOK);
      add(u"取消", QMessageBox::RejectRole, IDCANCEL);
      box.setEscapeButton(choices.back().button);
      break;
    case kMbYesNo:
      // As on the platform, a yes/no question has no Esc: it wants one of its two answers.
      add(u"是(&Y)", QMessageBox::YesRole, IDYES);
      add(u"否(&N)", QMessageBox::NoRole, IDNO);
      break;
    default:
      add(u"确定", QMessageBox::AcceptRole, IDOK);
      box.setEscapeButton(choices.back().button);
      break;
  }
  box.setDefaultButton(((style & kMbDefaultButton2) && choices.size() > 1 ? choices[1] : choices[0]).button);
  MakeRoomForCaption(box);
  box.exec();
  for (const Choice& choice : choices) {
    if (box.clickedButton() == choice.button) return choice.result;
  }
  // Closed without a button (only possible where Esc is allowed): the box's cancel answer.
  return (style & kMbButtonMask) == kMbOkCancel ? IDCANCEL : choices.front().result;
}

namespace {

// The folder a dialog for `purpose` opens in: the one remembered for it, else the home folder.
QString StartFolder(FolderPurpose purpose) {
  if (auto folder = FolderMemory(Profile()).Recall(purpose)) return ToQString(*folder);
  return QDir::homePath();
}

void RememberFolder(FolderPurpose purpose, const QString& folder) {
  FolderMemory(Profile()).Remember(purpose, FromQString(QDir::toNativeSeparators(folder)));
}

// The open dialog, taking what was typed into its name field over what is selected in its list: Qt's
// own dialog selects the typed names that its filter shows, and then hands over that selection alone, so
// a typed "c.csv" beside "a.txt" and "b.txt" was dropped while the filter showed text files.
class OpenDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // The files chosen: the typed ones when they all exist, else the dialog's own choice.
  QStringList Chosen() const { return typed_.isEmpty() ? selectedFiles() : typed_; }

 protected:
  void accept() override {
    typed_ = TypedFiles();
    if (!typed_.isEmpty()) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 private:
  // The names in the name field ("a.txt" or "a.txt" "b.csv" ...), relative to the folder shown; nothing
  // unless every one is an existing file.
  QStringList TypedFiles() const {
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return {};
    const QString text = field->text().trimmed();
    QStringList names;
    if (text.contains(u'"')) {
      const QStringList tokens = text.split(u'"');
      for (qsizetype i = 1; i < tokens.size(); i += 2) names << tokens[i];
    } else if (!text.isEmpty()) {
      names << text;
    }
    if (names.size() > 1 && fileMode() != QFileDialog::ExistingFiles) return {};
    QStringList files;
    for (const QString& name : names) {
      const QFileInfo info(directory(), name);
      if (!info.isFile()) return {};
      files << info.absoluteFilePath();
    }
    return files;
  }

  QStringList typed_;
};

// A file dialog as large as the names, sizes and dates of a folder of number files need, in the detail
// view that shows them, with the first of its filters chosen.
void Arrange(QFileDialog& dialog, const QStringList& filters) {
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  dialog.setViewMode(QFileDialog::Detail);
  const QFontMetrics metrics(dialog.font());
  const int width = metrics.horizontalAdvance(QString(130, u'0'));
  dialog.resize(width, metrics.lineSpacing() * 30);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    view->header()->resizeSection(0, width * 2 / 5);
  }
}

}  // namespace

std::optional<std::vector<std::string>> QtPlatform::OpenFiles(Dialog* owner, const OpenFileOptions& options,
                                                              FolderPurpose purpose) {
  OpenDialog dialog(OwnerWindow(owner), QString::fromUtf16(u"打开"), StartFolder(purpose));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.multiple_selection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  Arrange(dialog, FileDialogFilters(options.filter));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) return std::nullopt;
  const QStringList chosen = dialog.Chosen();
  std::optional<std::vector<std::string>> accepted = AcceptChosenPaths(owner, NativePaths(chosen));
  if (accepted) RememberFolder(purpose, QFileInfo(chosen.front()).absolutePath());
  return accepted;
}

std::optional<std::string> QtPlatform::SaveFile(Dialog* owner, const SaveFileOptions& options,
                                                FolderPurpose purpose) {
  QFileDialog dialog(OwnerWindow(owner), QString::fromUtf16(u"另存为"), StartFolder(purpose));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwrite_prompt);
  const QStringList filters = FileDialogFilters(options.filter);
  Arrange(dialog, filters);
  // Choosing another type than the first gives a name typed without an extension the type's own, since
  // the choice decides what is written (the first type keeps names as typed).
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
    QString suffix;
    if (filters.indexOf(filter) > 0) {
      QString first_pattern = filter.section(u'(', -1).section(u')', 0, 0).section(u' ', 0, 0);
      if (first_pattern.startsWith(u"*.")) suffix = first_pattern.mid(2);
    }
    dialog.setDefaultSuffix(suffix);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().front();
  std::optional<std::string> accepted = AcceptedPath(owner, path);
  if (accepted) RememberFolder(purpose, QFileInfo(path).absolutePath());
  return accepted;
}

std::optional<std::string> QtPlatform::BrowseFolder(std::string_view prompt, FolderPurpose purpose) {
  QFileDialog dialog(TopWindow(), ToQString(prompt), StartFolder(purpose));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().front();
  std::optional<std::string> accepted = AcceptedPath(nullptr, folder);
  if (accepted) RememberFolder(purpose, QFileInfo(folder).absoluteFilePath());
  return accepted;
}

namespace {
// Texts are converted in pieces of about this many characters, the bar moving after each.
constexpr qsizetype kClipboardPiece = 1 << 20;
}  // namespace

std::optional<std::string> QtPlatform::ClipboardText() {
  NullProgress none;
  return ClipboardText(none);
}

std::optional<std::string> QtPlatform::ClipboardText(Progress& progress) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) {
    progress.SetPos(100);
    return std::nullopt;
  }
  const QString text = mime->text();
  std::string gbk;
  gbk.reserve(static_cast<size_t>(text.size()));
  for (qsizetype at = 0; at < text.size();) {
    qsizetype length = std::min(kClipboardPiece, text.size() - at);
    // A piece never ends between the two halves of a character outside the basic plane.
    if (at + length < text.size() && text[at + length - 1].isHighSurrogate()) ++length;
    gbk += FromQString(text.mid(at, length));
    at += length;
    progress.SetPos(static_cast<int>(100 * at / text.size()));
  }
  progress.SetPos(100);
  return gbk;
}

bool QtPlatform::SetClipboardText(std::string_view text) {
  NullProgress none;
  return SetClipboardText(text, none);
}

bool QtPlatform::SetClipboardText(std::string_view text, Progress& progress) {
  QString unicode;
  unicode.reserve(static_cast<qsizetype>(text.size()));
  for (size_t at = 0; at < text.size();) {
    // Pieces end after a line end (or after a single-byte character), never inside a GBK character.
    size_t length = std::min(static_cast<size_t>(kClipboardPiece), text.size() - at);
    if (at + length < text.size()) {
      const size_t line_end = text.rfind('\n', at + length - 1);
      if (line_end != std::string_view::npos && line_end >= at) {
        length = line_end + 1 - at;
      } else {
        length = text.size() - at;  // one line longer than a piece: taken whole
      }
    }
    unicode += ToQString(text.substr(at, length));
    at += length;
    progress.SetPos(static_cast<int>(100 * static_cast<int64_t>(at) / static_cast<int64_t>(text.size())));
  }
  QGuiApplication::clipboard()->setText(unicode);
  progress.SetPos(100);
  return true;
}

void QtPlatform::ShowTextWindow(Dialog* owner, std::string_view caption, std::string_view text) {
  QDialog window(OwnerWindow(owner), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  window.setWindowTitle(ToQString(caption));
  auto* layout = new QVBoxLayout(&window);
  auto* view = new QPlainTextEdit(&window);
  view->setReadOnly(true);
  view->setPlainText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  layout->addWidget(view);
  auto* buttons = new QDialogButtonBox(&window);
  QPushButton* close = buttons->addButton(QString::fromUtf16(u"关闭"), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  layout->addWidget(buttons);
  // Wide enough for the help's longest lines, tall enough for a page of them.
  const QFontMetrics metrics(view->font());
  window.resize(metrics.horizontalAdvance(QString(80, u'M')), metrics.lineSpacing() * 36);
  window.exec();
}

bool QtPlatform::ShellOpen(std::string_view address) { return OpenWithDesktop(address); }

bool QtPlatform::StartProgram(const std::vector<std::string>& argv) { return SpawnDetached(argv); }

void QtPlatform::Beep() { QApplication::beep(); }
