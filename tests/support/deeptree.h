// Trees deeper than a whole host path may be: made, pictured and looked
// into one directory at a time from open descriptors, since no path call
// reaches below the host's PATH_MAX. Each level's name is 200 characters
// that begin with its number, so a level that went missing or was copied
// twice shows in the picture.
#pragma once

#include <string>

// The name of level `level` (from 0) of a deep tree.
std::string DeepLevelName(int level);

// Makes `levels` nested directories below the existing host folder top,
// and in the bottom one a file "bottom.txt" holding contents and a link
// "bottom.link" whose text is link. False when any step failed.
bool MakeDeepTree(const std::string& top, int levels, const std::string& contents, const std::string& link);

// A text picture of everything below the host folder top, in name order:
// one line an entry with its path from top (levels shortened to their
// number as "#N"), its kind, and a file's bytes (past 64 of them, its size
// and a checksum of them) or a link's text; links never followed.
// "(unreadable)" where something could not be opened.
std::string DeepTreeImage(const std::string& top);
