/*
 * Fills a DATETIME from one reading of the real-time clock, so the hundredths belong to the same
 * instant as the local calendar fields.
 */
#include "platform/dosdatetime.h"

#include "platform/bseerr.h"

#include <ctime>

APIRET DosGetDateTime(PDATETIME pdt) {
    if (!pdt) return ERROR_INVALID_PARAMETER;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The zone is read again at every call: a changed TZ shows at once.
    tzset();
    struct tm local;
    if (!localtime_r(&now.tv_sec, &local)) return ERROR_INVALID_PARAMETER;
    pdt->hours = static_cast<UCHAR>(local.tm_hour);
    pdt->minutes = static_cast<UCHAR>(local.tm_min);
    pdt->seconds = static_cast<UCHAR>(local.tm_sec);
    // Whole hundredths, cut rather than rounded: 129999999 ns gives 12.
    pdt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000);
    pdt->day = static_cast<UCHAR>(local.tm_mday);
    pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
    pdt->year = static_cast<USHORT>(local.tm_year + 1900);
    // Minutes west of UTC, while tm_gmtoff is seconds east: 3600 gives -60.
    pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}
