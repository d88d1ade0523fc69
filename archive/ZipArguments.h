// How names reach the archiver and the unarchiver as themselves.
//
// Both programs take member arguments as wildcard patterns (the
// unarchiver's "a[1].txt" matches a1.txt, the archiver's "zip -d" takes "?"
// for any character), and a name that begins with "-" would be an option;
// the unarchiver's listing writes the control characters of a name as "^"
// and a letter. These helpers write each name so that it matches itself
// alone and is never an option, and read a listed name back as the archive
// stores it. Parameter texts have no fixed length: nothing is ever cut.
#pragma once

#include <string>

// A name as the unarchiver's listing shows it ("nl^Jname") as the archive
// stores it ("nl" LF "name"): "^" and a character from '@' to '_' stand for
// the control character 64 below it. A name that holds such a pair itself
// reads the same; an action on it then finds no member and says so.
std::string StoredMemberName(const char* listed);

// The pattern that matches exactly this stored name, for the unarchiver and
// for "zip -d" alike: '\', '*', '?' and '[' with a backslash before them,
// and a leading '-' too, so that it is never taken for an option, and the
// ':' of a name such as "C:\X", so that the start of the program never
// takes it for a drive path and hands on a host path instead.
std::string MemberPattern(const std::string& stored);

// A path from a drive's root as a record holds it ("\SRC\A B.TXT") as the
// archiver gets it while it runs in the drive's root folder:
// "./SRC/A B.TXT", which the archiver stores as "SRC/A B.TXT". The "./"
// keeps a name that begins with "-" from being an option and one such as
// "C:\X" from being taken for a drive path. The root itself is ".".
std::string DriveRelativeName(const char* fromRoot);

// A target folder (a drive path) as the unarchiver gets it after "-d": a
// drive root, given as "D:" or "D:\", as "D:\." so that it is the root
// itself, never the drive's current directory; any other folder as it is.
std::string ExtractionTarget(const std::string& folder);

// Appends a blank and the argument, written so that the started program
// gets exactly its bytes as one argument, never expanded.
void AppendArgument(std::string* text, const std::string& argument);

// The extension of the last part of a name (after its last full stop, when
// that is not the part's first character); "" when it has none.
std::string NameExtension(const std::string& name);

// Equal texts when the case of ASCII letters is ignored.
bool SameTextIgnoringCase(const char* a, const char* b);
