// The directory tree: a lazy tree of a drive's directories in a tree
// container. It holds the first level of the drive and, below it, only the
// branch to one chosen directory, each directory on the branch expanded with
// its subdirectories listed. The main tree (AppState's directoryTree) and the
// Choose Destination dialog's tree are both DirectoryTrees.
//
// Listings find directories only, hidden ones included and system ones left
// out, whatever the file list's filter. Each level is sorted by name ignoring
// the case of A-Z. Every container access is a message to the container.
#pragma once

#include "panels/FileList.h"

// The tree's record: laid out exactly as the file list's record. In the tree
// `year` counts years since 1980, `name` has no trailing backslash,
// `directory` is the listed level's (the parent's path), and the detail
// text is empty.
typedef FileRecord DirRecord;

class DirectoryTree {
public:
    // Makes drive the default drive, loads the two icons, sends the tree
    // container's settings (tree view with lines and icons, indent 20).
    DirectoryTree(HWND container, ULONG drive);
    ~DirectoryTree();

    // Starts over on a drive: the default drive, no records, the next
    // ListLevel scrolls to the top.
    void ResetForDrive(ULONG drive);
    // Lists the subdirectories of `directory` under `parent` and sorts the
    // container.
    void ListLevel();
    // The next ListLevel lists the record's subdirectories as its children.
    void PrepareChildLevel(DirRecord* record);
    // Removes and frees the record's children (and theirs).
    void RemoveChildren(DirRecord* record);
    // Fills a record of the level PrepareChildLevel prepared (the first
    // level after ResetForDrive) from a search entry, as ListLevel does;
    // false for entries the tree does not show.
    bool FillRecord(DirRecord* record, const FILEFINDBUF3* entry);

    HWND container;
    ULONG drive; // the drive listed (1 = A)
    CNRINFO cnrInfo;
    DirRecord* parent;        // where ListLevel inserts; null for the first level
    char directory[PathSize]; // listed directory without drive, "" for the root
    char pattern[PathSize];   // the search pattern while a search starts
    HPOINTER collapsedIcon;
    HPOINTER expandedIcon;
    TREEITEMDESC treeItem; // shared by all records of this tree
    bool firstListing;
    NameStore names; // the records' names and levels' directories, freed by ResetForDrive

private:
    PCSZ LevelDirectory();
    PCSZ levelDirectory; // the directory of the level listed last, in names

    void InsertBatch(PFILEFINDBUF3 entries, ULONG count);

    char* searchBuffer;
    USHORT recordExtraSize;
};

// Tree comparator: names ascending, A-Z folded to lower case.
SHORT CompareTreeNames(PRECORDCORE first, PRECORDCORE second, PVOID unused);

// Rebuilds the tree for a drive and expands it along a path: `path` when
// given (without drive letter), else sourcePath (pathChoice 1) or
// destinationPath (pathChoice 0) without their drive letter and colon. The
// deepest directory of the path that exists gets the cursor. Each expansion
// sets AppState's programmaticExpand before CM_EXPANDTREE, so that the owner
// does not take it for the user's, and clears it once the notice is handled.
void ShowPath(ULONG drive, ULONG pathChoice, HWND treeContainer, DirectoryTree* tree, PCSZ path);

// CN_ENTER on a tree record. The main tree (tree null) makes the record the
// source directory and lists it; a dialog's tree only rebuilds along it.
// The first-level parent entry (CRA_INUSE) does nothing.
void TreeRecordChosen(HWND treeContainer, DirRecord* record, DirectoryTree* tree);
// After CN_EXPANDTREE: a record without children shows the expanded icon;
// every other expanded sibling is collapsed, so one branch per level is open.
void TreeRecordExpanded(DirRecord* record, HWND treeContainer);
// After CN_COLLAPSETREE: the record's children go, it shows the collapsed
// icon and gets the cursor.
void TreeRecordCollapsed(DirRecord* record, HWND treeContainer, DirectoryTree* tree);
