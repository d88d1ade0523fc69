// Sorting and views of the file list.
#include "panels/SortViews.h"

#include "panels/SortKeys.h"
#include "platform/doschars.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"

#include <cstring>
#include <initializer_list>

namespace {

// The cast holds only while the RECORDCORE is the first member of FileRecord, because both
// pointers must name the same address.
const FileRecord* RecordOf(PRECORDCORE r) { return reinterpret_cast<const FileRecord*>(r); }

bool IsDirectory(const FileRecord* r) { return r->attributes & FILE_DIRECTORY; }

// -1 or 1 when exactly one of the records is a directory (it comes first),
// else 0.
SHORT DirectoriesFirst(const FileRecord* a, const FileRecord* b) {
    // IsDirectory returns bool, so this compares the two kinds and not the raw attribute bits.
    if (IsDirectory(a) == IsDirectory(b)) return 0;
    return IsDirectory(a) ? -1 : 1;
}

// The flag is a pointer used as a number: null keeps the sign, anything else turns it. A 0 stays
// 0, so equal records are equal in both directions.
SHORT Signed(int value, PVOID descending) { return SHORT(descending ? -value : value); }

// Compares instead of subtracting, because a difference of two unsigned values has no sign and
// could not be cut down to a SHORT.
SHORT Order(ULONG a, ULONG b) { return a == b ? 0 : (a < b ? -1 : 1); }

// The two-digit year in calendar order: 80-99 are 1980-1999, 0-79 2000-2079.
ULONG CalendarYear(USHORT year) { return year >= 80 ? year : year + 100u; }

// The part of a name after its last dot, a leading dot not counting.
const char* Extension(const char* name) {
    // "a.tar.gz" gives "gz"; ".profile", "readme" and "name." all give the empty text.
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name ? dot + 1 : "";
}

// Runs as the callback of CM_ARRANGERECORDS. The last argument is the sort type itself carried in
// a pointer, the reverse of the cast in Sort, and must not be dereferenced.
void ArrangeBySortType(const PRECORDCORE* records, ULONG* order, ULONG count, PVOID sortType) {
    OrderRecords(records, order, count, ULONG(reinterpret_cast<uintptr_t>(sortType)));
}

// The container hands over its records once; their keys are prepared once.
void Sort(FileList* list, ULONG descending, USHORT ascendingType) {
    // The descending value of an order lies 4 above its ascending one: size 3 becomes 7.
    const USHORT sortType = USHORT(descending ? ascendingType + 4 : ascendingType);
    WinSendMsg(list->container, CM_ARRANGERECORDS, reinterpret_cast<MPARAM>(ArrangeBySortType),
               reinterpret_cast<MPARAM>(uintptr_t(sortType)));
    list->sortType = sortType;
}

// ViewWindowAttributes returns 0 for a view it does not find, so an entry with attributes 0 would
// count as unknown.
struct ViewEntry {
    ULONG view;
    ULONG attributes;
};
const ViewEntry Views[] = {
    {ViewDetails, CV_DETAIL},
    {ViewDetailsWithTitles, CV_DETAIL | CA_DETAILSVIEWTITLES},
    {ViewFlowed, CV_TEXT | CV_FLOW | CA_OWNERDRAW},
    {ViewIcons, CV_NAME | CV_FLOW | CA_OWNERDRAW | CA_DRAWICON},
    {ViewNames, CV_TEXT | CA_OWNERDRAW},
};

// Menu items of the sort values 1..8.
const USHORT SortItems[] = {IDM_SORTNAMEUP,   IDM_SORTAGEUP,   IDM_SORTSIZEUP,   IDM_SORTEXTUP,
                            IDM_SORTNAMEDOWN, IDM_SORTAGEDOWN, IDM_SORTSIZEDOWN, IDM_SORTEXTDOWN};

// TRUE extends the search for the id to the submenus. Only the bits in mask change, to their state
// in value; the item's other attributes stay.
void SetItemAttribute(HWND menu, USHORT id, USHORT mask, USHORT value) {
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(mask, value));
}

void Check(HWND menu, USHORT id, bool on) { SetItemAttribute(menu, id, MIA_CHECKED, on ? MIA_CHECKED : 0); }

// Bytes with A-Z folded to lower case; every other byte is itself.
struct Folding {
    unsigned char fold[256];
    constexpr Folding() : fold{} {
        for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
};
constexpr Folding FoldTable;

} // namespace

