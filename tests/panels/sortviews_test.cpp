// Sorting and views: the comparators as tables through the container's
// sort, the view attributes, and the View menu's marks.
#include "panels/SortViews.h"
#include "tests/panels/panels_fixture.h"

namespace {

// Puts hand-made records or real files into a file list's container, applies a sort type or a
// view, and reads the outcome back from the container, its window attributes and the menu's marks.
// Insert keeps the order of its rows, which matters because rows that compare equal must stay in
// that order. MarkSort, ToggleDetailHeadings and ApplyStartupViewAndSort are not handed the list
// but reach it through shared state, so MakeFileList comes before them, and a test stores the view
// or sort in AppState before it calls the startup function.
struct Entry {
    const char* name; // a trailing backslash makes a directory
    ULONGLONG size;
    int year, month, day, hour, minute, second;
};

} // namespace

class SortViewsTest : public PanelsTest {
protected:
    // Inserts records as the file list makes them, in the given order.
    void Insert(FileList* list, const std::vector<Entry>& entries) {
        // The container allocates the whole chain at once, linked by preccNextRecord. The first
        // parameter is the number of bytes each record has beyond its RECORDCORE, not the size of
        // a FileRecord.
        auto* first = static_cast<FileRecord*>(WinSendMsg(list->container, CM_ALLOCRECORD,
                                                          MPFROMSHORT(sizeof(FileRecord) - sizeof(RECORDCORE)),
                                                          MPFROMSHORT(USHORT(entries.size()))));
        ASSERT_NE(first, nullptr);
        FileRecord* r = first;
        for (const Entry& e : entries) {
            r->name = list->names.Keep(e.name, std::strlen(e.name));
            // The last byte decides the kind, so a name must not be empty: its length less one
            // would point before the text.
            r->attributes = r->name[std::strlen(r->name) - 1] == '\\' ? FILE_DIRECTORY : FILE_ARCHIVED;
            r->size = e.size;
            // Only the last two digits of the year are stored, 2001 as 1 and 1999 as 99. The age
            // orders below therefore also check that 99 counts as earlier than 1.
            r->year = USHORT(e.year % 100);
            r->month = UCHAR(e.month);
            r->day = UCHAR(e.day);
            r->hour = UCHAR(e.hour);
            r->minute = UCHAR(e.minute);
            // Stamps count in steps of two seconds, so 58 is stored as 29.
            r->twoSeconds = UCHAR(e.second / 2);
            // The container takes its text from a different field for each kind of view, so all
            // three point at the one name.
            r->core.pszText = r->core.pszName = r->core.pszTree = r->name;
            r = reinterpret_cast<FileRecord*>(r->core.preccNextRecord);
        }
        // CMA_END puts the chain behind the records already there, and the null parent makes them
        // top-level records. The count has to match the length of the chain.
        RECORDINSERT ins{
            sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END)), nullptr, FALSE, CMO_TOP,
            ULONG(entries.size())};
        WinSendMsg(list->container, CM_INSERTRECORD, first, &ins);
    }
};

