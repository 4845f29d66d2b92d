#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "shared/file_names.h"
#include "shared/registry_store.h"
#include "viewer/donation_reminder.h"
#include "ui/attachment_pane.h"
#include "ui/dialog_filter_text.h"
#include "ui/header_block.h"
#include "ui/message_view.h"
#include "ui/qt_text.h"
#include "ui/remote_content_bar.h"
#include "ui/tool_button.h"
#include "ui/tool_pictures.h"
#include "ui/tool_separator.h"
#include "ui/tool_tab.h"
#include "ui/tool_tab_bar.h"

namespace vellox {
namespace {

constexpr int kDesignWidth = 976;
constexpr int kDesignHeight = 895;
constexpr int kToolBarHeight = 128;
constexpr int kSplitterWidth = 3;
constexpr char kOpenFilter[] =
    "Fichiers EML (*.eml)|*.eml|Fichier HTML (*.hm;*.html)|*.htm;*.html|"
    "Tous les fichiers (*.*)|*.*";
const QColor kLineColour(218, 218, 218);

// The design height, or nine tenths of the whole desktop when that is less.
int WindowHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kDesignHeight;
  const int desktop = screen->virtualGeometry().height();
  return std::min(kDesignHeight, static_cast<int>(std::lround(desktop * 0.9)));
}

QWidget* Line(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, kLineColour);
  line->setPalette(colours);
  return line;
}

