// The container's tree: children under their parents, sorting level by
// level, expansion by message and by the user, emphasis walks and removal of
// branches.
#include "tests/platform/cnr/container_fixture.h"

#include <QMouseEvent>
#include <QTreeView>

using Names = std::vector<std::string>;

namespace {

// Builds a ten-record tree in a container and checks how it sorts, expands, walks by emphasis and
// loses branches. SetUp inserts the roots first and then children under records looked up by name,
// so a parent must go in before its children. The tests act through container messages or through
// mouse and key events, then read the result back with Level, WithEmphasis, the record attributes
// or the Qt view's model. Notices collect in the shared gNotices, which the notification tests
// clear just before the action they measure.
class ContainerTree : public ContainerFixture {
protected:
    void SetUp() override {
        ContainerFixture::SetUp();
        MakeContainer();
        CNRINFO info{};
        info.cb = sizeof info;
        info.flWindowAttr = CV_TREE | CV_NAME | CA_TREELINE | CA_DRAWICON;
        info.cxTreeIndent = 20;
        info.cxTreeLine = 1;
        info.slBitmapOrIcon = SIZEL{18, 12};
        info.slTreeBitmapOrIcon = SIZEL{18, 12};
        // The CMA_ flags name the fields to take from info, so a field set above has no effect
        // without its flag here. Line spacing is passed as the zero left by the braces.
        WinSendMsg(cnr_, CM_SETCNRINFO, &info,
                   MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING | CMA_CXTREEINDENT | CMA_CXTREELINE |
                              CMA_SLBITMAPORICON | CMA_SLTREEBITMAPORICON));
        // Scrambled on purpose: the sort puts each level in order.
        Insert({"os2\\", "Apps\\", "mmos2\\"});
        Insert({"system\\", "Dll\\", "book\\"}, Find("os2\\"));
        Insert({"zip\\", "Games\\"}, Find("Apps\\"));
        // Starts a third level. The tree now holds 3 + 3 + 2 + 2 = 10 records.
        Insert({"install\\", "boot\\"}, Find("book\\"));
    }
    // Keeps arrival order and drops other notices, such as those for emphasis, so that tests can
    // compare the whole list exactly.
    std::vector<Notice> TreeNotices() {
        std::vector<Notice> out;
        for (const Notice& n : gNotices)
            if (n.msg == WM_CONTROL && (n.code == CN_EXPANDTREE || n.code == CN_COLLAPSETREE)) out.push_back(n);
        return out;
    }
};

TEST_F(ContainerTree, ChildrenStayUnderTheirParents) {
    // Nothing has been sorted yet, so each level keeps its insertion order.
    EXPECT_EQ(Level(), (Names{"os2\\", "Apps\\", "mmos2\\"}));
    EXPECT_EQ(Level(Find("os2\\")), (Names{"system\\", "Dll\\", "book\\"}));
    EXPECT_EQ(Level(Find("book\\")), (Names{"install\\", "boot\\"}));
    EXPECT_EQ(Level(Find("mmos2\\")), Names{});
    EXPECT_EQ(Records(), 10u);
}

TEST_F(ContainerTree, SortsEachLevelAmongItsSiblings) {
    WinSendMsg(cnr_, CM_SORTRECORD, reinterpret_cast<void*>(&CompareNames), nullptr);
    EXPECT_EQ(Level(), (Names{"Apps\\", "mmos2\\", "os2\\"}));
    // "book" ahead of "Dll" shows that the comparison ignores case; by byte value the capital D
    // would come first.
    EXPECT_EQ(Level(Find("os2\\")), (Names{"book\\", "Dll\\", "system\\"}));
    EXPECT_EQ(Level(Find("Apps\\")), (Names{"Games\\", "zip\\"}));
    EXPECT_EQ(Level(Find("book\\")), (Names{"boot\\", "install\\"}));
    // The view shows the same order.
    QAbstractItemModel* m = View()->model();
    // Sorting moved os2 from row 0 to row 2, behind Apps and mmos2.
    QModelIndex os2 = m->index(2, 0);
    EXPECT_EQ(m->data(os2).toString(), "os2\\");
    EXPECT_EQ(m->data(m->index(1, 0, os2)).toString(), "Dll\\");
}

TEST_F(ContainerTree, EmphasisQueriesVisitParentsBeforeTheirChildren) {
    // Emphasis is set in a different order from the expected walk, so the answer can't simply
    // repeat the order of these calls. boot is found although its parent, book, isn't selected.
    for (const char* name : {"boot\\", "mmos2\\", "os2\\", "Games\\"}) Emphasis(Find(name), true, CRA_SELECTED);
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"os2\\", "boot\\", "Games\\", "mmos2\\"}));
}

