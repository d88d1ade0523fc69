// Keeping an extraction inside its target folder.
//
// The unarchiver drops a leading "/" and every ".." part of a member's
// path by itself, and it makes the links of an archive only after all its
// files, so an archive cannot lead itself out of the target. A link that
// is already in the target, made by an earlier extraction, it follows,
// though: a second archive's "link/pwn.txt" would be written wherever
// "link" leads. Before an extraction keeps the members' folders, every
// folder on the way of a member is looked at, and an extraction that would
// pass a link is refused. (The last part of a path is never followed: the
// unarchiver replaces a link there by the member.)
#pragma once

#include "platform/os2def.h"

#include <string>

// Whether the unarchiver, extracting the stored member name with its
// folders into target (a drive path), would pass a link that lies in
// target, or a folder on the way too long to be looked at.
bool PassesThroughLink(PCSZ target, const std::string& member);

// The texts a listed name may stand for: as the archive stores it (the
// listing's "^J" a line feed) and as listed, when the two differ.
bool ListedNamePassesThroughLink(PCSZ target, const char* listed);
