// The system's date and time as the process's time zone shows it.
#include "platform/bseerr.h"
#include "platform/dosdatetime.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// The same moment read twice may fall on two sides of a second; the test
// reads until both agree.
DATETIME ReadWith(const char* zone, struct tm* utc) {
    setenv("TZ", zone, 1);
    DATETIME dt;
    for (;;) {
        time_t before = time(nullptr);
        EXPECT_EQ(DosGetDateTime(&dt), NO_ERROR);
        if (time(nullptr) == before) {
            gmtime_r(&before, utc);
            return dt;
        }
    }
}

TEST(DosGetDateTime, AnswersTheLocalTimeOfTheProcessZone) {
    struct Case {
        const char* zone;
        int eastMinutes;
    } cases[] = {{"UTC0", 0}, {"IST-5:30", 330}, {"NST+3:30", -210}};
    for (const Case& c : cases) {
        struct tm utc;
        DATETIME dt = ReadWith(c.zone, &utc);
        time_t shifted = timegm(&utc) + c.eastMinutes * 60;
        struct tm expected;
        gmtime_r(&shifted, &expected);
        EXPECT_EQ(dt.hours, expected.tm_hour) << c.zone;
        EXPECT_EQ(dt.minutes, expected.tm_min) << c.zone;
        EXPECT_EQ(dt.seconds, expected.tm_sec) << c.zone;
        EXPECT_EQ(dt.day, expected.tm_mday) << c.zone;
        EXPECT_EQ(dt.month, expected.tm_mon + 1) << c.zone;
        EXPECT_EQ(dt.year, expected.tm_year + 1900) << c.zone;
        EXPECT_EQ(dt.weekday, expected.tm_wday) << c.zone;
        EXPECT_EQ(dt.timezone, -c.eastMinutes) << c.zone;
        EXPECT_LT(dt.hundredths, 100) << c.zone;
    }
}

TEST(DosGetDateTime, RefusesANullRecord) { EXPECT_EQ(DosGetDateTime(nullptr), (APIRET)ERROR_INVALID_PARAMETER); }

} // namespace
