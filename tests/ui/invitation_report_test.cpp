// Invitations and delivery reports in the window: the invitation's card
// above the body and its .ics in the list of files; a bounce's fields as a
// table, with the returned message under its header block, and no file
// made of the report.

#include <QTest>

#include "present/interface_strings.h"
#include "present/language_file.h"
#include "ui/attachment_pane.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::Inspect;
using testing::NewState;
using testing::PageText;
using testing::ShowAndOpen;

// Fixture messages are found from VELLOX_DATA, one folder up and into the tests tree, so the tests
// depend on that layout of the source tree.
const QString kFixtures = VELLOX_DATA "/../tests/fixtures/messages/";

// Reads the attachment pane row by row in its own order, so comparing the whole list checks the
// order and that no extra file is listed; a pane with no rows gives an empty list.
QStringList ListedNames(MainWindow& window) {
  QStringList names;
  AttachmentPane* pane = window.attachments();
  for (int i = 0; i < pane->rowCount(); ++i) names << pane->name(i);
  return names;
}

// The text of the first element `selector` finds, as the page lays it out.
QString ElementText(MainWindow& window, const QString& selector) {
  return Inspect(window.view()->page(),
                 QString("(document.querySelector('%1') || {innerText: '<none>'}).innerText").arg(selector))
      .toString();
}

}  // namespace

class InvitationReportTest : public QObject {
  Q_OBJECT

 private slots:
  void outlookInvitationShowsItsCardInFrench();
  void googleInvitationShowsOneCard();
  void postfixBounceShowsItsReportAndTheReturnedMessage();
  void exchangeBounceShowsEachRecipient();

 private:
  // Default-constructed, these give the built-in French texts the French expectations rely on,
  // while english_ is read from the English language file.
  InterfaceStrings french_;
  InterfaceStrings english_ = ReadLanguageFile(VELLOX_DATA "/Lang/eng.lng");
};

void InvitationReportTest::outlookInvitationShowsItsCardInFrench() {
  ViewerState state = NewState();
  MainWindow window(state, french_);
  QVERIFY(ShowAndOpen(window, kFixtures + "outlook-invitation-with-vtimezone.eml"));
  // The card must show the meeting twice, in local time and in the time zone the invitation names,
  // with the recurrence and each attendee's reply in French.
  const QString card = ElementText(window, ".vx-calendar");
  for (const char* expected :
       {"Invitation", "Weekly planning", "Quand", "lundi 2026-11-30 08:00 – 08:30",
        "FLE Standard Time: lundi 2026-11-30 09:00 – 09:30", "Room 4 & the video bridge",
        "toutes les semaines le lundi jusqu'au 2027-03-01", "Aino Virtanen <aino@example.fi>",
        "Paul Martin <paul@example.fr> pas encore de réponse", "Lena <lena@example.de> peut-être"})
    QVERIFY2(card.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + card)));
  // Above the body, whose versions are empty here.
  QCOMPARE(Inspect(window.view()->page(),
                   "document.body.querySelector('.vx-card, iframe, .vx-plain').className")
               .toString(),
           QString("vx-card vx-calendar"));
  // The invitation's calendar file is still offered as a file, invite.ics, besides showing as the
  // card.
  QCOMPARE(ListedNames(window), QStringList{"invite.ics"});
}

void InvitationReportTest::googleInvitationShowsOneCard() {
  ViewerState state = NewState();
  MainWindow window(state, english_);
  QVERIFY(ShowAndOpen(window, kFixtures + "google-invitation-in-alternative.eml"));
  // Counting the cards, instead of only finding one, catches a second card made for the same
  // invitation.
  QCOMPARE(Inspect(window.view()->page(), "document.querySelectorAll('.vx-calendar').length").toInt(), 1);
  const QString card = ElementText(window, ".vx-calendar");
  for (const char* expected : {"Design review", "Sunday 2026-03-22 10:30 – 11:30", "Café Bleu, 3 rue Neuve",
                               "jeanne@example.com accepted", "marge@example.com declined"})
    QVERIFY2(card.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + card)));
  QCOMPARE(ListedNames(window), QStringList{"invite.ics"});
}

void InvitationReportTest::postfixBounceShowsItsReportAndTheReturnedMessage() {
  ViewerState state = NewState();
  MainWindow window(state, english_);
  QVERIFY(ShowAndOpen(window, kFixtures + "postfix-bounce.eml"));
  const QString report = ElementText(window, ".vx-report");
  for (const char* expected : {"Delivery report", "Recipient\tnobody@example.org", "Result\tNot delivered",
                               "Status\t5.1.1 (permanent failure)", "Remote server\tmx.example.org",
                               "Server said\t550 5.1.1 No such user here"})
    QVERIFY2(report.contains(expected), qPrintable(expected + ("\n" + report)));
  const QString text = PageText(window.view()->page());
  // Positions in the page text fix the order: report table, then the returned message's header
  // block, then its body; indexOf gives -1 for a missing piece, which the checks below reject.
  const qsizetype table = text.indexOf("Delivery report");
  const qsizetype subject = text.indexOf("Subject :\tLunch on Friday?");
  const qsizetype body = text.indexOf("Shall we meet at noon?");
  QVERIFY2(table >= 0 && subject > table && body > subject, qPrintable(text));
  // The returned message is a file; the report is not.
  QCOMPARE(ListedNames(window), QStringList{"Lunch on Friday?.eml"});
}

void InvitationReportTest::exchangeBounceShowsEachRecipient() {
  ViewerState state = NewState();
  MainWindow window(state, french_);
  QVERIFY(ShowAndOpen(window, kFixtures + "exchange-bounce.eml"));
  // One tbody.vx-recipient per recipient in the report: two here, one not delivered and one
  // delayed.
  QCOMPARE(Inspect(window.view()->page(), "document.querySelectorAll('.vx-report tbody.vx-recipient').length")
               .toInt(),
           2);
  const QString report = ElementText(window, ".vx-report");
  for (const char* expected : {"Rapport de remise", "Destinataire\tmax@fabrikam.example", "Non remis",
                               "5.1.10 (échec permanent)", "Destinataire\tann@fabrikam.example", "Retardé",
                               "4.4.7 (échec temporaire)"})
    QVERIFY2(report.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + report)));
  // The returned header fields show as a forwarded message's header block.
  const QString returned = ElementText(window, ".vx-message");
  // The French captions carry a space before the colon, as the header block lays them out.
  QVERIFY2(returned.contains("Objet :\tQuarterly figures"), qPrintable(returned));
  QVERIFY2(returned.contains("De :\tJane Doe <jane@contoso.example>"), qPrintable(returned));
  // An empty list: neither the report nor the returned message is offered as a file here.
  QCOMPARE(ListedNames(window), QStringList{});
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::InvitationReportTest)
#include "invitation_report_test.moc"
