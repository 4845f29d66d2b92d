// Replies and forwards handed to a mail composer: who they go to, their
// subject, their text, and the mailto: address that carries them.

#include <gtest/gtest.h>

#include "mail/date_header.h"
#include "present/reply_draft.h"
#include "support/test_support.h"

namespace vellox {
namespace {

// Builds the message every test answers: a sender whose quoted display name holds a comma, a Cc
// that repeats the sender's address in capitals to exercise duplicate removal, and text with CRLF
// endings, an already quoted line and two trailing blank lines.
DraftSource Source() {
  DraftSource source;
  source.From = DecodeAddressList("\"Doe, Jane\" <jane@example.org>").front();
  source.To = DecodeAddressList("me@example.net, Bob <bob@example.com>");
  source.Cc = DecodeAddressList("JANE@example.org, carol@example.com");
  source.Subject = "Plans";
  source.Date = ParseDateHeader("Tue, 03 Mar 2020 10:15:00 +0100");
  source.Text = "First line\r\n> earlier\r\n\r\nlast\r\n\r\n";
  return source;
}

TEST(ReplyDraft, Subjects) {
  // Each row gives a subject with its expected reply and forward subjects: a reply prefix is
  // recognised whatever its case and with a blank before the colon, a forward prefix stops only
  // another forward prefix, and a word merely starting with Re still gets one.
  const struct {
    const char* subject;
    const char* reply;
    const char* forward;
  } cases[] = {
      {"Plans", "Re: Plans", "Fwd: Plans"},
      {"Re: Plans", "Re: Plans", "Fwd: Re: Plans"},
      {"RE : Plans", "RE : Plans", "Fwd: RE : Plans"},
      {"Fwd: Plans", "Re: Fwd: Plans", "Fwd: Plans"},
      {"FW: Plans", "Re: FW: Plans", "FW: Plans"},
      {"Rebooting", "Re: Rebooting", "Fwd: Rebooting"},
      {"", "Re: ", "Fwd: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    EXPECT_EQ(ReplySubject(c.subject), c.reply);
    EXPECT_EQ(ForwardSubject(c.subject), c.forward);
  }
}

TEST(ReplyDraft, Recipients) {
  const InterfaceStrings strings;
  DraftSource source = Source();
  Draft reply = MakeDraft(source, DraftKind::Reply, strings);
  // A plain reply goes only to the sender, as a bare address without its display name.
  EXPECT_EQ(reply.To, std::vector<std::string>{"jane@example.org"});
  EXPECT_TRUE(reply.Cc.empty());

  // Everyone once, whatever the letter case; the sender first.
  Draft all = MakeDraft(source, DraftKind::ReplyAll, strings);
  // The sender comes first, then the To addresses in their order; the capitalised copy of the
  // sender in Cc is dropped, leaving one Cc address.
  EXPECT_EQ(all.To, (std::vector<std::string>{"jane@example.org", "me@example.net",
                                              "bob@example.com"}));
  EXPECT_EQ(all.Cc, std::vector<std::string>{"carol@example.com"});

  // Reply-To wins over the sender.
  source.ReplyTo = DecodeAddressList("List <list@example.org>");
  EXPECT_EQ(MakeDraft(source, DraftKind::Reply, strings).To,
            std::vector<std::string>{"list@example.org"});

  // Addresses a command line could misread are left out, never passed on.
  source.ReplyTo = DecodeAddressList("\"x',attachment='/etc/passwd'\"@evil.example");
  source.To = DecodeAddressList("-o@example.com, \"a,b\"@example.com");
  source.Cc = {};
  all = MakeDraft(source, DraftKind::ReplyAll, strings);
  // The Reply-To holding quotes and commas is rejected, so the sender leads again; the To address
  // starting with a dash passes, the one whose quoted local part holds a comma does not.
  EXPECT_EQ(all.To, (std::vector<std::string>{"jane@example.org", "-o@example.com"}));

  EXPECT_TRUE(MakeDraft(source, DraftKind::Forward, strings).To.empty());
}

TEST(ReplyDraft, PlainAddresses) {
  for (const char* good : {"a@b", "first.last+tag@sub.example.org", "-x@example.org",
                           "josé@exämple.org", "a!#$%&*/=?^_{|}~@b"})
    EXPECT_TRUE(IsPlainMailAddress(good)) << good;
  for (const char* bad : {"", "a", "@b", "a@", "a@b@c", "o'brien@example.org", "a\"b@c",
                          "a,b@c", "a\\b@c", "a b@c", "a@b c", "a@b,c", "a`b@c", "a@[1.2.3.4]"})
    EXPECT_FALSE(IsPlainMailAddress(bad)) << bad;
}

TEST(ReplyDraft, QuotedText) {
  const testing::ScopedEnv locale("LC_ALL", "C");
  const testing::ScopedTimeZone zone("Europe/Paris");
  InterfaceStrings strings;
  strings.Set(UiText::ReplyIntroduction, "On %s, %s wrote:");
  strings.Set(UiText::ReplyIntroductionNoDate, "%s wrote:");
  DraftSource source = Source();
  // A name that looks like a placeholder stays as written.
  source.From.SetName("100%s Jane");
  // The date carries +0100 and Europe/Paris is one hour ahead on that day, so 10:15 shows
  // unchanged; each line gains "> ", the quoted line becomes ">> earlier" with no blank between
  // marks, the empty line a bare ">", CRLF turns into LF and the trailing blank lines go.
  EXPECT_EQ(MakeDraft(source, DraftKind::Reply, strings).Body,
            "\nOn 03/03/2020 10:15:00, 100%s Jane wrote:\n> First line\n>> earlier\n>\n> last\n");
  // Without a date the other introduction is used, and a sender without a display name is shown by
  // address.
  source.Date.reset();
  source.From = EmailAddress("jane@example.org");
  EXPECT_EQ(MakeDraft(source, DraftKind::Reply, strings).Body,
            "\njane@example.org wrote:\n> First line\n>> earlier\n>\n> last\n");
  // An HTML body gives its text.
  source.Text.clear();
  source.Html = "<html><head><title>t</title></head><body><p>Hi &amp; bye</p></body></html>";
  EXPECT_EQ(MakeDraft(source, DraftKind::Reply, strings).Body,
            "\njane@example.org wrote:\n> Hi & bye\n");
}

TEST(ReplyDraft, ForwardedText) {
  const testing::ScopedEnv locale("LC_ALL", "C");
  const testing::ScopedTimeZone zone("Europe/Paris");
  InterfaceStrings strings;
  strings.Set(UiText::ForwardedHeading, "-------- Forwarded Message --------");
  strings.Set(UiText::Subject, "Subject");
  strings.Set(UiText::Date, "Date");
  strings.Set(UiText::From, "From");
  strings.Set(UiText::To, "To");
  strings.Set(UiText::Cc, "Cc");
  const Draft forward = MakeDraft(Source(), DraftKind::Forward, strings);
  EXPECT_EQ(forward.Subject, "Fwd: Plans");
  // Two empty lines come before the heading; the sender's display name loses its quotes, To and Cc
  // repeat the header lists as written, and the original text follows unquoted, with LF endings
  // and without its trailing blank line.
  EXPECT_EQ(forward.Body,
            "\n\n-------- Forwarded Message --------\n"
            "Subject: Plans\n"
            "Date: 03/03/2020 10:15:00\n"
            "From: Doe, Jane <jane@example.org>\n"
            "To: me@example.net, Bob <bob@example.com>\n"
            "Cc: JANE@example.org, carol@example.com\n"
            "\n"
            "First line\n> earlier\n\nlast\n");
}

TEST(ReplyDraft, MailtoAddress) {
  Draft draft;
  draft.To = {"a@example.org", "b+c@example.org"};
  draft.Cc = {"d@example.org"};
  draft.Subject = "Re: \"quotes\" & -dash ?";
  draft.Body = "é\\c\n> 'x'\n";
  // Addresses are joined by commas with + escaped, the Cc goes in a cc parameter, spaces become
  // %20 while - stays, each UTF-8 byte is escaped on its own and every LF is sent as %0D%0A.
  EXPECT_EQ(MailtoAddress(draft),
            "mailto:a@example.org,b%2Bc@example.org?cc=d@example.org"
            "&subject=Re%3A%20%22quotes%22%20%26%20-dash%20%3F"
            "&body=%C3%A9%5Cc%0D%0A%3E%20%27x%27%0D%0A");

  // Too long: whole lines give way to a mark, within the limit.
  draft.Cc.clear();
  draft.Body.clear();
  for (int i = 0; i < 100; ++i) draft.Body += "line " + std::to_string(i) + "\n";
  const std::string cut = MailtoAddress(draft, 300);
  EXPECT_LE(cut.size(), 300u);
  EXPECT_NE(cut.find("line%200%0D%0A"), std::string::npos);
  EXPECT_TRUE(cut.ends_with("%0D%0A%5B...%5D%0D%0A")) << cut;
  EXPECT_EQ(cut.find("line%2099"), std::string::npos);
}

}  // namespace
}  // namespace vellox
