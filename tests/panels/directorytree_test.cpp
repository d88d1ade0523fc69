// The directory tree: the lazy levels, ShowPath along one branch, choosing,
// expanding and collapsing records, and the icons.
#include "platform/win/window_p.h"
#include "tests/panels/panels_fixture.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTreeView>

class DirectoryTreeTest : public PanelsTest {
protected:
    HWND Tree() const { return AppState.treeContainer; }
    DirRecord* Child(const DirRecord* parent, const char* name) { return Find(Tree(), name, parent); }
    bool Expanded(const DirRecord* r) const { return r->core.flRecordAttr & CRA_EXPANDED; }
};

TEST_F(DirectoryTreeTest, ChoosingAFirstLevelDirectoryExpandsItAndListsIt) {
    Dir("APPS/ONE");
    Dir("APPS/TWO");
    Dir("BIN/DEEP");
    File("APPS/README.TXT");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, nullptr);
    EXPECT_EQ(Names(Tree()), (std::vector<std::string>{"APPS", "BIN"}));
    EXPECT_TRUE(Names(Tree(), Find(Tree(), "APPS")).empty());

    TreeRecordChosen(Tree(), Find(Tree(), "APPS"), nullptr);
    EXPECT_STREQ(AppState.sourcePath, "C:\\APPS");
    EXPECT_EQ(TitleText(), "C:\\APPS");
    DirRecord* apps = Find(Tree(), "APPS");
    ASSERT_NE(apps, nullptr);
    EXPECT_TRUE(Expanded(apps));
    EXPECT_EQ(Names(Tree(), apps), (std::vector<std::string>{"ONE", "TWO"}));
    EXPECT_EQ(PathOf(Child(apps, "TWO")), "\\APPS\\TWO");
    EXPECT_TRUE(Names(Tree(), Find(Tree(), "BIN")).empty());
    EXPECT_EQ(Cursored(Tree()), apps);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"..\\", "ONE\\", "TWO\\", "README.TXT"}));
    EXPECT_EQ(AppState.programmaticExpand, 0u);
    EXPECT_GE(gStubTotalsCalls, 1);
}

// The deepest directory of the path that exists gets the cursor; a name
// below a missing one is not looked for among the missing one's siblings.
TEST_F(DirectoryTreeTest, ShowPathStopsAtTheFirstDirectoryThatIsNotThere) {
    for (const char* d : {"A/C", "A/B"}) Dir(d);
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    std::strcpy(AppState.sourcePath, "C:\\A\\GONE\\C");
    ShowPath(3, 1, Tree(), tree, nullptr);
    DirRecord* a = Find(Tree(), "A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Expanded(a));
    EXPECT_FALSE(Expanded(Child(a, "C")));
    EXPECT_EQ(Cursored(Tree()), a);
}

TEST_F(DirectoryTreeTest, ShowPathAtTheThirdLevelOpensOnlyThatBranch) {
    for (const char* d : {"A/B/C/D", "A/B/Z", "A/Y/Q", "X/P"}) Dir(d);
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    std::strcpy(AppState.sourcePath, "C:\\A\\B\\C");
    ShowPath(3, 1, Tree(), tree, nullptr);

    DirRecord* a = Find(Tree(), "A");
    DirRecord* x = Find(Tree(), "X");
    ASSERT_TRUE(a && x);
    DirRecord* b = Child(a, "B");
    DirRecord* y = Child(a, "Y");
    ASSERT_TRUE(b && y);
    DirRecord* c = Child(b, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Expanded(a) && Expanded(b) && Expanded(c));
    EXPECT_EQ(Names(Tree(), b), (std::vector<std::string>{"C", "Z"}));
    EXPECT_EQ(Names(Tree(), c), (std::vector<std::string>{"D"}));
    EXPECT_FALSE(Expanded(x));
    EXPECT_TRUE(Names(Tree(), x).empty());
    EXPECT_TRUE(Names(Tree(), y).empty());
    EXPECT_EQ(Cursored(Tree()), c);
    EXPECT_EQ(PathOf(c), "\\A\\B\\C");
    // The tree counts years from 1980; the file list keeps two digits.
    ASSERT_EQ(Stamp("C:\\A\\B\\C\\D", 2003, 5, 6, 7, 8, 0, 0), NO_ERROR);
    tree->PrepareChildLevel(c);
    tree->RemoveChildren(c);
    tree->ListLevel();
    EXPECT_EQ(Child(c, "D")->year, 23);
    EXPECT_STREQ(c->detailText, "");
    // The source directory is not changed by the expansions.
    EXPECT_STREQ(AppState.sourcePath, "C:\\A\\B\\C");
}

TEST_F(DirectoryTreeTest, MissingMiddleComponentLeavesTheCursorOnTheDeepestExisting) {
    Dir("A/B");
    Dir("OTHER");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\a\\GONE\\B");
    DirRecord* a = Find(Tree(), "A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Expanded(a));
    EXPECT_EQ(Names(Tree(), a), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Cursored(Tree()), a);
}

TEST_F(DirectoryTreeTest, RootPathShowsTheFirstLevelWithNothingExpanded) {
    Dir("A/B");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, nullptr);
    EXPECT_EQ(Names(Tree()), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Expanded(Find(Tree(), "A")));
}

TEST_F(DirectoryTreeTest, HiddenDirectoriesAppearAndSystemOnesDoNot) {
    Dir(".hidden");
    Dir("SYSDIR");
    Dir("plain");
    if (Stamp("C:\\SYSDIR", 2001, 1, 1, 0, 0, 0, FILE_SYSTEM) != NO_ERROR)
        GTEST_SKIP() << "the temporary folder refuses user xattrs";
    FileList* list = MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, nullptr);
    EXPECT_EQ(Names(Tree()), (std::vector<std::string>{".hidden", "plain"}));
    // The file list's filter shows neither hidden nor system entries.
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"plain\\"}));
}

