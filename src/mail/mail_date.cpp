/*
 * Formats a MailDate as ISO 8601 text in the sender's own clock time. The instant is shifted by
 * the sender's offset, split into a calendar day and a time of day with std::chrono, and printed
 * with the offset appended.
 */
#include "mail/mail_date.h"

#include <cstdio>
#include <cstdlib>

namespace vellox {

std::string IsoDateText(const MailDate& date) {
  using namespace std::chrono;
  const auto sender_time = date.Instant + date.SenderOffset;
  // floor rather than a cast, so an instant before 1970 still lands on its own day and not on the
  // next one.
  const sys_days day = floor<days>(sender_time);
  const year_month_day ymd{day};
  const hh_mm_ss time{sender_time - day};
  // The sign goes in front of the whole offset: -03:30 is minus three and a
  // half hours, not -3 h + 30 min.
  const auto offset = static_cast<long>(date.SenderOffset.count());
  const long offset_abs = std::labs(offset);

  char text[48];
  int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld",
                        static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                        static_cast<unsigned>(ymd.day()), static_cast<long>(time.hours().count()),
                        static_cast<long>(time.minutes().count()),
                        static_cast<long>(time.seconds().count()));
  if (time.subseconds() != milliseconds::zero())
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%03ld",
                       static_cast<long>(time.subseconds().count()));
  // An offset of -210 minutes gives 210 / 60 = 3 and 210 % 60 = 30, so the text ends in "-03:30".
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%c%02ld:%02ld",
                offset < 0 ? '-' : '+', offset_abs / 60, offset_abs % 60);
  return text;
}

}  // namespace vellox