TEST_F(SortViewsTest, EveryOrderPutsDirectoriesFirst) {
    const std::vector<Entry> entries = {
        {"b.txt", 20, 2001, 5, 1, 10, 0, 0},     {"B\\", 0, 2001, 1, 1, 0, 0, 0},
        {"_u.doc", 10, 1999, 12, 31, 23, 59, 0}, {"..\\", 0, 2000, 1, 1, 0, 0, 0},
        {"A\\", 0, 1999, 1, 1, 0, 0, 0},         {"noext", 30, 2001, 5, 1, 10, 0, 58},
        {".profile", 5, 2010, 1, 1, 0, 0, 0},    {"a.txt.bak", 20, 1985, 6, 1, 0, 0, 0},
        {"2\\", 0, 2020, 1, 1, 0, 0, 0},
    };
    struct Case {
        ULONG sortType;
        std::vector<std::string> order;
    };
    // Descending is not ascending read backwards. Directories stay in front, and ties keep the
    // order of the rows above: "b.txt" and "a.txt.bak", both of 20 bytes, come in that order in
    // both size sorts, as do "noext" and ".profile", both without an extension.
    const Case cases[] = {
        {SortNameAscending, {"..\\", "2\\", "A\\", "B\\", ".profile", "_u.doc", "a.txt.bak", "b.txt", "noext"}},
        // The parent entry comes after the names that begin with a letter or digit.
        {SortNameDescending, {"B\\", "A\\", "2\\", "..\\", "noext", "b.txt", "a.txt.bak", "_u.doc", ".profile"}},
        // 1999 before 2001; "noext" and "b.txt" differ in seconds only and keep their order.
        {SortAgeAscending, {"A\\", "..\\", "B\\", "2\\", "a.txt.bak", "_u.doc", "b.txt", "noext", ".profile"}},
        {SortAgeDescending, {"2\\", "B\\", "..\\", "A\\", ".profile", "b.txt", "noext", "_u.doc", "a.txt.bak"}},
        {SortSizeAscending, {"..\\", "2\\", "A\\", "B\\", ".profile", "_u.doc", "b.txt", "a.txt.bak", "noext"}},
        // Directories stay in ascending names.
        {SortSizeDescending, {"..\\", "2\\", "A\\", "B\\", "noext", "b.txt", "a.txt.bak", "_u.doc", ".profile"}},
        // Empty extensions first (also a name with only a leading dot); the part after the last dot.
        {SortExtensionAscending, {"..\\", "2\\", "A\\", "B\\", "noext", ".profile", "a.txt.bak", "_u.doc", "b.txt"}},
        {SortExtensionDescending, {"..\\", "2\\", "A\\", "B\\", "b.txt", "_u.doc", "a.txt.bak", "noext", ".profile"}},
    };
    FileList* list = MakeFileList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortType);
        // Without this the entries would pile up from case to case, and ties would follow the
        // previous sort instead of the order of the rows.
        list->Clear();
        Insert(list, entries);
        ApplySortType(list, c.sortType);
        EXPECT_EQ(Names(list->container), c.order);
        EXPECT_EQ(list->sortType, c.sortType);
    }
}

TEST_F(SortViewsTest, AgeIgnoresSecondsAndNamesFoldEveryLetter) {
    FileList* list = MakeFileList();
    Insert(list, {{"X", 0, 2001, 1, 1, 1, 1, 2}, {"Y", 0, 2001, 1, 1, 1, 1, 58}});
    FileRecord* x = Query(list->container, nullptr, CMA_FIRST);
    FileRecord* y = Query(list->container, x, CMA_NEXT);
    EXPECT_EQ(CompareByAge(&x->core, &y->core, nullptr), 0);
    EXPECT_EQ(CompareNamesFolded("ABC", "abc"), 0);
    // The underscore, 0x5F, lies between Z and a. It comes before letters only if these are folded
    // to lower case; folded to upper case, A would be 0x41 and come first.
    EXPECT_LT(CompareNamesFolded("_", "a"), 0);
    EXPECT_EQ(CompareNamesFolded("\u00c4pfel", "\u00e4PFEL"), 0);
    EXPECT_TRUE(SameNamesFolded("C:\\\u03a9MEGA", "c:\\\u03c9mega"));
    // Folding joins the two cases of one letter, not letters that look alike: a Latin O is no
    // omega.
    EXPECT_FALSE(SameNamesFolded("C:\\OMEGA", "C:\\\u03c9mega"));
    EXPECT_GT(CompareNamesFolded("\xe9", "z"), 0); // bytes of a name that is not UTF-8 by value
}

