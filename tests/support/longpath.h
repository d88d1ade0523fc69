// Paths near the host's limit for tests: a directory below a drive's root
// whose drive path ("C:\...") has a given number of bytes, made of
// components of up to 200 bytes; path texts of a chosen length made of
// names the host takes; and names of "€" (three bytes each; 85 of them are
// the longest name a host allows).
//
//   const std::string deep = DeepDirectory(4000, 's'); // "01sss.../02sss..."
//   box.MakeDir(box.Host('C', deep));
//   Start(DrivePath('C', deep).c_str(), ...);          // 4,000 bytes
//   "C:\\" + LongNames(4092, 'a')                      // a drive path of 4,095 bytes
#pragma once

#include <string>

// The path below the root, components joined by "/" (as Sandbox::Host takes
// it), each component its two-digit level and the fill byte.
std::string DeepDirectory(size_t driveBytes, char fill);
// The drive path of a path below the root: "C:\" and the path with "\".
std::string DrivePath(char drive, const std::string& relative);
// Names of letter joined by separator, length bytes in all: names of 200
// letters and a last one of 1 to 255.
std::string LongNames(size_t length, char letter, char separator = '\\');
// count "€".
std::string Euros(size_t count);
