// Zip files for tests: archives written byte by byte (with names no
// archiver would store: "../e", "/abs/e", control characters, links), the
// names an archive holds read from its central directory exactly as
// stored, and the host's own zip and unzip run as programs.
//
//   WriteZipFile(path, {{"../e", "out"}, {"link", "/tmp", true}});
//   EXPECT_EQ(ArchiveNames(path), (std::vector<std::string>{"../e", "link"}));
//   RunHostProgram({"unzip", "-o", path}, folder).status
#pragma once

#include <string>
#include <vector>

struct ZipMember {
    ZipMember(std::string name, std::string data, bool link = false, std::string comment = "")
        : name(std::move(name)), data(std::move(data)), link(link), comment(std::move(comment)) {}
    std::string name;
    std::string data;    // a link's target for a link
    bool link;           // a symbolic link (made on a Unix system)
    std::string comment; // the member's comment
};

// A zip file of stored members and the zip file's comment; false when it
// cannot be written.
bool WriteZipFile(const std::string& path, const std::vector<ZipMember>& members, const std::string& comment = "");

// The members' names, byte for byte as the central directory holds them,
// in its order; none when the file is no zip file.
std::vector<std::string> ArchiveNames(const std::string& path);

struct ProgramResult {
    int status = -1;    // the exit status; -1 when it did not end normally
    std::string output; // standard output and error together
};

// Runs a program (argv[0]: a name looked up in /usr/bin, /bin and
// /usr/local/bin, or a path) in a folder, with the input on its standard
// input, and waits for it.
ProgramResult RunHostProgram(const std::vector<std::string>& argv, const std::string& folder,
                             const std::string& input = "");

// The host path of a program of the host (zip, unzip), "" when missing.
std::string HostProgram(const std::string& name);