TEST_F(SortViewsTest, NamesDifferingOnlyInTheCaseOfANonAsciiLetterSortTogether) {
    const std::vector<Entry> entries = {
        {"\u00c4pfel", 1, 2001, 1, 1, 0, 0, 0}, {"\u00c4rger", 2, 2001, 1, 1, 0, 0, 0},
        {"\u03a9z", 3, 2001, 1, 1, 0, 0, 0},    {"Zebra", 4, 2001, 1, 1, 0, 0, 0},
        {"\u00e4pfel", 5, 2001, 1, 1, 0, 0, 0}, {"\u03c9mega", 6, 2001, 1, 1, 0, 0, 0},
        {"\u03a9mega", 7, 2001, 1, 1, 0, 0, 0}, {"apfel", 8, 2001, 1, 1, 0, 0, 0},
        {"Apfel", 9, 2001, 1, 1, 0, 0, 0},
    };
    FileList* list = MakeFileList();
    Insert(list, entries);
    ApplySortType(list, SortNameAscending);
    // Equal folded names keep the order they came in.
    const std::vector<std::string> ascending = {"apfel",      "Apfel",      "Zebra",      "\u00c4pfel", "\u00e4pfel",
                                                "\u00c4rger", "\u03c9mega", "\u03a9mega", "\u03a9z"};
    EXPECT_EQ(Names(list->container), ascending);
    ApplySortType(list, SortNameDescending);
    // The groups turn round, but the names within one do not. This sort starts from the ascending
    // result, which left "apfel" before "Apfel", and it has to leave them so.
    const std::vector<std::string> descending = {"\u03a9z",    "\u03c9mega", "\u03a9mega", "\u00c4rger", "\u00c4pfel",
                                                 "\u00e4pfel", "Zebra",      "apfel",      "Apfel"};
    EXPECT_EQ(Names(list->container), descending);
}

TEST_F(SortViewsTest, ViewsSetTheirWindowAttributesAndKeepTheRecords) {
    FileList* list = MakeFileList();
    Insert(list, {{"A", 1, 2001, 1, 1, 0, 0, 0}});
    EXPECT_EQ(WindowAttributes(list->container), ULONG(CV_TEXT));
    struct Case {
        ULONG view, attributes;
    };
    // Each view replaces the attributes of the one before: after 0x8008, view 4 gives 0x4011 with
    // neither of the earlier bits left.
    for (Case c : {Case{1, 0x8}, Case{2, 0x8008}, Case{4, 0x4011}, Case{8, 0x44012}, Case{16, 0x4001}}) {
        SetView(list, c.view);
        EXPECT_EQ(WindowAttributes(list->container), c.attributes) << c.view;
        EXPECT_EQ(Names(list->container), (std::vector<std::string>{"A"}));
    }
    // 3 is views 1 and 2 together and no view of its own, so the attributes of view 16 stay.
    SetView(list, 3);
    EXPECT_EQ(WindowAttributes(list->container), 0x4001u);
}

TEST_F(SortViewsTest, MarkViewChecksOneItemAndEnablesHeadingsOnlyInTheDetailsViews) {
    HWND menu = AppState.menuBar;
    struct Case {
        ULONG view;
        USHORT checked;
        bool headingsEnabled, headingsChecked;
    };
    // Both details views check the same item, and the headings item tells them apart. The rows
    // share one menu, so each must undo the marks of the row before; 32 is no view, and its 0
    // matches none of the items, so all four must be clear.
    const Case cases[] = {
        {ViewDetails, IDM_DETAILSVIEW, true, false}, {ViewDetailsWithTitles, IDM_DETAILSVIEW, true, true},
        {ViewFlowed, IDM_FLOWEDVIEW, false, false},  {ViewIcons, IDM_ICONSVIEW, false, false},
        {ViewNames, IDM_NAMESVIEW, false, false},    {32, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        MarkView(c.view, menu);
        for (USHORT id : {IDM_DETAILSVIEW, IDM_ICONSVIEW, IDM_FLOWEDVIEW, IDM_NAMESVIEW})
            EXPECT_EQ(bool(ItemAttributes(menu, id) & MIA_CHECKED), id == c.checked) << id;
        EXPECT_EQ(!(ItemAttributes(menu, IDM_DETAILHEADINGS) & MIA_DISABLED), c.headingsEnabled);
        EXPECT_EQ(bool(ItemAttributes(menu, IDM_DETAILHEADINGS) & MIA_CHECKED), c.headingsChecked);
    }
}

TEST_F(SortViewsTest, DisplayDetailHeadingsTwiceReturnsToTheFirstState) {
    FileList* list = MakeFileList();
    AppState.viewMode = ViewDetailsWithTitles;
    ApplyStartupViewAndSort();
    ASSERT_TRUE(ItemAttributes(AppState.menuBar, IDM_DETAILHEADINGS) & MIA_CHECKED);

    // A toggle has to change three things together: the stored view mode, the container's
    // attributes and the menu's mark.
    ToggleDetailHeadings();
    EXPECT_EQ(AppState.viewMode, ViewDetails);
    EXPECT_EQ(WindowAttributes(list->container), ULONG(CV_DETAIL));
    EXPECT_FALSE(ItemAttributes(AppState.menuBar, IDM_DETAILHEADINGS) & MIA_CHECKED);

    ToggleDetailHeadings();
    EXPECT_EQ(AppState.viewMode, ViewDetailsWithTitles);
    EXPECT_EQ(WindowAttributes(list->container), ULONG(CV_DETAIL | CA_DETAILSVIEWTITLES));
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_DETAILHEADINGS) & MIA_CHECKED);
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_DETAILSVIEW) & MIA_CHECKED);
}

