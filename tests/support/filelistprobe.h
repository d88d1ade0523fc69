// Looking at the running program's file list from a test: records by name,
// the cursored one, and running the main thread's messages until something
// has happened (a task's work arrives by messages).
#pragma once

#include "panels/FileList.h"
#include "tests/support/recordpath.h"

#include <functional>
#include <string>
#include <vector>

// Runs PumpMessages until cond holds, at most WaitLimit; answers cond.
bool PumpUntil(const std::function<bool()>& cond);
// The file list's record of that name (a directory's name ends in "\").
FileRecord* FileListRecord(const char* name);
// The names of the file list's records in their order.
std::vector<std::string> FileListNames();
// The name of the file list's cursored record, or "".
std::string CursoredFileName();
