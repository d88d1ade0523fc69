// Sorting and views of the file list: the four record comparators, the
// eight sort orders, the five views with their container attributes, and the
// check marks of the View menu on the menu bar and on the context menu.
//
// Every comparator puts directories before files whatever the direction.
// Names compare by their folded forms (doschars.h): A-Z folded to lower
// case and compared byte by byte as ever, other letters of UTF-8 names
// folded by the locale. The
// comparators define the orders; the list is put in order with keys
// prepared once per record (SortKeys.h), which gives the order of a stable
// sort with the comparator: records that compare equal keep their order.
#pragma once

#include "panels/FileList.h"

// Sort values (AppState's sortOrder, FileList's sortType).
constexpr ULONG SortNameAscending = 1;
constexpr ULONG SortAgeAscending = 2;
constexpr ULONG SortSizeAscending = 3;
constexpr ULONG SortExtensionAscending = 4;
constexpr ULONG SortNameDescending = 5;
constexpr ULONG SortAgeDescending = 6;
constexpr ULONG SortSizeDescending = 7;
constexpr ULONG SortExtensionDescending = 8;

// View values (AppState's viewMode).
constexpr ULONG ViewDetails = 1;
constexpr ULONG ViewDetailsWithTitles = 2;
constexpr ULONG ViewFlowed = 4;
constexpr ULONG ViewIcons = 8;
constexpr ULONG ViewNames = 16;

// The comparators, in the form of CM_SORTRECORD; the third argument is the descending flag
// (0 or 1 cast to a pointer). Negative: the first record comes first.
// Name and age reverse both directories and files when descending; size and
// extension reverse only the files, directories stay in ascending names.
SHORT CompareByName(PRECORDCORE first, PRECORDCORE second, PVOID descending);
SHORT CompareByAge(PRECORDCORE first, PRECORDCORE second, PVOID descending);
SHORT CompareBySize(PRECORDCORE first, PRECORDCORE second, PVOID descending);
SHORT CompareByExtension(PRECORDCORE first, PRECORDCORE second, PVOID descending);

// Case-insensitive comparison of two names by their folded forms: the
// difference of the first unequal folded bytes (unsigned), 0 when equal.
// Names of plain ASCII compare byte by byte with A-Z folded to lower case.
int CompareNamesFolded(const char* a, const char* b);
// Whether two names or paths are the same but for case, non-ASCII letters
// included (their byte lengths may differ: a capital may take more bytes).
bool SameNamesFolded(const char* a, const char* b);

// Sorts the list's container (one CM_ARRANGERECORDS) and records the sort
// type (1..4, 5..8 when descending).
void SortByName(FileList* list, ULONG descending);
void SortByAge(FileList* list, ULONG descending);
void SortBySize(FileList* list, ULONG descending);
void SortByExtension(FileList* list, ULONG descending);
// Sorts by a sort value 1..8; any other value leaves the order as it is.
void ApplySortType(FileList* list, ULONG sortType);
// The comparator of a sort value 1..8 and its third argument (the
// descending flag); null for any other value.
PFNCNRSORT SortComparator(ULONG sortType, PVOID* argument);

// The container window attributes of a view value; 0 for an unknown value.
ULONG ViewWindowAttributes(ULONG view);
// Sends the view's window attributes to the container; the records stay.
// An unknown view value changes nothing.
void SetView(FileList* list, ULONG view);

// Moves the View menu's check marks to the view (4201 to 4205); the
// headings item 4202 is enabled only in the two details views.
void MarkView(ULONG view, HWND menu);
// Stores the value in sortOrder and moves the sort menu's check mark to it;
// on the main menu bar (AppState's menuBar) it sorts the file list too. A
// value outside 1..8 clears all eight marks and sorts nothing.
void MarkSort(ULONG sortValue, HWND menu);

// " Display Detail Headings" (4202): switches between the details view with
// headings (viewMode 2, item marked) and without (viewMode 1, unmarked) by
// the item's mark on the menu bar.
void ToggleDetailHeadings();

// Start-up, before the first Fill: applies AppState's viewMode and sortOrder
// to the main file list and the menu bar.
void ApplyStartupViewAndSort();
