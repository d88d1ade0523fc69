/*
 * Checks the environment lookup and the date order that the country information takes from the
 * locale variables: 0 for month first, 1 for day first, 2 for year first. The locale tests change
 * the environment of the whole process, so they first clear the variables that would hide the one
 * under test.
 */
#include "platform/bseerr.h"
#include "platform/dosenv.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(DosScanEnv, GivesTheValueOrNotFound) {
    setenv("OS2_SHELL", "/bin/mysh", 1);
    PCSZ value = nullptr;
    EXPECT_EQ(DosScanEnv("OS2_SHELL", &value), NO_ERROR);
    EXPECT_STREQ(value, "/bin/mysh");
    unsetenv("OS2_SHELL");
    EXPECT_EQ(DosScanEnv("OS2_SHELL", &value), ERROR_ENVVAR_NOT_FOUND);
}

ULONG DateOrder() {
    COUNTRYCODE code{0, 0};
    COUNTRYINFO info;
    ULONG got = 0;
    EXPECT_EQ(DosQueryCtryInfo(sizeof info, &code, &info, &got), NO_ERROR);
    // The buffer holds a whole record, so the full length must be reported before the date field
    // can be relied on.
    EXPECT_EQ(got, 44u);
    return info.fsDateFmt;
}

// Whether or not these locales are installed, each gives its order.
TEST(DosQueryCtryInfo, DateOrderFollowsTheLocale) {
    // A value left in LC_ALL would win over the LC_TIME set in each round.
    unsetenv("LC_ALL");
    unsetenv("LANG");
    const struct {
        const char* locale;
        ULONG order;
    } cases[] = {
        {"C", 0},           {"POSIX", 0}, {"C.UTF-8", 0},     {"en_US.UTF-8", 0}, {"de_DE.UTF-8", 1},
        {"en_GB.UTF-8", 1}, {"fr_FR", 1}, {"ja_JP.UTF-8", 2}, {"sv_SE.UTF-8", 2}, {"hu_HU.UTF-8", 2},
    };
    for (const auto& c : cases) {
        setenv("LC_TIME", c.locale, 1);
        EXPECT_EQ(DateOrder(), c.order) << c.locale;
    }
}

TEST(DosQueryCtryInfo, LcAllOutranksLcTimeAndLcTimeOutranksLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    EXPECT_EQ(DateOrder(), 1u);
    setenv("LC_TIME", "en_US.UTF-8", 1);
    EXPECT_EQ(DateOrder(), 0u);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(DateOrder(), 2u);
}

TEST(DosQueryCtryInfo, ShortBufferGetsTheStartOfTheRecord) {
    COUNTRYCODE code{0, 0};
    COUNTRYINFO info;
    // 77 is no date order, so finding it afterwards shows that the eight-byte copy stopped before
    // this field.
    info.fsDateFmt = 77;
    ULONG got = 0;
    EXPECT_EQ(DosQueryCtryInfo(8, &code, &info, &got), NO_ERROR);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(info.fsDateFmt, 77u);
}

TEST(DateOrderOfFormat, ReadsTheOrderOfTheConversions) {
    // %Ey has a modifier between the percent sign and the letter, and an empty format gives 0.
    const struct {
        const char* format;
        ULONG order;
    } cases[] = {
        {"%m/%d/%y", 0},
        {"%d.%m.%Y", 1},
        {"%e/%m/%Y", 1},
        {"%Y-%m-%d", 2},
        {"%F", 2},
        {"%D", 0},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", 2},
        {"%d %b %Y", 1},
        {"%Ey/%m/%d", 2},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::DateOrderOfFormat(c.format), c.order) << c.format;
}

} // namespace
