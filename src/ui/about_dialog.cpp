#include "ui/about_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <chrono>

#include "shared/registry_store.h"
#include "shared/version_info.h"
#include "ui/application_icon.h"
#include "ui/qt_text.h"
#include "ui/tool_pictures.h"
#include "viewer/donation_reminder.h"

#ifndef VELLOX_WEB_SITE
// Each link macro is used only when the build does not define its own value.
#define VELLOX_WEB_SITE "https://vellox.example.org/"
#endif
#ifndef VELLOX_CONTACT
#define VELLOX_CONTACT "contact@vellox.example.org"
#endif
#ifndef VELLOX_DONATION_PAGE
#define VELLOX_DONATION_PAGE "https://vellox.example.org/donate"
#endif

namespace vellox {
namespace {

const QColor kBandColour(255, 166, 0);
const QColor kLinkColour(0, 0, 128);  // navy
const QString kTextFont = "Calibri";

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QFont makeFont(const QString& family, int pixels, bool bold = false, bool italic = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// The icon on a white tile: its orange lens would vanish into the band.
QPixmap logoTile(qreal ratio) {
  // The tile is drawn in device pixels but keeps a 38x38 logical size, so it stays sharp on dense
  // screens; the 32-pixel icon is centred with a 3-pixel margin on each side.
  QPixmap tile(QSize(38, 38) * ratio);
  tile.setDevicePixelRatio(ratio);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(0, 0, 38, 38), 7, 7);
  QImage icon = applicationIconImage(qRound(32 * ratio));
  icon.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(3, 3), icon);
  return tile;
}

QLabel* makeLabel(const QString& text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  // Sizes the label to its text, since labels are placed only by position.
  label->adjustSize();
  return label;
}

QLabel* makeLink(const QString& text, const QString& hint, QWidget* parent, int x, int y) {
  QLabel* label = makeLabel(text, parent, x, y);
  setColour(label, QPalette::WindowText, kLinkColour);
  label->setCursor(Qt::PointingHandCursor);
  label->setToolTip(hint);
  return label;
}

}  // namespace

AboutLinks AboutLinks::defaultLinks() {
  return {QUrl(VELLOX_WEB_SITE), VELLOX_CONTACT, QUrl(VELLOX_DONATION_PAGE)};
}

AboutDialog::AboutDialog(const InterfaceStrings& strings, AboutLinks links, QWidget* parent)
    : QDialog(parent), title_(strings[UiText::Title]), links_(std::move(links)) {
  setObjectName("aboutDialog");
  const QString title = toQString(title_);
  setWindowTitle(toQString(strings[UiText::AboutCaption]) + ' ' + title);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(434, 298);
  setAutoFillBackground(true);
  setColour(this, QPalette::Window, Qt::white);
  setFont(makeFont(kTextFont, 12));

  auto* band = new QWidget(this);
  band->setGeometry(4, 4, 426, 71);
  band->setAutoFillBackground(true);
  setColour(band, QPalette::Window, kBandColour);
  auto* logo = new QLabel(band);
  logo->setGeometry(109, 16, 38, 38);
  logo->setPixmap(logoTile(devicePixelRatioF()));
  QLabel* name = makeLabel(title, band, 160, 16);
  name->setObjectName("applicationTitle");
  name->setFont(makeFont("Tahoma", 29));
  setColour(name, QPalette::WindowText, Qt::white);
  // Sized again because the larger font changes the text's width.
  name->adjustSize();

  QLabel* versionCaption = makeLabel(toQString(strings[UiText::AboutVersion]), this, 168, 87);
  version_ = makeLabel(toQString(GetVersionInfoValue("FileVersion")), this,
                       std::max(208, versionCaption->geometry().right() + 5), 87);
  version_->setObjectName("version");

  auto* description = new QLabel(toQString(strings[UiText::AboutDescription]), this);
  description->setObjectName("description");
  description->setGeometry(8, 120, 417, 53);
  description->setAlignment(Qt::AlignCenter);
  description->setWordWrap(true);
  description->setFont(makeFont(kTextFont, 13));

  auto* notice = new QLabel(toQString(GetVersionInfoValue("LegalCopyright")), this);
  notice->setObjectName("notice");
  notice->setGeometry(8, 176, 417, 16);
  notice->setAlignment(Qt::AlignCenter);
  setColour(notice, QPalette::WindowText, QColor(110, 110, 110));

  QString siteText = links_.site.host() + links_.site.path();
  // The link shows host and path with no scheme and no final slash, so a site whose path is "/"
  // shows only its host.
  if (siteText.endsWith('/')) siteText.chop(1);
  site_ = makeLink(siteText, "Aller sur le site web", this, 24, 202);
  site_->setObjectName("site");
  email_ = makeLink(links_.email, "Contacter le développeur", this, 24, 218);
  email_->setObjectName("email");

  donation_ = new QLabel(this);
  donation_->setObjectName("donation");
  donation_->setGeometry(207, 193, 196, 47);
  donation_->setPixmap(toolPicture("donate", devicePixelRatioF()));
  donation_->setCursor(Qt::PointingHandCursor);
  donation_->setToolTip("Soutenir les développements");
  donationCaption_ = new QLabel(toQString(strings[UiText::AboutDonate]), this);
  donationCaption_->setObjectName("donationCaption");
  donationCaption_->setGeometry(207, 196, 196, 19);
  donationCaption_->setAlignment(Qt::AlignCenter);
  donationCaption_->setFont(makeFont("Tahoma", 16, true, true));
  setColour(donationCaption_, QPalette::WindowText, kLinkColour);
  donationCaption_->setCursor(Qt::PointingHandCursor);
  donationCaption_->setToolTip(donation_->toolTip());
  // The caption lies over the donation picture; raise keeps it drawn above it.
  donationCaption_->raise();

  close_ = new QPushButton(toQString(strings[UiText::AboutClose]), this);
  close_->setObjectName("close");
  close_->setGeometry(347, 263, 75, 25);
  close_->setDefault(true);
  // accept ends the dialog through done, so the button also writes the stamp.
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  // Labels give no click signal, so the dialog watches their mouse events instead.
  for (QLabel* clickable : {site_, email_, donation_, donationCaption_})
    clickable->installEventFilter(this);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == site_) emit openRequested(links_.site);
    if (watched == email_) emit openRequested(QUrl("mailto:" + links_.email));
    if (watched == donation_ || watched == donationCaption_) donate();
  }
  // The event is passed on to the base class rather than marked as handled here.
  return QDialog::eventFilter(watched, event);
}

void AboutDialog::donate() {
  emit openRequested(links_.donation);
  // Records the donation click under its own value name, apart from the closing stamp.
  stamp("Merci");
}

void AboutDialog::done(int result) {
  // accept, reject and direct calls to done all pass through here, so each way of ending the
  // dialog writes this stamp.
  stamp("A propos");
  QDialog::done(result);
}

void AboutDialog::stamp(const char* name) {
  // Stores the stamp for the current time as a string value of that name, under the application
  // title.
  WriteRegistryString(title_, name, ReminderStamp(std::chrono::system_clock::now()));
}

}  // namespace vellox
