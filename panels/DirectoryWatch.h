// Watching the directories the main window shows: the file list's
// directory and every open level of the tree (its first level and each
// expanded directory). On a local file system the kernel tells of every
// change another program makes there, and the list or the tree level is
// brought up to date at once without a refill; on network and FUSE file
// systems nothing is watched, and the timers of the Refresh page are the
// way (DirectoryRefreshWay says which applies).
//
// All of it runs on the main thread. An update waits while the list is
// being refilled on a task thread, swept or walked by a copy or move, and
// is tried again on a short timer.
#pragma once

#include "platform/dirwatch.h"

#include <cstddef>

// Starts watches for the directories shown now and ends those of the
// directories no longer shown; nothing happens when nothing changed. The
// main window calls it after every message that can change what it shows.
void WatchShownDirectories();
// DirectoryChanged (mp1 = the watch) on the main client window.
void DirectoryChangedNotice(HDIRWATCH watch);
// The retry timer (ID_WATCHRETRYTIMER) on the main client window.
void RetryDirectoryUpdates();

// The Refresh page's line: whether changes of the source drive show at
// once or only through the timers, with the drive's file system.
void DirectoryRefreshWay(char* out, size_t size);
