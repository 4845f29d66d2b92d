#include "ui/attachment_pane.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "shared/desktop_handler.h"
#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/file_size_text.h"
#include "ui/qt_text.h"
#include "ui/tool_button.h"
#include "ui/tool_pictures.h"

namespace vellox {
namespace {

constexpr int kRowHeight = 17;
constexpr int kSaveAllWidth = 134;
constexpr int kPathRole = Qt::UserRole;
const QColor kFrameColour(218, 218, 218);
const QColor kCaptionColour(78, 78, 78);

// Outside a desktop session whose platform theme tells Qt where icons live,
// Qt looks only in its own resources and finds no icon for any type: every
// file would show the same blank page. The icon folders of the
// freedesktop.org layout, and the theme most systems carry, give the file
// types theirs.
void ensureFileTypeIcons() {
  static const bool done = [] {
    if (QIcon::hasThemeIcon("text-x-generic")) return true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
      if (!paths.contains(folder + "/icons")) paths << folder + "/icons";
    QIcon::setThemeSearchPaths(paths);
    // No theme, or only the base one that draws no file types: a fallback
    // theme would not be looked at once the theme is loaded, so the common
    // one (which inherits the base) takes its place.
    const QString theme = QIcon::themeName();
    if (!QIcon::hasThemeIcon("text-x-generic") && (theme.isEmpty() || theme == "hicolor"))
      QIcon::setThemeName("Adwaita");
    return true;
  }();
  (void)done;
}

QIcon fileIcon(const QString& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  const QIcon fallback = QFileIconProvider().icon(QFileInfo(path));
  return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
}

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// A file without an extension ("Fichier_joint_3") gets the one its content
// names, so that the desktop and the person saving it know what it is: the
// file in the work folder is renamed. The path it ends up with.
QString withExtensionFromContent(const QString& path) {
  const QFileInfo info(path);
  if (!info.suffix().isEmpty() || !info.isFile()) return path;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
  const QString suffix = type.preferredSuffix();
  if (type.isDefault() || suffix.isEmpty()) return path;
  const QString renamed = path + '.' + suffix;
  if (QFileInfo::exists(renamed) || !QFile::rename(path, renamed)) return path;
  return renamed;
}

SizeUnits sizeUnits(const InterfaceStrings& strings) {
  return {strings[UiText::SizeOneByte], strings[UiText::SizeBytes], strings[UiText::SizeKilobytes],
          strings[UiText::SizeMegabytes], strings[UiText::DecimalSeparator]};
}

}  // namespace

AttachmentPane::AttachmentPane(const InterfaceStrings& strings, QWidget* parent)
    : QWidget(parent),
      strings_(strings),
      toggle_(new QLabel(this)),
      caption_(new QLabel(this)),
      saveAllPanel_(new QWidget(this)),
      saveAll_(nullptr),
      frame_(new QWidget(this)),
      list_(new QTreeWidget(frame_)) {
  setObjectName("attachmentPane");
  setMinimumHeight(kCollapsedHeight);
  ensureFileTypeIcons();

  toggle_->setPixmap(toolPicture("attachments", devicePixelRatioF()));
  toggle_->setGeometry(4, 3, 10, 16);
  toggle_->setCursor(Qt::PointingHandCursor);
  caption_->setObjectName("attachmentCaption");
  caption_->move(18, 5);
  caption_->setCursor(Qt::PointingHandCursor);
  QPalette captionColours = caption_->palette();
  captionColours.setColor(QPalette::WindowText, kCaptionColour);
  caption_->setPalette(captionColours);
  // The picture and the caption toggle the pane like the strip around them.
  toggle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);

  saveAllPanel_->resize(kSaveAllWidth, kCollapsedHeight);
  saveAll_ = ToolButton::small(toQString(strings_[UiText::SaveAllButton]),
                               toolPicture("save", devicePixelRatioF()), saveAllPanel_);
  connect(saveAll_, &ToolButton::clicked, this, &AttachmentPane::saveAll);
  saveAllPanel_->hide();

  frame_->setAutoFillBackground(true);
  QPalette frameColours = frame_->palette();
  frameColours.setColor(QPalette::Window, kFrameColour);
  frame_->setPalette(frameColours);
  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  frameLayout->addWidget(list_);

  list_->setObjectName("attachmentList");
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  // Both columns as wide as their texts: the size follows the name.
  list_->header()->setStretchLastSection(false);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setIconSize(QSize(16, 16));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QTreeWidget::customContextMenuRequested, this, &AttachmentPane::showMenu);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &AttachmentPane::openSelected);
}

int AttachmentPane::rowCount() const { return list_->topLevelItemCount(); }

