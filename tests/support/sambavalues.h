// The values of user.DOSATTRIB that Samba's own packer wrote, kept in
// tests/platform/dos/dosattrib/values.txt (made by make_values.py there),
// and Samba's reader run over values the layer wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SambaValue {
    std::string name;    // "v5", "v5^A" (archive toggled), "v5-truncated", ...
    int version = -1;    // -1 when Samba's reader refuses the value
    uint32_t attrib = 0; // the attribute word Samba reads
    std::string bytes;
};

const std::vector<SambaValue>& SambaValues();
// The value of that name; the test fails when there is none.
const SambaValue& SambaValueNamed(const std::string& name);

// Debian's python3 with Samba's modules, or "" when python3-samba is missing.
std::string SambaPython();

// Runs check_values.py over lines of "OLDHEX NEWHEX ATTRIB" (NEWHEX should be
// OLDHEX with the attribute word ATTRIB and nothing else changed) and of
// "new NEWHEX ATTRIB CREATETIME" (a fresh value in Samba's default form);
// answers its output, one "ok" or the fault per line.
std::string SambaCheckValues(const std::string& lines);

std::string Hex(const std::string& bytes);
