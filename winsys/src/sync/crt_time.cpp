// The C runtime's calendar-time functions under their Windows names, over the
// winsys clock and time zone (never the C library's clock or TZ).
#include <string>

#include "calendar.h"
#include "scheduler.h"
#include "winsys/crt.h"

namespace winsys::sync {
int ZoneOffsetMinutes();
std::u16string ZoneName();
}  // namespace winsys::sync

namespace {

using namespace winsys::sync;

constexpr __time64_t kMaxTime64 = 32535215999LL;  // 3000-12-31 23:59:59

void FillInvalid(struct tm* t) {
  t->tm_sec = t->tm_min = t->tm_hour = t->tm_mday = t->tm_mon = t->tm_year = -1;
  t->tm_wday = t->tm_yday = t->tm_isdst = -1;
}

void Broken(int64_t t, struct tm* out) {
  int64_t days = t / 86400, rest = t % 86400;
  if (rest < 0) rest += 86400, --days;
  int64_t y;
  unsigned m, d;
  cal::CivilFromDays(days, y, m, d);
  *out = tm{};
  out->tm_year = static_cast<int>(y - 1900);
  out->tm_mon = static_cast<int>(m - 1);
  out->tm_mday = static_cast<int>(d);
  out->tm_hour = static_cast<int>(rest / 3600);
  out->tm_min = static_cast<int>(rest / 60 % 60);
  out->tm_sec = static_cast<int>(rest % 60);
  out->tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->tm_yday = static_cast<int>(days - cal::DaysFromCivil(y, 1, 1));
  out->tm_isdst = 0;
}

errno_t ToBroken(struct tm* out, const __time64_t* t, int64_t shiftSeconds) {
  if (!out) return EINVAL;
  if (!t || *t < 0 || *t > kMaxTime64) {
    FillInvalid(out);
    return EINVAL;
  }
  Broken(*t + shiftSeconds, out);
  return 0;
}

// Fields as given (any range) to seconds since 1970 on the fields' own scale.
bool FieldsToSeconds(const struct tm* t, int64_t& seconds) {
  int64_t month = t->tm_mon;
  int64_t year = static_cast<int64_t>(t->tm_year) + 1900 + month / 12;
  month %= 12;
  if (month < 0) month += 12, --year;
  if (year < 1900 || year > 3001) return false;
  int64_t days = cal::DaysFromCivil(year, static_cast<unsigned>(month + 1), 1) + t->tm_mday - 1;
  seconds = days * 86400 + static_cast<int64_t>(t->tm_hour) * 3600 + static_cast<int64_t>(t->tm_min) * 60 + t->tm_sec;
  return true;
}

__time64_t MakeTime(struct tm* t, int64_t zoneSeconds) {
  int64_t seconds;
  if (!t || !FieldsToSeconds(t, seconds)) return -1;
  __time64_t utc = seconds - zoneSeconds;
  if (utc < 0 || utc > kMaxTime64) return -1;
  Broken(seconds, t);  // normalised fields on the same (local or UTC) scale
  return utc;
}

const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

struct Writer {
  std::u16string out;
  void Text(const char* s, size_t n = std::u16string::npos) {
    for (size_t i = 0; s[i] && i < n; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
  }
  void Number(long value, int width, bool pad) {
    char buf[32];
    snprintf(buf, sizeof buf, pad ? "%0*ld" : "%*ld", pad ? width : 0, value);
    Text(buf);
  }
};

int WeekOfYear(const struct tm* t, int firstDay) {  // firstDay 0: Sunday, 1: Monday
  int wday = (t->tm_wday - firstDay + 7) % 7;
  return (t->tm_yday + 7 - wday) / 7;
}

}  // namespace

__time64_t _time64(__time64_t* dest) {
  constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
  uint64_t ft = winsys::internal::NowFileTime();
  __time64_t t = ft < kUnixEpochAsFileTime ? 0 : static_cast<__time64_t>((ft - kUnixEpochAsFileTime) / 10000000ULL);
  if (dest) *dest = t;
  return t;
}

errno_t _gmtime64_s(struct tm* out, const __time64_t* t) { return ToBroken(out, t, 0); }

errno_t _localtime64_s(struct tm* out, const __time64_t* t) {
  return ToBroken(out, t, static_cast<int64_t>(ZoneOffsetMinutes()) * 60);
}

__time64_t _mktime64(struct tm* t) {
  __time64_t r = MakeTime(t, static_cast<int64_t>(ZoneOffsetMinutes()) * 60);
  return r;
}

__time64_t _mkgmtime64(struct tm* t) { return MakeTime(t, 0); }

size_t wcsftime(WCHAR* dest, size_t max, const WCHAR* format, const struct tm* t) {
  if (!dest || !format || !t || max == 0) {
    errno = EINVAL;
    return 0;
  }
  Writer w;
  for (const WCHAR* p = format; *p; ++p) {
    if (*p != u'%') {
      w.out += *p;
      continue;
    }
    ++p;
    bool alt = false;  // '#': numbers without leading zeros, long forms of %c and %x
    if (*p == u'#') alt = true, ++p;
    bool pad = !alt;
    int hour12 = t->tm_hour % 12 == 0 ? 12 : t->tm_hour % 12;
    unsigned wday = static_cast<unsigned>(t->tm_wday) % 7, mon = static_cast<unsigned>(t->tm_mon) % 12;
    switch (*p) {
      case u'a': w.Text(kDays[wday], 3); break;
      case u'A': w.Text(kDays[wday]); break;
      case u'b': case u'h': w.Text(kMonths[mon], 3); break;
      case u'B': w.Text(kMonths[mon]); break;
      case u'c':
        if (alt) {
          w.Text(kDays[wday]); w.Text(", "); w.Text(kMonths[mon]); w.Text(" ");
          w.Number(t->tm_mday, 2, false); w.Text(", "); w.Number(t->tm_year + 1900L, 4, false); w.Text(" ");
        } else {
          w.Number(t->tm_mon + 1, 2, true); w.Text("/"); w.Number(t->tm_mday, 2, true); w.Text("/");
          w.Number((t->tm_year + 1900L) % 100, 2, true); w.Text(" ");
        }
        w.Number(t->tm_hour, 2, true); w.Text(":"); w.Number(t->tm_min, 2, true); w.Text(":");
        w.Number(t->tm_sec, 2, true);
        break;
      case u'd': w.Number(t->tm_mday, 2, pad); break;
      case u'H': w.Number(t->tm_hour, 2, pad); break;
      case u'I': w.Number(hour12, 2, pad); break;
      case u'j': w.Number(t->tm_yday + 1, 3, pad); break;
      case u'm': w.Number(t->tm_mon + 1, 2, pad); break;
      case u'M': w.Number(t->tm_min, 2, pad); break;
      case u'p': w.Text(t->tm_hour < 12 ? "AM" : "PM"); break;
      case u'S': w.Number(t->tm_sec, 2, pad); break;
      case u'U': w.Number(WeekOfYear(t, 0), 2, pad); break;
      case u'w': w.Number(t->tm_wday, 1, false); break;
      case u'W': w.Number(WeekOfYear(t, 1), 2, pad); break;
      case u'x':
        if (alt) {
          w.Text(kDays[wday]); w.Text(", "); w.Text(kMonths[mon]); w.Text(" ");
          w.Number(t->tm_mday, 2, false); w.Text(", "); w.Number(t->tm_year + 1900L, 4, false);
        } else {
          w.Number(t->tm_mon + 1, 2, true); w.Text("/"); w.Number(t->tm_mday, 2, true); w.Text("/");
          w.Number((t->tm_year + 1900L) % 100, 2, true);
        }
        break;
      case u'X':
        w.Number(t->tm_hour, 2, true); w.Text(":"); w.Number(t->tm_min, 2, true); w.Text(":");
        w.Number(t->tm_sec, 2, true);
        break;
      case u'y': w.Number((t->tm_year + 1900L) % 100, 2, pad); break;
      case u'Y': w.Number(t->tm_year + 1900L, 4, false); break;
      case u'z': case u'Z': {
        if (*p == u'Z') {
          w.out += ZoneName();
        } else {
          int offset = ZoneOffsetMinutes();
          w.Text(offset < 0 ? "-" : "+");
          offset = offset < 0 ? -offset : offset;
          w.Number(offset / 60, 2, true);
          w.Number(offset % 60, 2, true);
        }
        break;
      }
      case u'%': w.out += u'%'; break;
      default:  // an unknown or cut-off conversion is an invalid format
        errno = EINVAL;
        dest[0] = 0;
        return 0;
    }
  }
  if (w.out.size() + 1 > max) {
    dest[0] = 0;
    errno = ERANGE;
    return 0;
  }
  w.out.copy(dest, w.out.size());
  dest[w.out.size()] = 0;
  return w.out.size();
}