void AttachmentPane::setAttachments(const std::vector<ExtractedAttachment>& attachments) {
  list_->clear();
  caption_->setText(toQString(WithNumber(strings_[UiText::AttachmentCount],
                                         static_cast<long long>(attachments.size()))));
  caption_->adjustSize();
  for (const ExtractedAttachment& attachment : attachments) {
    auto* row = new QTreeWidgetItem(list_);  // the list owns its rows
    const QString file = withExtensionFromContent(toQString(attachment.Path));
    row->setText(0, file == toQString(attachment.Path) ? toQString(attachment.Name)
                                                        : QFileInfo(file).fileName());
    row->setIcon(0, fileIcon(file));
    row->setText(1, toQString(FormatFileSize(attachment.Size, sizeUnits(strings_))));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, kPathRole, file);
    row->setSizeHint(0, QSize(-1, kRowHeight));
  }
  list_->resizeColumnToContents(0);
  list_->resizeColumnToContents(1);
  // Each message starts with the pane collapsed.
  emit heightRequested(kCollapsedHeight);
}

void AttachmentPane::toggle() {
  const int rows = rowCount();
  const int wanted =
      rows == 0 || height() != kCollapsedHeight ? kCollapsedHeight : openHeight(rows);
  emit heightRequested(wanted);
}

void AttachmentPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < kCollapsedHeight) toggle();
}

void AttachmentPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  saveAllPanel_->move(width() - kSaveAllWidth, 0);
  saveAllPanel_->setVisible(height() > kCollapsedHeight);
  frame_->setGeometry(0, kCollapsedHeight, width(), std::max(0, height() - kCollapsedHeight));
}

QString AttachmentPane::selectedPath() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->data(0, kPathRole).toString();
}

void AttachmentPane::showMenu(const QPoint& position) {
  const bool selected = !selectedPath().isEmpty();
  QMenu menu(this);
  menu.addAction(toQString(strings_[UiText::OpenItem]), this, &AttachmentPane::openSelected)
      ->setEnabled(selected);
  menu.addSeparator();
  menu.addAction(toQString(strings_[UiText::SaveAsItem]), this, &AttachmentPane::saveSelectedAs)
      ->setEnabled(selected);
  menu.addAction(toQString(strings_[UiText::SaveAllItem]), this, &AttachmentPane::saveAll);
  menu.exec(list_->viewport()->mapToGlobal(position));
}

void AttachmentPane::openSelected() {
  const QString path = selectedPath();
  if (!isFile(path)) return;
  // A message opens in a window of ours, whatever the desktop would pick.
  if (path.endsWith(".eml", Qt::CaseInsensitive) || path.endsWith(".msg", Qt::CaseInsensitive)) {
    emit messageOpenRequested(path);
    return;
  }
  if (openWithDesktop(path)) return;
  // Nothing took it: say so where the person looks, and offer the file.
  const QString text =
      toQString(WithName(strings_[UiText::NoProgramFor], toUtf8(QFileInfo(path).fileName())));
  if (QMessageBox::question(this, toQString(strings_[UiText::Title]),
                            text + '\n' + toQString(strings_[UiText::SaveInsteadQuestion]),
                            QMessageBox::Save | QMessageBox::Cancel,
                            QMessageBox::Save) == QMessageBox::Save)
    saveSelectedAs();
}

bool AttachmentPane::openWithDesktop(const QString& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  std::vector<std::string> types{toUtf8(type.name())};
  for (const QString& broader : type.allAncestors()) types.push_back(toUtf8(broader));
  if (DesktopHandlerFor(types).empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void AttachmentPane::saveSelectedAs() {
  const QString source = selectedPath();
  if (source.isEmpty()) return;
  // The dialog itself asks before a file is replaced.
  const QString target = QFileDialog::getSaveFileName(this, QString(), QFileInfo(source).fileName(),
                                                      "Tous les fichiers (*)");
  if (target.isEmpty() || !isFile(source)) return;
  CopyFileBytes(toUtf8(source), toUtf8(target));
}

void AttachmentPane::saveAll() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, toQString(strings_[UiText::SaveAllFolderPrompt]));
  if (folder.isEmpty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(toUtf8(folder), ignored);
  for (int i = 0; i < rowCount(); ++i) {
    const QString source = list_->topLevelItem(i)->data(0, kPathRole).toString();
    if (!isFile(source)) continue;
    const QString name = QFileInfo(source).fileName();
    const QString target = folder + '/' + name;
    if (QFileInfo::exists(target)) {
      const QString question = toQString(WithName(strings_[UiText::FileExists], toUtf8(name))) +
                               '\n' + toQString(strings_[UiText::ReplaceQuestion]);
      if (QMessageBox::warning(this, toQString(strings_[UiText::Title]), question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        continue;
    }
    CopyFileBytes(toUtf8(source), toUtf8(target));
  }
}

}  // namespace vellox
