/*
 * Reads a table of stored attribute values once and hands out references to its rows, and runs a
 * Python script over values given by a test. Load splits each line into name, version, attribute
 * word and hex bytes. SambaPython finds an interpreter that can import the needed modules, and
 * SambaCheckValues feeds the script through a temporary file and collects its output.
 */
#include "tests/support/sambavalues.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

std::string Folder() { return std::string(DOVREL_SOURCE_DIR) + "/tests/platform/dos/dosattrib"; }

std::string Unhex(const std::string& hex) {
    std::string bytes;
    // Takes two digits at a time, "0aff" giving the bytes 0A and FF; a single digit left at the
    // end is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::vector<SambaValue> Load() {
    std::vector<SambaValue> values;
    std::ifstream in(Folder() + "/values.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SambaValue v;
        std::string version, attrib, hex;
        fields >> v.name >> version >> attrib >> hex;
        // A "-" in the version column leaves the defaults, version -1 and attribute 0. Otherwise
        // the version is decimal and the attribute word hexadecimal.
        if (version != "-") {
            v.version = std::stoi(version);
            v.attrib = static_cast<uint32_t>(std::stoul(attrib, nullptr, 16));
        }
        v.bytes = Unhex(hex);
        values.push_back(v);
    }
    return values;
}

} // namespace

const std::vector<SambaValue>& SambaValues() {
    // Loaded on the first call and kept until the process ends, so references to its rows stay
    // valid.
    static const std::vector<SambaValue> values = Load();
    return values;
}

const SambaValue& SambaValueNamed(const std::string& name) {
    for (const SambaValue& v : SambaValues())
        if (v.name == name) return v;
    // This marks the test as failed but does not stop it, so an empty value with static lifetime
    // is returned for the caller to go on with.
    ADD_FAILURE() << "no Samba value named " << name;
    static const SambaValue none;
    return none;
}

std::string SambaPython() {
    const char* python = "/usr/bin/python3";
    if (access(python, X_OK) != 0) return "";
    std::string probe = std::string(python) + " -c 'import samba.dcerpc.xattr, samba.ndr' 2>/dev/null";
    // Exit status 0 means both imports worked; an interpreter without the modules counts as
    // missing.
    return system(probe.c_str()) == 0 ? python : "";
}

std::string SambaCheckValues(const std::string& lines) {
    char input[] = "/tmp/dovrel-samba-XXXXXX";
    // mkstemp writes the name it chose over the X's, so input names the real file from here on.
    int fd = mkstemp(input);
    if (fd < 0 || write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return "no input file";
    close(fd);
    // Error output is joined to the normal output, so a Python traceback reaches the caller too.
    std::string command = SambaPython() + " " + Folder() + "/check_values.py < " + input + " 2>&1";
    std::string output;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
        pclose(out);
    }
    unlink(input);
    return output;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a negative char would give an index outside digits; 0x2f gives 2 and then
    // 15, "2f".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}
