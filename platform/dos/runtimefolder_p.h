// Inside the base services: the user's runtime folder of Dovrel, where the
// locks of named semaphores, the private temporary folders and the running
// copies' link sockets live. Not for the program.
#pragma once

#include <string>

// $XDG_RUNTIME_DIR/dovrel (when that variable names a folder), else
// /tmp/dovrel-UID; made with access for this user only when missing. Empty
// when the folder cannot be trusted: in /tmp another user could have made
// it first, so only a folder of this user's that nobody else may enter is
// taken.
std::string RuntimeFolder();