// Plain ASCII is compared here, as fast as ever; from the first character
// past ASCII in either name on, the layer compares the folded forms.
int CompareNamesFolded(const char* a, const char* b) {
    // Read as unsigned, bytes past ASCII are 128 to 255 and can index the fold table; a signed
    // char would give a negative index.
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        // Everything before this position was equal after folding, so the layer needs only the two
        // remainders.
        if ((*x | *y) & 0x80)
            return platform::CompareFolded(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y));
        const unsigned char p = FoldTable.fold[*x], q = FoldTable.fold[*y];
        // When p equals q and is 0, both names have ended together. A name that is the start of
        // the other meets its NUL first and comes first. For "Ab" and "aC" the first bytes agree,
        // then 98 - 99 gives -1.
        if (p != q || !p) return int(p) - int(q);
    }
}

bool SameNamesFolded(const char* a, const char* b) { return platform::CompareFolded(a, b) == 0; }

SHORT CompareByName(PRECORDCORE first, PRECORDCORE second, PVOID descending) {
    const FileRecord* a = RecordOf(first);
    const FileRecord* b = RecordOf(second);
    // Returned without passing through Signed, which is what keeps directories on top in
    // descending order too.
    if (SHORT d = DirectoriesFirst(a, b)) return d;
    return Signed(CompareNamesFolded(a->name, b->name), descending);
}

SHORT CompareByAge(PRECORDCORE first, PRECORDCORE second, PVOID descending) {
    const FileRecord* a = RecordOf(first);
    const FileRecord* b = RecordOf(second);
    if (SHORT d = DirectoriesFirst(a, b)) return d;
    // The fields are asked from the largest unit to the smallest, each only while all before it
    // are equal. Year 99 stays 99 and year 5 becomes 105, so 1999 counts as older than 2005. The
    // direction is applied once, at the end.
    SHORT order = Order(CalendarYear(a->year), CalendarYear(b->year));
    if (!order) order = Order(a->month, b->month);
    if (!order) order = Order(a->day, b->day);
    if (!order) order = Order(a->hour, b->hour);
    if (!order) order = Order(a->minute, b->minute);
    return Signed(order, descending);
}

SHORT CompareBySize(PRECORDCORE first, PRECORDCORE second, PVOID descending) {
    const FileRecord* a = RecordOf(first);
    const FileRecord* b = RecordOf(second);
    if (SHORT d = DirectoriesFirst(a, b)) return d;
    // DirectoriesFirst gave 0, so both records are of one kind and testing the first is enough.
    // Without Signed, directories keep ascending names in either direction.
    if (IsDirectory(a)) return SHORT(CompareNamesFolded(a->name, b->name));
    return Signed(a->size == b->size ? 0 : (a->size < b->size ? -1 : 1), descending);
}

SHORT CompareByExtension(PRECORDCORE first, PRECORDCORE second, PVOID descending) {
    const FileRecord* a = RecordOf(first);
    const FileRecord* b = RecordOf(second);
    if (SHORT d = DirectoriesFirst(a, b)) return d;
    if (IsDirectory(a)) return SHORT(CompareNamesFolded(a->name, b->name));
    // Names do not break a tie: two files with the same extension, or both without one, compare
    // equal.
    return Signed(CompareNamesFolded(Extension(a->name), Extension(b->name)), descending);
}

void SortByName(FileList* list, ULONG descending) { Sort(list, descending, SortNameAscending); }

void SortByAge(FileList* list, ULONG descending) { Sort(list, descending, SortAgeAscending); }

void SortBySize(FileList* list, ULONG descending) { Sort(list, descending, SortSizeAscending); }

void SortByExtension(FileList* list, ULONG descending) { Sort(list, descending, SortExtensionAscending); }

void ApplySortType(FileList* list, ULONG sortType) {
    if (sortType < SortNameAscending || sortType > SortExtensionDescending) return;
    const ULONG descending = sortType > SortExtensionAscending;
    // Folds 5..8 onto 1..4. Value 6 gives 5 % 4 + 1 = 2, age, with descending 1; Sort then adds
    // the 4 again and records 6.
    switch ((sortType - 1) % 4 + 1) {
    case SortNameAscending: SortByName(list, descending); break;
    case SortAgeAscending: SortByAge(list, descending); break;
    case SortSizeAscending: SortBySize(list, descending); break;
    case SortExtensionAscending: SortByExtension(list, descending); break;
    }
}

