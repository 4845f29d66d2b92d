#include "ui/attachment_pane.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "shared/desktop_handler.h"
#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/file_size_text.h"
#include "ui/qt_text.h"
#include "ui/tool_pictures.h"

namespace vellox {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kSizeRole = Qt::UserRole + 1;
constexpr int kEntrySpacing = 3;  // around each file of the list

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

// Each file shows its size after its name, in the list's own font and
// colours: one text, so that the list lays the entries out by their width.
class FileEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString size = index.data(kSizeRole).toString();
    if (!size.isEmpty()) option->text += QStringLiteral("  (") + size + ')';
  }
};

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
      picture_(new QLabel(this)),
      caption_(new QLabel(this)),
      saveAll_(new QToolButton(this)),
      list_(new QListWidget(this)) {
  setObjectName("attachmentPane");
  setAutoFillBackground(true);
  ensureFileTypeIcons();

  picture_->setPixmap(toolPicture("attachments", devicePixelRatioF()));
  caption_->setObjectName("attachmentCaption");
  saveAll_->setObjectName("saveAll");
  saveAll_->setText(toQString(strings_[UiText::SaveAllButton]));
  saveAll_->setIcon(QIcon(toolPicture("save", devicePixelRatioF())));
  saveAll_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  saveAll_->setAutoRaise(true);
  saveAll_->setCursor(Qt::PointingHandCursor);
  connect(saveAll_, &QToolButton::clicked, this, &AttachmentPane::saveAll);

  auto* captionRow = new QWidget(this);
  captionRow->setFixedHeight(kCaptionHeight);
  auto* rowLayout = new QHBoxLayout(captionRow);
  rowLayout->setContentsMargins(4, 0, 2, 0);
  rowLayout->setSpacing(4);
  rowLayout->addWidget(picture_);
  rowLayout->addWidget(caption_);
  rowLayout->addStretch(1);
  rowLayout->addWidget(saveAll_);

  list_->setObjectName("attachmentList");
  list_->setItemDelegate(new FileEntryDelegate(list_));
  // Entries side by side, as wide as their texts, wrapping at the strip's
  // width; the strip scrolls once they need more rows than it shows.
  list_->setViewMode(QListView::ListMode);
  list_->setFlow(QListView::LeftToRight);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSpacing(kEntrySpacing);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setIconSize(QSize(16, 16));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QListWidget::customContextMenuRequested, this, &AttachmentPane::showMenu);
  connect(list_, &QListWidget::itemActivated, this, &AttachmentPane::openSelected);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(captionRow);
  layout->addWidget(list_, 1);
  setMinimumHeight(kCaptionHeight);
  // No colour of its own anywhere: the caption takes the theme's text
  // colour and the files its colours for lists, light or dark.
  hide();
}

int AttachmentPane::rowCount() const { return list_->count(); }

QString AttachmentPane::name(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item == nullptr ? QString() : item->text();
}

QString AttachmentPane::path(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item == nullptr ? QString() : item->data(kPathRole).toString();
}

QString AttachmentPane::sizeText(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item == nullptr ? QString() : item->data(kSizeRole).toString();
}

void AttachmentPane::setAttachments(const std::vector<ExtractedAttachment>& attachments) {
  list_->clear();
  caption_->setText(toQString(WithNumber(strings_[UiText::AttachmentCount],
                                         static_cast<long long>(attachments.size()))));
  const SizeUnits units = sizeUnits(strings_);
  for (const ExtractedAttachment& attachment : attachments) {
    const QString file = withExtensionFromContent(toQString(attachment.Path));
    auto* item = new QListWidgetItem(file == toQString(attachment.Path)
                                         ? toQString(attachment.Name)
                                         : QFileInfo(file).fileName(),
                                     list_);  // the list owns its entries
    item->setIcon(fileIcon(file));
    item->setData(kPathRole, file);
    item->setData(kSizeRole, toQString(FormatFileSize(attachment.Size, units)));
  }
  setVisible(!attachments.empty());
  askedHeight_ = -1;
  askForHeight();
}

QList<int> AttachmentPane::rowTops() const {
  // The list's own flow at its width (which keeps room for its scroll bar).
  list_->doItemsLayout();
  QList<int> tops;
  for (int i = 0; i < list_->count(); ++i) {
    const int top = list_->visualItemRect(list_->item(i)).top();
    if (!tops.contains(top)) tops << top;
  }
  std::sort(tops.begin(), tops.end());
  return tops;
}

int AttachmentPane::fileRows() const { return static_cast<int>(rowTops().size()); }

int AttachmentPane::wantedHeight() const {
  const QList<int> tops = rowTops();
  if (tops.isEmpty()) return 0;
  // As far as the entries of the rows shown reach, with the spacing around.
  const int lastShown = tops[std::min(static_cast<int>(tops.size()), kVisibleRows) - 1];
  int bottom = lastShown;
  for (int i = 0; i < list_->count(); ++i) {
    const QRect entry = list_->visualItemRect(list_->item(i));
    if (entry.top() <= lastShown) bottom = std::max(bottom, entry.bottom());
  }
  return kCaptionHeight + (bottom - tops.front() + 1) + 2 * kEntrySpacing;
}

void AttachmentPane::askForHeight() {
  if (list_->count() == 0) return;
  const int wanted = wantedHeight();
  if (wanted == askedHeight_) return;
  askedHeight_ = wanted;
  emit heightRequested(wanted);
}

void AttachmentPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A narrower strip wraps the files into more rows, a wider one into fewer.
  askForHeight();
}

QString AttachmentPane::selectedPath() const {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->data(kPathRole).toString();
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
    const QString source = list_->item(i)->data(kPathRole).toString();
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
