// The millisecond count: it moves forward with the clock, and only the one
// value is served.
#include "platform/bseerr.h"
#include "platform/dossysinfo.h"
#include "platform/dosthread.h"

#include <gtest/gtest.h>

namespace {

TEST(DosQuerySysInfo, MillisecondCountFollowsASleep) {
    ULONG before = 0, after = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &before, sizeof before), (APIRET)NO_ERROR);
    DosSleep(120);
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, sizeof after), (APIRET)NO_ERROR);
    EXPECT_GE(after - before, 120u);
    EXPECT_LT(after - before, 5000u);
}

TEST(DosQuerySysInfo, RefusesOtherValuesAndASmallBuffer) {
    ULONG value = 0;
    EXPECT_EQ(DosQuerySysInfo(1, 1, &value, sizeof value), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &value, 2), (APIRET)ERROR_BUFFER_OVERFLOW);
}

} // namespace