TEST_F(ContainerTree, ExpandAndCollapseByMessageNotifyTheOwner) {
    gNotices.clear();
    TestRecord* os2 = Find("os2\\");
    TestRecord* leaf = Find("mmos2\\");
    WinSendMsg(cnr_, CM_EXPANDTREE, os2, nullptr);
    WinSendMsg(cnr_, CM_EXPANDTREE, leaf, nullptr); // no children: still told
    WinSendMsg(cnr_, CM_COLLAPSETREE, os2, nullptr);
    EXPECT_EQ(TreeNotices(), (std::vector<Notice>{{WM_CONTROL, CN_EXPANDTREE, "os2\\"},
                                                  {WM_CONTROL, CN_EXPANDTREE, "mmos2\\"},
                                                  {WM_CONTROL, CN_COLLAPSETREE, "os2\\"}}));
    // Masking both bits checks that the new state replaced the old one, not merely that its bit
    // was added.
    EXPECT_EQ(os2->core.flRecordAttr & (CRA_EXPANDED | CRA_COLLAPSED), CRA_COLLAPSED);
    EXPECT_EQ(leaf->core.flRecordAttr & (CRA_EXPANDED | CRA_COLLAPSED), CRA_EXPANDED);
    auto* tree = qobject_cast<QTreeView*>(View());
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->isExpanded(tree->model()->index(0, 0)));
}

TEST_F(ContainerTree, AUsersExpansionNotifiesTheOwner) {
    Settle();
    auto* tree = qobject_cast<QTreeView*>(View());
    ASSERT_NE(tree, nullptr);
    // A click on the expansion button left of the record.
    QRect r = RectOf(Find("Apps\\"));
    // Ten pixels is half the cxTreeIndent of 20, so the point lies in the indent beside the
    // record, outside its rectangle.
    QPoint button(r.left() - 10, r.center().y());
    QWidget* vp = tree->viewport();
    gNotices.clear();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt reports the buttons still held after the event, so the release carries NoButton while
        // LeftButton stays the button that changed.
        QMouseEvent e(type, QPointF(button), QPointF(vp->mapToGlobal(button)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    }
    Settle();
    EXPECT_EQ(TreeNotices(), (std::vector<Notice>{{WM_CONTROL, CN_EXPANDTREE, "Apps\\"}}));
    EXPECT_TRUE(Find("Apps\\")->core.flRecordAttr & CRA_EXPANDED);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0)));

    // The keyboard collapses the cursored record.
    Emphasis(Find("Apps\\"), true, CRA_CURSORED);
    // Drops the expansion notice checked above; otherwise the exact comparison below would find
    // two entries.
    gNotices.clear();
    Key(VK_LEFT);
    Settle();
    EXPECT_EQ(TreeNotices(), (std::vector<Notice>{{WM_CONTROL, CN_COLLAPSETREE, "Apps\\"}}));
}

TEST_F(ContainerTree, RemovingAParentTakesItsChildren) {
    TestRecord* os2 = Find("os2\\");
    WinSendMsg(cnr_, CM_EXPANDTREE, os2, nullptr);
    Emphasis(Find("boot\\"), true, CRA_CURSORED);
    // The program's removal of children in groups: first child, then the next ones.
    std::vector<PRECORDCORE> children;
    // The pointers are gathered before anything is removed, because CMA_FREE ends the records that
    // this walk steps through.
    for (TestRecord* c = Query(os2, CMA_FIRSTCHILD); c; c = Query(c, CMA_NEXT)) children.push_back(&c->core);
    // The answer is the number of records left. The array holds three children, but install and
    // boot go with book, so 10 - 5 = 5.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVERECORD, children.data(),
                                    MPFROM2SHORT(children.size(), CMA_FREE | CMA_INVALIDATE))),
              5u);
    EXPECT_EQ(Level(os2), Names{});
    // The cursor was on boot, two levels down, and passes to the nearest ancestor that remains.
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{"os2\\"});
    PRECORDCORE top[] = {&Find("Apps\\")->core};
    // Apps takes zip and Games along: 5 - 3 = 2.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVERECORD, top, MPFROM2SHORT(1, CMA_FREE))), 2u);
    EXPECT_EQ(Level(), (Names{"os2\\", "mmos2\\"}));
    EXPECT_EQ(View()->model()->rowCount(), 2);
}

} // namespace
