#include "present/calendar_card.h"

#include <gtest/gtest.h>

#include <string>

#include "present/calendar_event.h"
#include "present/extract_message.h"
#include "present/language_file.h"
#include "present/recurrence_text.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::ScopedTimeZone;
using testing::TempDir;

const std::string kFixtures = VELLOX_FIXTURES "/messages/";

InterfaceStrings English() { return ReadLanguageFile(VELLOX_DATA "/Lang/eng.lng"); }

std::string Names(const std::vector<ExtractedAttachment>& files) {
  std::string names;
  for (const ExtractedAttachment& file : files) names += (names.empty() ? "" : "|") + file.Name;
  return names;
}

// The text of a card: its HTML without the tags, entities as they are.
std::string TextOf(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') {
      inTag = false;
      text += ' ';
    }
  }
  std::string squeezed;
  for (const char c : text)
    if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
  return squeezed;
}

class InvitationTest : public ::testing::Test {
 protected:
  ExtractedMessage Open(const std::string& fixture, const InterfaceStrings* strings) {
    return ExtractMessage(kFixtures + fixture, work_.Path(), strings);
  }
  ScopedTimeZone zone_{"Europe/Paris"};
  InterfaceStrings english_ = English();
  TempDir work_;
};

// Outlook sends the invitation only as the last version of an alternative
// whose other versions are empty: the card shows above them, in the user's
// zone and in the event's own, and the .ics is a file of the message.
TEST_F(InvitationTest, OutlookInvitationShowsItsCardAboveTheBodyAndListsTheIcs) {
  const ExtractedMessage out = Open("outlook-invitation-with-vtimezone.eml", &english_);
  const std::string& doc = out.Document;
  const size_t card = doc.find("<div class=\"vx-card vx-calendar\">");
  ASSERT_NE(card, std::string::npos) << doc;
  EXPECT_LT(card, doc.find("<iframe")) << doc;
  const std::string text = TextOf(doc.substr(card));
  for (const char* expected : {
           "Invitation to an event Weekly planning",
           // 09:00 in Helsinki is 08:00 in Paris, in winter as in summer.
           "When Monday 2026-11-30 08:00 – 08:30 FLE Standard Time: Monday 2026-11-30 09:00 – 09:30",
           "Where Room 4 &amp; the video bridge",
           "Repeats every week on Monday until 2027-03-01",
           "Organiser Aino Virtanen &lt;aino@example.fi&gt;",
           "Attendees Paul Martin &lt;paul@example.fr&gt; no answer yet Lena &lt;lena@example.de&gt; tentative",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  ASSERT_EQ(Names(out.Attachments), "invite.ics");
  EXPECT_TRUE(ReadFile(out.Attachments[0].Path).starts_with("BEGIN:VCALENDAR\r\nMETHOD:REQUEST"));
}

// Google sends it as a version of the body and as invite.ics beside it:
// one card, one file.
TEST_F(InvitationTest, GoogleInvitationShowsOneCardAndOneFile) {
  const ExtractedMessage out = Open("google-invitation-in-alternative.eml", &english_);
  const std::string text = TextOf(out.Document);
  EXPECT_EQ(out.Document.find("vx-calendar"), out.Document.rfind("vx-calendar")) << out.Document;
  for (const char* expected : {
           "Invitation to an event Design review",
           // UTC times, no zone of their own to show beside the user's.
           "When Sunday 2026-03-22 10:30 – 11:30 Where",
           "Where Café Bleu, 3 rue Neuve",
           "jeanne@example.com accepted",
           "Homer Simpson &lt;homer@example.com&gt; no answer yet",
           "marge@example.com declined",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(Names(out.Attachments), "invite.ics");
  // The text version is still the body.
  EXPECT_NE(out.Plain.find("You have been invited"), std::string::npos);
}

// The batch reads the same interpretation: the .ics is its file under the
// batch's default name, and no calendar source lands in the record's text.
TEST_F(InvitationTest, BatchListsTheIcsUnderItsDefaultName) {
  const ExtractedMessage outlook = Open("outlook-invitation-with-vtimezone.eml", nullptr);
  EXPECT_EQ(Names(outlook.Attachments), "Fichier_joint_2.ics");
  EXPECT_EQ(outlook.Plain.find("BEGIN:VCALENDAR"), std::string::npos);
  EXPECT_TRUE(outlook.Document.empty());
  const ExtractedMessage google = Open("google-invitation-in-alternative.eml", nullptr);
  EXPECT_EQ(Names(google.Attachments), "invite.ics");
}

std::string Card(const std::string& body, const std::string& method = "REQUEST") {
  const std::optional<Calendar> calendar = ReadCalendar(
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:" + method + "\r\nBEGIN:VEVENT\r\nUID:u1\r\n" + body +
      "END:VEVENT\r\nEND:VCALENDAR\r\n");
  if (!calendar) return "(no calendar)";
  return TextOf(CalendarCard(*calendar, English()));
}

// What the card says of a method, of times without a zone and of whole
// days, and of a zone the tz database knows by its name.
TEST(CalendarCardTest, SaysTheMethodAndTheTimesInWords) {
  const ScopedTimeZone zone("Europe/Paris");
  const struct {
    const char* name;
    std::string card;
    const char* expected;
  } cases[] = {
      {"cancel", Card("SUMMARY:Team lunch\r\nDTSTART:20260105T110000Z\r\n", "CANCEL"),
       "Event cancelled Team lunch When Monday 2026-01-05 12:00"},
      {"reply", Card("SUMMARY:Sync\r\nDTSTART:20260105T110000Z\r\n"
                     "ATTENDEE;PARTSTAT=ACCEPTED;CN=Bob:mailto:bob@example.org\r\n", "REPLY"),
       "Reply to an invitation Sync When Monday 2026-01-05 12:00 Attendees Bob &lt;bob@example.org&gt; accepted"},
      {"whole_days", Card("SUMMARY:Off\r\nDTSTART;VALUE=DATE:20261207\r\nDTEND;VALUE=DATE:20261209\r\n"),
       "When Monday 2026-12-07 – Tuesday 2026-12-08 (all day)"},
      {"one_whole_day", Card("DTSTART;VALUE=DATE:20261207\r\nDTEND;VALUE=DATE:20261208\r\n"),
       "When Monday 2026-12-07 (all day)"},
      {"floating", Card("DTSTART:20260105T090000\r\nDTEND:20260105T100000\r\n"),
       "When Monday 2026-01-05 09:00 – 10:00"},
      {"named_zone", Card("DTSTART;TZID=America/New_York:20260105T090000\r\nDURATION:PT1H\r\n"),
       "When Monday 2026-01-05 15:00 – 16:00 America/New_York: Monday 2026-01-05 09:00 – 10:00"},
      {"across_midnight", Card("DTSTART:20260105T223000Z\r\nDTEND:20260106T003000Z\r\n"),
       "When Monday 2026-01-05 23:30 – Tuesday 2026-01-06 01:30"},
      {"status_cancelled", Card("SUMMARY:Gone\r\nSTATUS:CANCELLED\r\nDTSTART:20260105T110000Z\r\n", "PUBLISH"),
       "Event cancelled Gone"},
      {"not_a_calendar", [] {
         const std::optional<Calendar> calendar = ReadCalendar("this is no calendar");
         return std::string(calendar && !calendar->Events.empty() ? "events" : "nothing");
       }(), "nothing"},
  };
  for (const auto& c : cases)
    EXPECT_NE(c.card.find(c.expected), std::string::npos) << c.name << ": " << c.card;
}

// A recurring event's changed occurrence comes as a second event of the
// same UID: the card is the event's, once.
TEST(CalendarCardTest, AnEventAndItsExceptionsMakeOneCard) {
  const std::optional<Calendar> calendar = ReadCalendar(
      "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\n"
      "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Stand-up\r\nDTSTART:20260105T080000Z\r\n"
      "RRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:a\r\nRECURRENCE-ID:20260106T080000Z\r\nSUMMARY:Stand-up (moved)\r\n"
      "DTSTART:20260106T090000Z\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Retro\r\nDTSTART:20260109T080000Z\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n");
  ASSERT_TRUE(calendar);
  ASSERT_EQ(calendar->Events.size(), 3u);
  const std::string text = TextOf(CalendarCard(*calendar, English()));
  EXPECT_NE(text.find("Stand-up When"), std::string::npos) << text;
  EXPECT_NE(text.find("Repeats every day, 5 times"), std::string::npos) << text;
  EXPECT_EQ(text.find("moved"), std::string::npos) << text;
  EXPECT_NE(text.find("Retro"), std::string::npos) << text;
}

TEST(RecurrenceTextTest, SaysTheRuleInWords) {
  const InterfaceStrings english = English();
  const InterfaceStrings french;
  const ScopedTimeZone zone("Europe/Paris");
  EventTime until;
  until.Instant = std::chrono::sys_days{std::chrono::year{2027} / 3 / 1};
  until.WholeDay = true;
  const struct {
    const char* name;
    Recurrence rule;
    const InterfaceStrings& strings;
    const char* expected;
  } cases[] = {
      {"weekly_until", {Frequency::Weekly, 1, {{1, 0}}, {}, 0, until}, english,
       "every week on Monday until 2027-03-01"},
      {"two_weekdays_french", {Frequency::Weekly, 2, {{1, 0}, {3, 0}}, {}, 0, {}}, french,
       "toutes les 2 semaines le lundi, mercredi"},
      {"daily_count", {Frequency::Daily, 2, {}, {}, 10, {}}, english, "every 2 days, 10 times"},
      {"second_tuesday", {Frequency::Monthly, 1, {{2, 2}}, {}, 0, {}}, english,
       "every month on the second Tuesday"},
      {"last_friday_french", {Frequency::Monthly, 1, {{5, -1}}, {}, 0, {}}, french,
       "tous les mois le dernier vendredi"},
      {"month_days", {Frequency::Monthly, 3, {}, {1, 15, -1}, 0, {}}, english,
       "every 3 months on day 1, 15 on the last day"},
      {"yearly", {Frequency::Yearly, 1, {}, {}, 0, {}}, english, "every year"},
      {"seconds", {Frequency::Secondly, 1, {}, {}, 0, {}}, english, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RecurrenceText(c.rule, c.strings), c.expected) << c.name;
}

}  // namespace
}  // namespace vellox