bool IsOpenableDrop(const QString& path) {
  for (const char* extension : {".eml", ".html", ".htm", ".txt"})
    if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

MainWindow::MainWindow(ViewerState& state, const InterfaceStrings& strings, MessageReaders readers,
                       QWidget* parent)
    : QWidget(parent), state_(state), strings_(strings), opener_(state, std::move(readers)) {
  setObjectName("mainWindow");
  setWindowTitle(Title());
  setWindowIcon(QIcon(":/icons/vellox.svg"));
  resize(kDesignWidth, WindowHeight());

  toolBar_ = new ToolTabBar(this);
  toolBar_->setFixedHeight(kToolBarHeight);
  toolBar_->resize(kDesignWidth, kToolBarHeight);
  BuildToolBar();

  header_ = new HeaderBlock(strings_, this);
  remoteBar_ = new RemoteContentBar(strings_, this);
  remoteBar_->hide();

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setHandleWidth(kSplitterWidth);
  splitter_->setChildrenCollapsible(false);
  auto* body = new QWidget(splitter_);
  view_ = new MessageView(strings_, body);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  bodyLayout->addWidget(view_, 1);
  bodyLayout->addWidget(Line(body));
  attachments_ = new AttachmentPane(strings_, splitter_);
  splitter_->addWidget(body);
  splitter_->addWidget(attachments_);
  // A larger window gives its height to the message, not to the list.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setSizes({WindowHeight(), AttachmentPane::kCollapsedHeight});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(header_);
  layout->addWidget(remoteBar_);
  layout->addWidget(splitter_, 1);

  view_->SetLinksEnabled(!state_.LinksDisabled);
  view_->SetRemoteContentAlwaysAllowed(state_.RemoteContentAllowed);
  connect(view_, &MessageView::externalLinkActivated, this,
          [](const QUrl& url) { QDesktopServices::openUrl(url); });
  connect(view_, &MessageView::remoteContentBlocked, remoteBar_, &QWidget::show);
  connect(remoteBar_, &RemoteContentBar::showRemoteContentRequested, this, [this] {
    remoteBar_->hide();
    view_->ShowRemoteContent();
  });
  connect(view_, &MessageView::filesDropped, this, &MainWindow::OpenDroppedFiles);
  connect(attachments_, &AttachmentPane::heightRequested, this, &MainWindow::SetFooterHeight);
  setAcceptDrops(true);
}

MainWindow::~MainWindow() { opener_.RemoveCurrentWorkFolder(); }

QString MainWindow::Title() const { return ToQString(strings_[UiText::Title]); }

void MainWindow::BuildToolBar() {
  const QColor grey(128, 128, 128);
  ToolTabBar::Palette colours;
  colours.Background = colours.Tab = colours.Hover = colours.ActiveTabText = grey;
  colours.HoverText = QColor(255, 166, 0);
  toolBar_->SetColours(colours);

  const qreal ratio = devicePixelRatioF();
  const auto button = [&](QWidget* page, UiText text, const char* picture) {
    return new ToolButton(ToQString(strings_[text]), ToolPicture(picture, ratio), page);
  };
  // Commands that come with the print, export, source, settings and about
  // windows are shown, and stay disabled until those windows exist.
  const auto later = [](ToolButton* b) { b->setEnabled(false); };

  QWidget* file = toolBar_->AddTab(ToQString(strings_[UiText::FileTab]))->Sheet();
  connect(button(file, UiText::OpenButton, "open"), &ToolButton::clicked, this,
          &MainWindow::ChooseAndOpenFile);
  connect(button(file, UiText::CloseButton, "close"), &ToolButton::clicked, this,
          &MainWindow::CloseFile);
  new ToolSeparator(file);
  later(button(file, UiText::PrintButton, "print"));

  QWidget* tools = toolBar_->AddTab(ToQString(strings_[UiText::ToolsTab]))->Sheet();
  later(button(tools, UiText::ExportButton, "export"));
  later(button(tools, UiText::SourceButton, "source"));
  new ToolSeparator(tools);
  later(button(tools, UiText::SettingsButton, "settings"));
  later(button(tools, UiText::UpdateButton, "update"));
  new ToolSeparator(tools);
  later(button(tools, UiText::AboutButton, "about"));
  toolBar_->SetActiveIndex(0);
}

ToolButton* MainWindow::CommandButton(UiText text) const {
  for (ToolButton* button : toolBar_->findChildren<ToolButton*>())
    if (button->objectName() == ToQString(strings_[text])) return button;
  return nullptr;
}

void MainWindow::OpenFile(const std::string& path) { RequestOpen({path, true}); }

void MainWindow::CloseFile() { RequestOpen({std::string(), true}); }

void MainWindow::OpenDroppedFiles(const QList<QUrl>& urls) {
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile().trimmed();
  if (IsOpenableDrop(path)) RequestOpen({ToUtf8(path), false});
}

void MainWindow::RequestOpen(OpenRequest request) {
  pending_.push_back(std::move(request));
  if (opening_) return;
  opening_ = true;
  while (!pending_.empty()) {
    const OpenRequest next = std::move(pending_.front());
    pending_.pop_front();
    RunOpen(next);
  }
  opening_ = false;
}

void MainWindow::RunOpen(const OpenRequest& request) {
  state_.FileName = request.path;
  try {
    opener_.OpenMessageFile(request.path, this);
  } catch (const std::exception& e) {
    // The window keeps whatever was filled before the failure.
    if (request.reportErrors) QMessageBox::critical(this, Title(), QString::fromUtf8(e.what()));
  }
}

void MainWindow::ChooseAndOpenFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), QString(), QtDialogFilter(kOpenFilter));
  if (!path.isEmpty()) OpenFile(ToUtf8(path));
}

void MainWindow::BeginOpen() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void MainWindow::EndOpen() { QApplication::restoreOverrideCursor(); }

void MainWindow::ShowMessage(const ViewerState& state, const ExtractedMessage& message) {
  remoteBar_->hide();
  view_->ShowDocument(message.Html, state.WorkFolder, !state.FileName.empty());
  header_->SetTexts(
      {message.From, message.To, message.Cc, message.Bcc, message.Subject, message.Date});
  attachments_->SetAttachments(message.Attachments);
  const std::string name = FileNameWithoutExt(state.FileName);
  setWindowTitle(name.empty() ? Title() : ToQString(name) + " - " + Title());
}

void MainWindow::SetFooterHeight(int height) {
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  splitter_->setSizes({std::max(0, total - height), height});
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Read under the title in force, which a language file may have changed.
  const std::string lastShown = ReadRegistryString(ToUtf8(Title()), "A propos");
  if (state_.ReminderDue && AboutReminderDue(lastShown, clock_())) {
    hide();
    emit aboutReminderDue();
  }
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(event->mimeData()->urls());
}

}  // namespace vellox
