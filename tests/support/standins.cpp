/*
 * Puts links to one argument-dumping program on a private PATH and reads back the files it leaves
 * in the dump folder. The constructor must run before the program under test starts anything,
 * since children inherit PATH and ARGDUMP_DIR from the environment. A dump is named after the
 * program, so a test that starts the same name twice calls Forget in between, or WaitForDump is
 * satisfied by the old file.
 */
#include "tests/support/standins.h"

#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/zipfiles.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

ProgramStandIns::ProgramStandIns(const Sandbox& box) : bin_(box.Root() + "/bin"), dumps_(box.Root() + "/dumps") {
    box.MakeDir(bin_);
    box.MakeDir(dumps_);
    setenv("PATH", bin_.c_str(), 1);
    setenv("ARGDUMP_DIR", dumps_.c_str(), 1);
    for (const char* name :
         {"ARGDUMP_READY", "ARGDUMP_WAIT", "ARGDUMP_LINES", "ARGDUMP_STDERR", "ARGDUMP_EXIT", "ARGDUMP_STDIN"})
        unsetenv(name);
}

void ProgramStandIns::Add(const std::string& name) const {
    std::string link = Program(name);
    // symlink fails on a name that is taken, so removing the old link first lets a name be added
    // again or replaced.
    unlink(link.c_str());
    if (symlink(DOVREL_ARGDUMP, link.c_str()) != 0) ADD_FAILURE() << "cannot make " << link;
}

void ProgramStandIns::AddHostProgram(const std::string& name) const {
    // HostProgram searches fixed system folders, so it still finds the program although PATH now
    // holds bin_ alone.
    std::string link = Program(name), target = HostProgram(name);
    unlink(link.c_str());
    if (target.empty() || symlink(target.c_str(), link.c_str()) != 0) ADD_FAILURE() << "no host program " << name;
}

void ProgramStandIns::Install(const std::string& hostPath) const {
    std::ifstream in(DOVREL_ARGDUMP, std::ios::binary);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    // Closing before the check brings out errors from the last flush. The new file has no execute
    // permission until chmod gives it.
    out.close();
    if (!out || chmod(hostPath.c_str(), 0755) != 0) ADD_FAILURE() << "cannot install " << hostPath;
}

bool ProgramStandIns::Dumped(const std::string& name) const { return access((dumps_ + "/" + name).c_str(), F_OK) == 0; }

bool ProgramStandIns::WaitForDump(const std::string& name) const {
    return PumpUntil([&] { return Dumped(name); });
}

// Splits the dump at its null bytes: "/tmp\0/R\0a\0" gives "/tmp", "/R" and "a". Bytes after the
// last null are left out, and a missing dump gives no fields.
std::vector<std::string> ProgramStandIns::Fields(const std::string& name) const {
    std::ifstream in(dumps_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t nul; (nul = text.find('\0', at)) != std::string::npos; at = nul + 1)
        fields.push_back(text.substr(at, nul - at));
    return fields;
}

std::vector<std::string> ProgramStandIns::Arguments(const std::string& name) const {
    std::vector<std::string> fields = Fields(name);
    if (!fields.empty()) fields.erase(fields.begin());
    // The last field is standard input only when ARGDUMP_STDIN was set for the run, so the
    // variable must still be as it was then.
    if (getenv("ARGDUMP_STDIN") && !fields.empty()) fields.pop_back();
    return fields;
}

std::string ProgramStandIns::Directory(const std::string& name) const {
    std::vector<std::string> fields = Fields(name);
    return fields.empty() ? "" : fields.front();
}

std::string ProgramStandIns::Input(const std::string& name) const {
    std::vector<std::string> fields = Fields(name);
    // The first field is the working directory, so a single field means there is no input to
    // return.
    return fields.size() < 2 ? "" : fields.back();
}

void ProgramStandIns::Forget(const std::string& name) const { unlink((dumps_ + "/" + name).c_str()); }
