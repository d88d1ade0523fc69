#include "platform/dos/dostime_p.h"

#include <climits>

namespace {

// Year, month and day of a count of days since 1970-01-01 (proleptic
// Gregorian calendar).
void CivilFromDays(long long days, int* year, unsigned* month, unsigned* day) {
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

// The offset of local time from UTC at t. Offsets change only at quarter
// hours, so a few recently used quarter hours are remembered per thread:
// listings convert three stamps per entry and localtime_r is slow.
long LocalOffset(time_t t) {
    struct Slot {
        long long quarter = LLONG_MIN;
        long offset = 0;
    };
    thread_local Slot slots[8];
    long long quarter = (t >= 0 ? t : t - 899) / 900;
    Slot& slot = slots[quarter & 7];
    if (slot.quarter != quarter) {
        struct tm local;
        if (!localtime_r(&t, &local)) return 0;
        slot.quarter = quarter;
        slot.offset = local.tm_gmtoff;
    }
    return slot.offset;
}

} // namespace

void PackTime(time_t t, FDATE* date, FTIME* time) {
    long long local = static_cast<long long>(t) + LocalOffset(t);
    long long days = (local >= 0 ? local : local - 86399) / 86400;
    long long seconds = local - days * 86400;
    int year;
    unsigned month, day;
    CivilFromDays(days, &year, &month, &day);
    if (year < 1980) {
        *date = FDATE{1, 1, 0};
        *time = FTIME{0, 0, 0};
        return;
    }
    if (year > 2107) {
        *date = FDATE{31, 12, 127};
        *time = FTIME{29, 59, 23};
        return;
    }
    date->day = day;
    date->month = month;
    date->year = year - 1980;
    time->hours = seconds / 3600;
    time->minutes = seconds / 60 % 60;
    time->twosecs = seconds % 60 / 2;
}

bool UnpackTime(FDATE date, FTIME time, time_t* t) {
    if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12 || time.hours > 23 || time.minutes > 59 ||
        time.twosecs > 29)
        return false;
    struct tm local = {};
    local.tm_mday = date.day;
    local.tm_mon = date.month - 1;
    local.tm_year = date.year + 80;
    local.tm_hour = time.hours;
    local.tm_min = time.minutes;
    local.tm_sec = time.twosecs * 2;
    local.tm_isdst = -1;
    time_t result = mktime(&local);
    if (result == static_cast<time_t>(-1) || local.tm_mday != date.day) return false;
    *t = result;
    return true;
}
