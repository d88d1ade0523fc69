// Inside drag and drop: the texts behind string handles. Not for the
// program.
#pragma once

#include "platform/pmdrag.h"

#include <string>

// The text of a handle, "" for 0 or an unknown handle.
std::string DrgText(HSTR hstr);
