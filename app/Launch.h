// Program launching: the editor, the search tool, the eight user programs,
// printing and desktop objects for the selected file of the file list, and
// what every start shares (the start records of AppState, the file
// argument, the program's category, the default drive and directory
// around a start). Viewing a file by its extension is StartViewer.h.
//
// All starts run on the main thread. Parameter texts are built in
// AppState's parameterText and scratchText, which have no fixed length, and
// file arguments are written with the layer's quoting helper, so that any
// name reaches the started program as one argument of exactly its bytes.
#pragma once

#include "app/AppState.h"

struct FileRecord;

// Step 4 of the start-up task: the fixed fields of programDetails and
// startData.
void FillStartRecords();

// The commands of the Options menu.
void EditSelectedFile();
void StartSearchTool();
void StartUserProgram(int index); // 0 to 7
void PrintSelectedFile();
void CreateFileDesktopObject(HWND client);

// Shared by the starts: the first selected record of the file list, or
// null; its full path with the source drive letter; the program category of
// a program text; the file argument appended to a parameter text.
FileRecord* SelectedFileRecord();
std::string RecordFullPath(const FileRecord* record);
ULONG ProgramTypeOf(PCSZ program);
PROGCATEGORY ProgramCategory(ULONG type);
void AppendFileArgument(std::string* text, const FileRecord* record, ULONG type);
// A program text whose last three characters are "cmd" in any case.
bool IsCommandFileName(PCSZ program);
// The start-up drive and directory in force for a start; the source drive
// the default drive again after it.
void EnterStartupDirectory();
void ReturnToSourceDrive();
// The wait pointer, the start with the file container to be told of the
// end, the arrow again; answers the HAPP (NULLHANDLE: nothing started).
HAPP StartProgram(PCSZ parameters, ULONG options);
void Deselect(FileRecord* record);

// A value of a setup string: '^', ';', '=' and ',' written with '^' before
// them, so that a file name cannot end the value or begin another key.
std::string SetupValue(PCSZ text);