TEST_F(DirectoryTreeTest, CollapsingRemovesTheChildrenAndShowsTheCollapsedIcon) {
    Dir("A/B/C");
    Dir("A/E");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\A\\B");
    DirRecord* a = Find(Tree(), "A");
    ASSERT_EQ(Names(Tree(), a).size(), 2u);
    EXPECT_EQ(a->core.hptrIcon, tree->collapsedIcon);

    WinSendMsg(Tree(), CM_COLLAPSETREE, a, nullptr);
    EXPECT_TRUE(Names(Tree(), a).empty());
    EXPECT_FALSE(Expanded(a));
    EXPECT_EQ(a->core.hptrIcon, tree->collapsedIcon);
    EXPECT_EQ(Cursored(Tree()), a);
}

TEST_F(DirectoryTreeTest, DirectoryWithoutSubdirectoriesGetsTheExpandedIcon) {
    Dir("EMPTY");
    Dir("FULL/SUB");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\EMPTY");
    DirRecord* empty = Find(Tree(), "EMPTY");
    EXPECT_TRUE(Expanded(empty));
    EXPECT_EQ(empty->core.hptrIcon, tree->expandedIcon);
    EXPECT_NE(tree->expandedIcon, tree->collapsedIcon);

    ShowPath(3, 1, Tree(), tree, "\\FULL");
    EXPECT_EQ(Find(Tree(), "FULL")->core.hptrIcon, tree->collapsedIcon);
}

TEST_F(DirectoryTreeTest, ExpandingABranchClosesTheOpenSibling) {
    Dir("A/A1");
    Dir("B/B1");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\A");
    DirRecord* a = Find(Tree(), "A");
    DirRecord* b = Find(Tree(), "B");
    tree->PrepareChildLevel(b);
    tree->ListLevel();
    // A user expansion: the main window makes it the source, then the tree's handling.
    WinSendMsg(Tree(), CM_EXPANDTREE, b, nullptr);
    EXPECT_TRUE(Expanded(b));
    EXPECT_FALSE(Expanded(a));
    EXPECT_TRUE(Names(Tree(), a).empty());
    EXPECT_STREQ(AppState.fileList->directory, "\\B");
}

TEST_F(DirectoryTreeTest, DialogTreeRebuildsAlongTheRecordWithoutTouchingTheSource) {
    Dir("A/B");
    MakeFileList();
    HWND dialogTree = WinCreateWindow(owner_, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY, 0, 0, 200,
                                      300, owner_, HWND_TOP, 702, nullptr, nullptr);
    DirectoryTree tree(dialogTree, 3);
    ShowPath(3, 1, dialogTree, &tree, nullptr);
    TreeRecordChosen(dialogTree, Find(dialogTree, "A"), &tree);
    EXPECT_EQ(Names(dialogTree, Find(dialogTree, "A")), (std::vector<std::string>{"B"}));
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    // Its owner does not clear the expansion flag; a later user expansion
    // in the main tree must still change the source.
    EXPECT_EQ(AppState.programmaticExpand, 0u);
    WinDestroyWindow(dialogTree);
}

