/*
 * Answers environment lookups and fills a COUNTRYINFO from the user's locale settings.
 * DosQueryCtryInfo makes one locale for time and one for numbers, reads their formats through
 * FillTime and FillNumbers, and copies as much of the structure as the caller has room for. Where
 * a locale cannot be made, the "C" locale supplies the formats, and the date order is worked out
 * from the locale's name instead.
 */
#include "platform/dosenv.h"

#include "platform/bseerr.h"

#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

static_assert(sizeof(COUNTRYINFO) == 44);

APIRET DosScanEnv(PCSZ name, PCSZ* value) {
    if (!name || !value) return ERROR_INVALID_PARAMETER;
    const char* found = getenv(name);
    if (!found) return ERROR_ENVVAR_NOT_FOUND;
    *value = found;
    return NO_ERROR;
}

namespace platform {

// Gives 0 for month first, 1 for day first and 2 for year first. "%d.%m.%Y" puts day at 0, month
// at 1 and year at 2, so the result is 1. A format lacking one of the three gives 0.
ULONG DateOrderOfFormat(const char* format) {
    // Positions of the first day, month and year conversions.
    int day = -1, month = -1, year = -1, position = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || !p[1]) continue;
        ++p;
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#') ++p;
        int* field = nullptr;
        switch (*p) {
        case 'd':
        case 'e': field = &day; break;
        case 'm':
        case 'b':
        case 'B':
        case 'h': field = &month; break;
        case 'y':
        case 'Y':
        case 'C':
        case 'G':
        case 'g': field = &year; break;
        case 'D': return 0; // %m/%d/%y
        case 'F': return 2; // %Y-%m-%d
        default: break;
        }
        // A repeated conversion keeps its first position, so the order is that of first
        // appearance.
        if (field && *field < 0) *field = position++;
        // The modifier loop may have run onto the terminator; going round again would step past
        // the end of the string.
        if (!*p) break;
    }
    if (day < 0 || month < 0 || year < 0) return 0;
    if (year < month && year < day) return 2;
    return month < day ? 0 : 1;
}

} // namespace platform

namespace {

// The locale name the environment gives for a category, as setlocale would.
std::string LocaleName(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "C";
}

// For a locale that is not installed: the order its territory uses.
ULONG DateOrderOfTerritory(const std::string& name) {
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return 0;
    size_t underscore = name.find('_');
    if (underscore == std::string::npos) return 1;
    // "en_US.UTF-8" yields "US", which is month first; a territory in neither list, such as "DE",
    // ends as day first.
    std::string territory = name.substr(underscore + 1, 2);
    static const char* const monthFirst[] = {"US", "PH"};
    static const char* const yearFirst[] = {"CA", "CN", "HU", "IR", "JP", "KP", "KR", "LT", "MN", "SE", "TW", "ZA"};
    for (const char* t : monthFirst)
        if (territory == t) return 0;
    for (const char* t : yearFirst)
        if (territory == t) return 2;
    return 1;
}

// The first character of a format that is not part of a conversion.
char SeparatorOf(const char* format, char fallback) {
    for (const char* p = format; *p; ++p) {
        if (*p == '%') {
            if (p[1]) ++p;
            continue;
        }
        // Bytes of multi-byte characters are passed over, since the separator field holds a single
        // byte.
        if ((unsigned char)*p < 0x80) return *p;
    }
    return fallback;
}

void SetText(CHAR (&field)[2], const char* text, char fallback) {
    // Only a one-byte separator fits; a longer one (a UTF-8 no-break space) is
    // given as a blank.
    field[0] = !text || !*text ? fallback : text[1] ? ' ' : text[0];
    field[1] = '\0';
}

void FillTime(COUNTRYINFO& info, locale_t time) {
    const char* dateFormat = nl_langinfo_l(D_FMT, time);
    const char* timeFormat = nl_langinfo_l(T_FMT, time);
    info.fsDateFmt = platform::DateOrderOfFormat(dateFormat);
    info.szDateSeparator[0] = SeparatorOf(dateFormat, '/');
    info.szTimeSeparator[0] = SeparatorOf(timeFormat, ':');
    info.fsTimeFmt = strstr(timeFormat, "%I") || strstr(timeFormat, "%l") || strstr(timeFormat, "%r") ? 0 : 1;
}

void FillNumbers(COUNTRYINFO& info, locale_t numeric) {
    SetText(info.szThousandsSeparator, nl_langinfo_l(THOUSEP, numeric), ',');
    SetText(info.szDecimal, nl_langinfo_l(RADIXCHAR, numeric), '.');
}

} // namespace

// Every country asked for is answered with the user's.
APIRET DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE, PCOUNTRYINFO pci, PULONG pcbActual) {
    if (!pci || !pcbActual) return ERROR_INVALID_PARAMETER;
    // Zeroed first because FillTime writes just the first character of each separator and relies
    // on the terminator being there already.
    COUNTRYINFO info{};
    locale_t fallback = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t time = newlocale(LC_TIME_MASK, "", nullptr);
    FillTime(info, time ? time : fallback);
    // FillTime has just set the order of the "C" formats; this replaces it and must therefore come
    // after.
    if (!time) info.fsDateFmt = DateOrderOfTerritory(LocaleName("LC_TIME"));
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", nullptr);
    FillNumbers(info, numeric ? numeric : fallback);
    for (locale_t made : {time, numeric, fallback})
        if (made) freelocale(made);
    // A short buffer is no error: it gets the leading bytes, and the count tells how many.
    ULONG n = cb < sizeof info ? cb : ULONG(sizeof info);
    memcpy(pci, &info, n);
    *pcbActual = n;
    return NO_ERROR;
}
