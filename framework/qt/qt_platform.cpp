#include "framework/qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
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
    patterns.replace(u';', u' ');
    // Qt reads the patterns from the parentheses at the end of the name; a name that already ends with
    // them is shown as it is, any other gets them appended.
    QString suffix = u'(' + patterns + u')';
    filters << (name.endsWith(suffix) ? name : name + u' ' + suffix);
  }
  return filters;
}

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
  box.setDefaultButton(choices.front().button);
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
  std::vector<std::string> paths;
  for (const QString& path : dialog.selectedFiles())
    paths.push_back(FromQString(QDir::toNativeSeparators(path)));
  RememberFolder(purpose, QFileInfo(dialog.selectedFiles().front()).absolutePath());
  return paths;
}

std::optional<std::string> QtPlatform::SaveFile(Dialog* owner, const SaveFileOptions& options,
                                                FolderPurpose purpose) {
  QFileDialog dialog(OwnerWindow(owner), QString::fromUtf16(u"另存为"), StartFolder(purpose));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwrite_prompt);
  dialog.setNameFilters(FileDialogFilters(options.filter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString path = dialog.selectedFiles().front();
  RememberFolder(purpose, QFileInfo(path).absolutePath());
  return FromQString(QDir::toNativeSeparators(path));
}

std::optional<std::string> QtPlatform::BrowseFolder(std::string_view prompt, FolderPurpose purpose) {
  QFileDialog dialog(TopWindow(), ToQString(prompt), StartFolder(purpose));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString folder = dialog.selectedFiles().front();
  RememberFolder(purpose, QFileInfo(folder).absoluteFilePath());
  return FromQString(QDir::toNativeSeparators(folder));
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

void QtPlatform::ShellOpen(std::string_view address) { SpawnDetached({"xdg-open", std::string(address)}); }

bool QtPlatform::StartProgram(const std::vector<std::string>& argv) { return SpawnDetached(argv); }

void QtPlatform::Beep() { QApplication::beep(); }
