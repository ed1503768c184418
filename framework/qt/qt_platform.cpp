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
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <memory>

#include "framework/dialog.h"
#include "framework/folder_memory.h"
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
    window->show();
    if (shown_hook_) shown_hook_(*window);
    while (!dialog.end_requested()) loop.exec(QEventLoop::DialogExec);
    window->SetModalLoop(nullptr);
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

}  // namespace

std::optional<std::vector<std::string>> QtPlatform::OpenFiles(Dialog* owner, const OpenFileOptions& options,
                                                              FolderPurpose purpose) {
  QFileDialog dialog(OwnerWindow(owner), QString::fromUtf16(u"打开"), StartFolder(purpose));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.multiple_selection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilters(FileDialogFilters(options.filter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  std::optional<std::vector<std::string>> accepted =
      AcceptChosenPaths(owner, NativePaths(dialog.selectedFiles()));
  if (accepted) RememberFolder(purpose, QFileInfo(dialog.selectedFiles().front()).absolutePath());
  return accepted;
}

std::optional<std::string> QtPlatform::SaveFile(Dialog* owner, const SaveFileOptions& options,
                                                FolderPurpose purpose) {
  QFileDialog dialog(OwnerWindow(owner), QString::fromUtf16(u"另存为"), StartFolder(purpose));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwrite_prompt);
  const QStringList filters = FileDialogFilters(options.filter);
  dialog.setNameFilters(filters);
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

std::optional<std::string> QtPlatform::ClipboardText() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) return std::nullopt;
  return FromQString(mime->text());
}

bool QtPlatform::SetClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
  return true;
}

bool QtPlatform::ShellOpen(std::string_view address) { return OpenWithDesktop(address); }

bool QtPlatform::StartProgram(const std::vector<std::string>& argv) { return SpawnDetached(argv); }

void QtPlatform::Beep() { QApplication::beep(); }