// The user closes a branch in the view: its children go and it keeps the cursor.
TEST_F(DirectoryTreeTest, UserCollapseInTheViewDropsTheBranch) {
    Dir("A/B/C");
    Dir("Z");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\A\\B");
    auto* view = static_cast<QTreeView*>(static_cast<QStackedWidget*>(CoreFind(Tree())->widget)->currentWidget());
    QModelIndex a = view->model()->index(0, 0);
    ASSERT_EQ(a.data().toString(), "A");
    ASSERT_TRUE(view->isExpanded(a));
    view->collapse(a);
    QCoreApplication::processEvents(); // the notice is queued
    DirRecord* recordA = Find(Tree(), "A");
    EXPECT_TRUE(Names(Tree(), recordA).empty());
    EXPECT_FALSE(Expanded(recordA));
    EXPECT_EQ(recordA->core.hptrIcon, tree->collapsedIcon);
    EXPECT_EQ(Cursored(Tree()), recordA);
    EXPECT_EQ(view->model()->rowCount(a), 0);
}

// A dialog's tree of another drive moves the default drive; the main list
// and tree keep listing their own drive.
TEST_F(DirectoryTreeTest, ListsKeepTheirDriveWhenAnotherTreeMovesTheDefaultDrive) {
    Dir("ONC");
    box_.MakeDir(box_.Host('D', "OND"));
    FileList* list = MakeFileList();
    DirectoryTree* tree = MakeTree();
    HWND dialogTree = WinCreateWindow(owner_, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY, 0, 0, 200,
                                      300, owner_, HWND_TOP, 702, nullptr, nullptr);
    DirectoryTree other(dialogTree, 4);
    ShowPath(4, 1, dialogTree, &other, "\\");
    EXPECT_EQ(Names(dialogTree), (std::vector<std::string>{"OND"}));

    list->SetDirectory(nullptr, 3);
    ShowPath(4, 1, dialogTree, &other, "\\");
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"ONC\\"}));
    tree->ResetForDrive(3);
    ShowPath(4, 1, dialogTree, &other, "\\");
    tree->ListLevel();
    EXPECT_EQ(Names(Tree()), (std::vector<std::string>{"ONC"}));
    WinDestroyWindow(dialogTree);
}

// A directory far down the first level is scrolled up the view, a row for
// each 32 pixels of viewport below it, with the cursor on it.
TEST_F(DirectoryTreeTest, ShowPathScrollsTheShownRecordTowardsTheTop) {
    for (int i = 0; i < 80; ++i) Dir("D" + std::to_string(100 + i));
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\D160");
    QCoreApplication::processEvents();
    DirRecord* shown = Find(Tree(), "D160");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Cursored(Tree()), shown);
    RECTL viewport{};
    WinSendMsg(Tree(), CM_QUERYVIEWPORTRECT, &viewport, MPFROM2SHORT(CMA_WINDOW, FALSE));
    RECTL rect{};
    QUERYRECORDRECT q{sizeof q, &shown->core, FALSE, CMA_TEXT};
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(Tree(), CM_QUERYRECORDRECT, &rect, &q)));
    EXPECT_LE(rect.yTop, viewport.yTop);
    EXPECT_GE(rect.yBottom, viewport.yBottom);
    // A row of Down keys per 32 pixels of viewport went past it: about that
    // many rows stay visible below it.
    const LONG rowHeight = rect.yTop - rect.yBottom;
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(rect.yBottom - viewport.yBottom, ((viewport.yTop - viewport.yBottom) / 32 - 2) * rowHeight);
}

// Children are removed a hundred at a time until none is left.
TEST_F(DirectoryTreeTest, CollapsingABranchOfMoreThanAHundredRemovesEveryChild) {
    for (int i = 0; i < 150; ++i) Dir("BIG/S" + std::to_string(i));
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\BIG");
    DirRecord* big = Find(Tree(), "BIG");
    ASSERT_EQ(Names(Tree(), big).size(), 150u);
    WinSendMsg(Tree(), CM_COLLAPSETREE, big, nullptr);
    EXPECT_TRUE(Names(Tree(), big).empty());
}

// Entering a record without the cursor chooses the cursored record after it.
TEST_F(DirectoryTreeTest, ChoosingARecordWithoutTheCursorTakesTheCursoredOneAfterIt) {
    Dir("0FIRST");
    Dir("A/B");
    MakeFileList();
    DirectoryTree* tree = MakeTree();
    ShowPath(3, 1, Tree(), tree, "\\A\\B");
    ASSERT_EQ(Cursored(Tree()), Child(Find(Tree(), "A"), "B"));
    TreeRecordChosen(Tree(), Find(Tree(), "0FIRST"), nullptr);
    EXPECT_STREQ(AppState.sourcePath, "C:\\A\\B");
    EXPECT_STREQ(AppState.fileList->directory, "\\A\\B");
}
