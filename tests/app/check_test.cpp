// The program's invariant check: on in the build the tests run (which
// defines NDEBUG, so assert would check nothing), naming what broke and the
// caller's place.
#include "app/Check.h"

#include <gtest/gtest.h>

namespace {

TEST(Check, ABrokenInvariantStopsTheProgramWithWhatAndWhere) {
    EXPECT_DEATH(Check(false, "a broken invariant"), "Dovrel: a broken invariant \\(.*check_test\\.cpp:[0-9]+\\)");
}

} // namespace
