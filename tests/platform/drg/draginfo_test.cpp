// Drag information, string handles, rendering mechanisms and transfers, as
// the program uses them without a window.
#include "platform/pmdrag.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The buffer starts out uninitialised, so even a deleted handle must leave a terminated empty
// string in it; a name past 63 characters would come back cut.
std::string Text(HSTR h) {
    char buffer[64];
    DrgQueryStrName(h, sizeof buffer, buffer);
    return buffer;
}

} // namespace

// The block counts its holders: allocating makes one, DrgAccessDraginfo a second, and each free
// gives one back, so the count runs 1, 2, 1, 0 and the block goes at 0.
TEST(DragInfo, StaysUntilItsAllocatorAndEveryAccessHaveFreedIt) {
    PDRAGINFO info = DrgAllocDraginfo(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(DrgQueryDragitemCount(info), 2u);
    ASSERT_TRUE(DrgAccessDraginfo(info)); // a target takes it on for later
    EXPECT_TRUE(DrgFreeDraginfo(info));   // the drag has ended
    EXPECT_EQ(DrgQueryDragitemCount(info), 2u);
    EXPECT_NE(DrgQueryDragitemPtr(info, 1), nullptr);
    EXPECT_TRUE(DrgFreeDraginfo(info)); // the target is done
    // From here on the pointer is a mere value to look up: the calls must recognise it as gone and
    // answer FALSE, 0 or null.
    EXPECT_FALSE(DrgAccessDraginfo(info));
    EXPECT_FALSE(DrgFreeDraginfo(info));
    EXPECT_EQ(DrgQueryDragitemCount(info), 0u);
    EXPECT_EQ(DrgQueryDragitemPtr(info, 0), nullptr);
}

TEST(DragInfo, ItemsAreSetByPlaceAndRefusedPastTheLast) {
    PDRAGINFO info = DrgAllocDraginfo(2);
    DRAGITEM item{};
    item.ulItemID = 7;
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    // Places count from 0, so of two items 1 is the last and 2 is refused.
    EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 1));
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 2));
    // A size one byte short is refused, and item 0 keeps the zero id it was allocated with.
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item - 1, 0));
    EXPECT_EQ(DrgQueryDragitemPtr(info, 0)->ulItemID, 0u);
    EXPECT_EQ(DrgQueryDragitemPtr(info, 1)->ulItemID, 7u);
    EXPECT_EQ(DrgQueryDragitemPtr(info, 2), nullptr);
    DrgFreeDraginfo(info);
}

TEST(StringHandles, HoldTheirTextUntilDeletedAndCutItToTheBuffer) {
    HSTR h = DrgAddStrHandle("C:\\WORK\\");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Text(h), "C:\\WORK\\");
    // The length leaves out the terminator.
    EXPECT_EQ(DrgQueryStrNameLen(h), 8u);
    char small[4];
    // Four bytes hold three characters and the terminator, and the answer counts the characters
    // alone.
    EXPECT_EQ(DrgQueryStrName(h, sizeof small, small), 3u);
    EXPECT_STREQ(small, "C:\\");
    EXPECT_TRUE(DrgDeleteStrHandle(h));
    EXPECT_FALSE(DrgDeleteStrHandle(h));
    EXPECT_EQ(DrgQueryStrNameLen(h), 0u);
    EXPECT_EQ(Text(h), "");
}

TEST(StringHandles, TheItemsOfADragGoTogether) {
    PDRAGINFO info = DrgAllocDraginfo(2);
    // Both items name this one handle, so the joint delete meets it twice and must still answer
    // TRUE.
    HSTR shared = DrgAddStrHandle("C:\\");
    for (ULONG i = 0; i < 2; ++i) {
        DRAGITEM item{};
        item.hstrContainerName = shared;
        item.hstrSourceName = item.hstrTargetName = DrgAddStrHandle(i ? "B" : "A");
        DrgSetDragitem(info, &item, sizeof item, i);
    }
    // Kept as a value, to ask after the delete whether the name itself is gone.
    HSTR a = DrgQueryDragitemPtr(info, 0)->hstrSourceName;
    EXPECT_TRUE(DrgDeleteDraginfoStrHandles(info));
    EXPECT_EQ(DrgQueryStrNameLen(shared), 0u);
    EXPECT_EQ(DrgQueryStrNameLen(a), 0u);
    DrgFreeDraginfo(info);
    EXPECT_FALSE(DrgDeleteDraginfoStrHandles(info));
}

// A null mechanism or format matches any. <M,F> is one pair, while (M1,M2)x(F1,F2) offers each M
// with each F, so DRM_PRINT is found with DRF_UNKNOWN though the two do not stand side by side. An
// unclosed bracket or a pair without a format finds nothing.
TEST(VerifyRMF, FindsThePairInPairsAndInCrossProducts) {
    struct Case {
        const char* rmf;
        const char* mech;
        const char* fmt;
        BOOL found;
    };
    const Case cases[] = {
        {"<DRM_OS2FILE, DRF_UNKNOWN>", "DRM_OS2FILE", "DRF_UNKNOWN", TRUE},
        {"<DRM_OS2FILE,DRF_UNKNOWN>", "DRM_OS2FILE", "DRF_TEXT", FALSE},
        {"<DRM_OS2FILE, DRF_UNKNOWN>", "DRM_PRINT", nullptr, FALSE},
        {"<DRM_OS2FILE, DRF_UNKNOWN>", nullptr, "DRF_UNKNOWN", TRUE},
        {"(DRM_OS2FILE,DRM_PRINT)x(DRF_TEXT,DRF_UNKNOWN)", "DRM_PRINT", "DRF_UNKNOWN", TRUE},
        {"(DRM_OS2FILE) X (DRF_TEXT)", "DRM_OS2FILE", "DRF_TEXT", TRUE},
        {"<DRM_PRINT,DRF_TEXT>, (DRM_OS2FILE)x(DRF_UNKNOWN)", "DRM_OS2FILE", "DRF_UNKNOWN", TRUE},
        {"<DRM_OS2FILE, DRF_UNKNOWN", "DRM_OS2FILE", "DRF_UNKNOWN", FALSE},
        {"<DRM_OS2FILE>", "DRM_OS2FILE", nullptr, FALSE},
        {"", "DRM_OS2FILE", "DRF_UNKNOWN", FALSE},
    };
    for (const Case& c : cases) {
        DRAGITEM item{};
        item.hstrRMF = DrgAddStrHandle(c.rmf);
        EXPECT_EQ(DrgVerifyRMF(&item, c.mech, c.fmt), c.found)
            << c.rmf << " / " << (c.mech ? c.mech : "any") << " / " << (c.fmt ? c.fmt : "any");
        DrgDeleteStrHandle(item.hstrRMF);
    }
    EXPECT_FALSE(DrgVerifyRMF(nullptr, "DRM_OS2FILE", "DRF_UNKNOWN"));
}

TEST(DragTransfer, IsFreedOnceAndKnowsItsSize) {
    PDRAGTRANSFER x = DrgAllocDragtransfer(1);
    ASSERT_NE(x, nullptr);
    // The allocation fills in cb, and the client window starts as 0 for the caller to set.
    EXPECT_EQ(x->cb, sizeof(DRAGTRANSFER));
    EXPECT_EQ(x->hwndClient, 0u);
    EXPECT_TRUE(DrgFreeDragtransfer(x));
    EXPECT_FALSE(DrgFreeDragtransfer(x));
    // Asking for no transfers gives null, not an empty block.
    EXPECT_EQ(DrgAllocDragtransfer(0), nullptr);
}
