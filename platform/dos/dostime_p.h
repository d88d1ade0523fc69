// Internal: host time stamps <-> packed local FDATE/FTIME.
#pragma once

#include "platform/dostypes.h"

#include <ctime>

// Local time of t, clamped to the range the packed form holds (1980-2107).
void PackTime(time_t t, FDATE* date, FTIME* time);

// The host time of a packed local date and time. Returns false for a date or
// time that does not exist (month 13, hour 25, ...).
bool UnpackTime(FDATE date, FTIME time, time_t* t);

// OS/2 leaves a stamp unchanged when both its date and time are zero.
inline bool StampGiven(FDATE date, FTIME time) {
    return date.day || date.month || date.year || time.twosecs || time.minutes || time.hours;
}