TEST_F(SortViewsTest, MarkSortSortsFromTheMenuBarOnlyAndClearsOnABadValue) {
    FileList* list = MakeFileList();
    HWND popup = WinLoadMenu(owner_, 0, ID_MAINFRAME);
    Insert(list, {{"A", 1, 2001, 1, 1, 0, 0, 0}, {"B", 2, 2001, 1, 1, 0, 0, 0}});

    // On a menu other than the menu bar the choice is stored and marked, but the list is not
    // sorted: A stays before B although the order asked for is descending.
    MarkSort(SortNameDescending, popup);
    EXPECT_EQ(AppState.sortOrder, SortNameDescending);
    EXPECT_TRUE(ItemAttributes(popup, IDM_SORTNAMEDOWN) & MIA_CHECKED);
    EXPECT_FALSE(ItemAttributes(popup, IDM_SORTNAMEUP) & MIA_CHECKED);
    EXPECT_EQ(Names(list->container), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list->sortType, SortNameAscending);

    MarkSort(SortSizeDescending, AppState.menuBar);
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_SORTSIZEDOWN) & MIA_CHECKED);
    EXPECT_EQ(Names(list->container), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(list->sortType, SortSizeDescending);

    // The sort types end at 8. A value past them clears every sort mark but leaves the list with
    // its last valid sort type.
    MarkSort(9, AppState.menuBar);
    for (USHORT id : {IDM_SORTNAMEUP, IDM_SORTAGEUP, IDM_SORTSIZEUP, IDM_SORTEXTUP, IDM_SORTNAMEDOWN, IDM_SORTAGEDOWN,
                      IDM_SORTSIZEDOWN, IDM_SORTEXTDOWN})
        EXPECT_FALSE(ItemAttributes(AppState.menuBar, id) & MIA_CHECKED) << id;
    EXPECT_EQ(list->sortType, SortSizeDescending);
}

TEST_F(SortViewsTest, StartupAppliesTheStoredViewAndSort) {
    File("SMALL.TXT", "1");
    File("LARGE.TXT", "12345");
    FileList* list = MakeFileList();
    // Two view bits are stored at once. Startup settles on the flowed view, where SetView ignores
    // a combined value such as 3.
    AppState.viewMode = ViewFlowed | ViewNames;
    AppState.sortOrder = SortSizeDescending;
    ApplyStartupViewAndSort();
    EXPECT_EQ(WindowAttributes(list->container), 0x4011u);
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_FLOWEDVIEW) & MIA_CHECKED);
    EXPECT_FALSE(ItemAttributes(AppState.menuBar, IDM_DETAILSVIEW) & MIA_CHECKED);
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_SORTSIZEDOWN) & MIA_CHECKED);

    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Names(list->container), (std::vector<std::string>{"LARGE.TXT", "SMALL.TXT"}));
}

TEST_F(SortViewsTest, StartupWithoutAViewBitKeepsThePlainTextView) {
    FileList* list = MakeFileList();
    // With no view bit the container keeps the text view it was made with. The headings item is
    // checked here, unlike after MarkView with an unknown view, which leaves it unchecked.
    AppState.viewMode = 0;
    ApplyStartupViewAndSort();
    EXPECT_EQ(WindowAttributes(list->container), ULONG(CV_TEXT));
    EXPECT_TRUE(ItemAttributes(AppState.menuBar, IDM_DETAILHEADINGS) & MIA_CHECKED);
}
