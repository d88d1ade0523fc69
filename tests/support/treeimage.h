// A text picture of a host folder: every entry below it with its kind, its
// permission bits and its bytes (a file's contents, a link's target text),
// in name order, links never followed. Two pictures compare equal when the
// folder holds exactly the same, byte for byte.
#pragma once

#include <string>

std::string TreeImage(const std::string& hostFolder);