PFNCNRSORT SortComparator(ULONG sortType, PVOID* argument) {
    // The argument is left unwritten here, so a caller may use it only after a non-null result.
    if (sortType < SortNameAscending || sortType > SortExtensionDescending) return nullptr;
    *argument = reinterpret_cast<PVOID>(uintptr_t(sortType > SortExtensionAscending));
    switch ((sortType - 1) % 4 + 1) {
    case SortNameAscending: return CompareByName;
    case SortAgeAscending: return CompareByAge;
    case SortSizeAscending: return CompareBySize;
    }
    // The range check above leaves extension as the only remaining case.
    return CompareByExtension;
}

ULONG ViewWindowAttributes(ULONG view) {
    for (const ViewEntry& entry : Views)
        if (entry.view == view) return entry.attributes;
    return 0;
}

void SetView(FileList* list, ULONG view) {
    const ULONG attributes = ViewWindowAttributes(view);
    if (!attributes) return;
    // The attributes are kept in the list's own cnrInfo; CMA_FLWINDOWATTR tells the container to
    // take just this field from it.
    list->cnrInfo.flWindowAttr = attributes;
    WinSendMsg(list->container, CM_SETCNRINFO, &list->cnrInfo, MPFROMLONG(CMA_FLWINDOWATTR));
}

void MarkView(ULONG view, HWND menu) {
    // The headings item starts unmarked and disabled, and the details cases below lift that again.
    // An unknown view therefore ends with no mark and the item disabled.
    SetItemAttribute(menu, IDM_DETAILHEADINGS, MIA_CHECKED | MIA_DISABLED, MIA_DISABLED);
    for (USHORT id : {IDM_FLOWEDVIEW, IDM_ICONSVIEW, IDM_DETAILSVIEW, IDM_NAMESVIEW}) Check(menu, id, false);
    switch (view) {
    case ViewDetails:
        // The mark was cleared above, so only the disabled bit needs changing.
        SetItemAttribute(menu, IDM_DETAILHEADINGS, MIA_DISABLED, 0);
        Check(menu, IDM_DETAILSVIEW, true);
        break;
    case ViewDetailsWithTitles:
        SetItemAttribute(menu, IDM_DETAILHEADINGS, MIA_CHECKED | MIA_DISABLED, MIA_CHECKED);
        Check(menu, IDM_DETAILSVIEW, true);
        break;
    case ViewFlowed: Check(menu, IDM_FLOWEDVIEW, true); break;
    case ViewIcons: Check(menu, IDM_ICONSVIEW, true); break;
    case ViewNames: Check(menu, IDM_NAMESVIEW, true); break;
    }
}

void MarkSort(ULONG sortValue, HWND menu) {
    // Stored before the range check, so a value outside 1..8 is kept as well.
    AppState.sortOrder = sortValue;
    for (USHORT id : SortItems) Check(menu, id, false);
    if (sortValue < SortNameAscending || sortValue > SortExtensionDescending) return;
    Check(menu, SortItems[sortValue - 1], true);
    // The context menu gets its marks only; sorting is tied to the menu bar, so marking both menus
    // sorts the list once.
    if (menu == AppState.menuBar) ApplySortType(AppState.fileList, sortValue);
}

void ToggleDetailHeadings() {
    HWND menu = AppState.menuBar;
    const bool marked = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_DETAILHEADINGS, TRUE),
                                                MPFROMSHORT(MIA_CHECKED))) &
                        MIA_CHECKED;
    // The mark is read before it changes: a marked item means headings are showing now and go
    // away. View mode, container and mark must change together, since the next toggle relies on
    // the mark.
    AppState.viewMode = marked ? ViewDetails : ViewDetailsWithTitles;
    SetView(AppState.fileList, AppState.viewMode);
    Check(menu, IDM_DETAILHEADINGS, !marked);
}

void ApplyStartupViewAndSort() {
    const ULONG mode = AppState.viewMode;
    // View values are single bits tested from the lowest up, and the break lets only the first
    // match count: mode 6 (2 + 4) gives the details view with titles. With none of the bits set,
    // view and marks stay.
    for (ULONG view : {ViewDetails, ViewDetailsWithTitles, ViewFlowed, ViewIcons, ViewNames}) {
        if (!(mode & view)) continue;
        SetView(AppState.fileList, view);
        // The menu resource marks the details view with headings already.
        if (view != ViewDetailsWithTitles) MarkView(view, AppState.menuBar);
        break;
    }
    // MarkSort gets the menu bar here, so it sorts the file list as well as moving the mark.
    if (AppState.sortOrder != SortNameAscending) MarkSort(AppState.sortOrder, AppState.menuBar);
}
