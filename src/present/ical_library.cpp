/*
 * Opens libical at run time and fills a table of typed pointers to the functions the calendar code
 * calls. Load runs once, on the first call to Ical, through a function-local static. It opens the
 * library, looks each name up with dlsym into the matching IcalFunctions member, and marks the
 * table complete only when every name is found. Ical hands the table out only in that case, so
 * callers never receive a partly filled one. The handle stays open until the static is destroyed.
 */
#include "present/ical_library.h"

#include <dlfcn.h>

#include <memory>

namespace vellox {
namespace {

struct LibraryClose {
  void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryClose>;

// Each pointer typed as its declaration in libical's header.
template <typename Function>
bool Find(void* library, const char* name, Function& into) {
  // dlsym returns void*; the cast to the member's declared type lets callers use each function
  // with its own signature.
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

struct LoadedIcal {
  LibraryHandle Library;
  IcalFunctions Functions{};
  bool Complete = false;
};

LoadedIcal Load() {
  LoadedIcal loaded;
  // RTLD_NOW resolves the library's symbols at once, so an unresolvable dependency fails here
  // rather than at a later call. RTLD_LOCAL keeps its symbols out of the lookups made for
  // libraries loaded afterwards.
  loaded.Library.reset(dlopen("libical.so.3", RTLD_NOW | RTLD_LOCAL));
  void* library = loaded.Library.get();
  if (library == nullptr) return loaded;
  IcalFunctions& f = loaded.Functions;
  // The && chain stops at the first name not found and leaves the later members null; Complete is
  // then false, so no member is handed out.
  loaded.Complete =
      Find(library, "icalparser_parse_string", f.ParseString) &&
      Find(library, "icalcomponent_free", f.FreeComponent) &&
      Find(library, "icalcomponent_isa", f.KindOf) &&
      Find(library, "icalcomponent_get_first_component", f.FirstComponent) &&
      Find(library, "icalcomponent_get_next_component", f.NextComponent) &&
      Find(library, "icalcomponent_get_first_property", f.FirstProperty) &&
      Find(library, "icalcomponent_get_next_property", f.NextProperty) &&
      Find(library, "icalcomponent_get_method", f.Method) &&
      Find(library, "icalcomponent_get_summary", f.Summary) &&
      Find(library, "icalcomponent_get_uid", f.Uid) &&
      Find(library, "icalcomponent_get_location", f.Location) &&
      Find(library, "icalcomponent_get_status", f.Status) &&
      Find(library, "icalcomponent_get_dtstart", f.Start) &&
      Find(library, "icalcomponent_get_dtend", f.End) &&
      Find(library, "icalproperty_get_organizer", f.Organizer) &&
      Find(library, "icalproperty_get_attendee", f.Attendee) &&
      Find(library, "icalproperty_get_rrule", f.Rule) &&
      Find(library, "icalproperty_get_first_parameter", f.FirstParameter) &&
      Find(library, "icalparameter_get_cn", f.CommonName) &&
      Find(library, "icalparameter_get_partstat", f.ParticipationStatus) &&
      Find(library, "icaltime_is_null_time", f.IsNullTime) &&
      Find(library, "icaltime_is_date", f.IsDate) &&
      Find(library, "icaltime_as_timet_with_zone", f.AsTimeT) &&
      Find(library, "icaltime_get_tzid", f.ZoneId) &&
      Find(library, "icaltimezone_get_location", f.ZoneLocation) &&
      Find(library, "icaltimezone_get_utc_offset", f.UtcOffset) &&
      Find(library, "icaltimezone_get_utc_timezone", f.UtcZone) &&
      Find(library, "icalrecurrencetype_day_day_of_week", f.DayOfWeek) &&
      Find(library, "icalrecurrencetype_day_position", f.DayPosition) &&
      Find(library, "icalerror_set_errors_are_fatal", f.SetErrorsAreFatal);
  // A malformed calendar from a message must not end the program: by
  // default some builds abort on the library's own errors.
  if (loaded.Complete) f.SetErrorsAreFatal(0);
  return loaded;
}

}  // namespace

const IcalFunctions* Ical() {
  static const LoadedIcal loaded = Load();
  return loaded.Complete ? &loaded.Functions : nullptr;
}

}  // namespace vellox
