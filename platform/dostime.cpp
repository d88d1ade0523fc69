/*
 * Converts between the host's time_t and packed local dates and times. PackTime clamps whatever
 * the fields cannot hold, while UnpackTime refuses it and then leaves *t untouched.
 */
#include "platform/dostime.h"

void PackTime(time_t t, FDATE* date, FTIME* time) {
    struct tm local;
    bool known = localtime_r(&t, &local) != nullptr;
    if (!known || local.tm_year < 80) {
        *date = FDATE{1, 1, 0};
        *time = FTIME{0, 0, 0};
        return;
    }
    if (local.tm_year > 207) {
        *date = FDATE{31, 12, 127};
        *time = FTIME{29, 59, 23};
        return;
    }
    date->day = local.tm_mday;
    date->month = local.tm_mon + 1;
    date->year = local.tm_year - 80;
    // A leap second, tm_sec 60, would give 30, so it is held at 29. Odd seconds lose one: 59 is
    // stored as 29 and reads back as 58.
    time->twosecs = local.tm_sec / 2 > 29 ? 29 : local.tm_sec / 2;
    time->minutes = local.tm_min;
    time->hours = local.tm_hour;
}

bool UnpackTime(FDATE date, FTIME time, time_t* t) {
    if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12 || time.hours > 23 ||
        time.minutes > 59 || time.twosecs > 29)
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
    // mktime carries a day the month lacks into the next: 31 April returns as 1 May, and the
    // changed tm_mday exposes it.
    if (result == static_cast<time_t>(-1) || local.tm_mday != date.day) return false;
    *t = result;
    return true;
}
