/*
 * Builds zip archives in memory and writes them out, reads member names back from an archive, and
 * runs host programs through pipes. WriteZipFile makes one pass over the members and grows the
 * local part and the central directory side by side, because each central record needs the offset
 * of its local header. The little-endian Put and Get helpers serve writing and reading.
 */
#include "tests/support/zipfiles.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Table-driven CRC-32 in the bit-reflected form that zip uses, with the table filled on the first
// call. The register starts at all ones and is inverted at the end, so empty data gives 0.
uint32_t Crc32(const std::string& data) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string* out, uint32_t v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}

// Low half first: 0x04034b50 goes out as the bytes 50 4b 03 04.
void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The uint8_t casts keep bytes from 0x80 up from being sign-extended. The caller must make sure
// that at + 1 is inside the string.
uint32_t Get16(const std::string& in, size_t at) { return uint8_t(in[at]) | uint32_t(uint8_t(in[at + 1])) << 8; }
uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

// 1 January 2021, noon, in DOS form.
constexpr uint32_t DosTime = (12 << 11), DosDate = ((2021 - 1980) << 9) | (1 << 5) | 1;

void LocalHeader(std::string* out, const ZipMember& m, uint32_t crc) {
    Put32(out, 0x04034b50);
    Put16(out, 10);
    Put16(out, 0);
    Put16(out, 0); // stored
    Put16(out, DosTime);
    Put16(out, DosDate);
    Put32(out, crc);
    Put32(out, uint32_t(m.data.size()));
    Put32(out, uint32_t(m.data.size()));
    Put16(out, uint32_t(m.name.size()));
    Put16(out, 0);
    *out += m.name;
    *out += m.data;
}

void CentralHeader(std::string* out, const ZipMember& m, uint32_t crc, uint32_t offset) {
    Put32(out, 0x02014b50);
    // The high byte 3 tells readers to take the upper half of the external attributes as a Unix
    // mode.
    Put16(out, (3 << 8) | 30); // made by Unix
    Put16(out, 10);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, DosTime);
    Put16(out, DosDate);
    Put32(out, crc);
    Put32(out, uint32_t(m.data.size()));
    Put32(out, uint32_t(m.data.size()));
    Put16(out, uint32_t(m.name.size()));
    Put16(out, 0);
    Put16(out, uint32_t(m.comment.size()));
    Put16(out, 0);
    Put16(out, 0);
    uint32_t mode = m.link ? 0120777 : (!m.name.empty() && m.name.back() == '/' ? 040755 : 0100644);
    // A plain file's 0100644 is 0x81A4, stored here as 0x81A40000.
    Put32(out, mode << 16);
    Put32(out, offset);
    *out += m.name;
    *out += m.comment;
}

std::string Locate(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        std::string path = dir + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

} // namespace

bool WriteZipFile(const std::string& path, const std::vector<ZipMember>& members, const std::string& comment) {
    std::string body, central;
    for (const ZipMember& m : members) {
        uint32_t crc = Crc32(m.data);
        // Taken before LocalHeader appends. A first member "a" with 3 data bytes fills 30 + 1 + 3
        // bytes, so the second one's offset is 34.
        uint32_t offset = uint32_t(body.size());
        LocalHeader(&body, m, crc);
        CentralHeader(&central, m, crc, offset);
    }
    std::string end;
    Put32(&end, 0x06054b50);
    Put16(&end, 0);
    Put16(&end, 0);
    Put16(&end, uint32_t(members.size()));
    Put16(&end, uint32_t(members.size()));
    Put32(&end, uint32_t(central.size()));
    Put32(&end, uint32_t(body.size()));
    Put16(&end, uint32_t(comment.size()));
    end += comment;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << body << central << end;
    return bool(out);
}

std::vector<std::string> ArchiveNames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string data = all.str();
    std::vector<std::string> names;
    if (data.size() < 22) return names;
    // The end record is 22 bytes plus the zip comment, so the search starts at the last place it
    // fits and steps back; a 5-byte comment takes five steps.
    size_t end = data.size() - 22;
    while (end > 0 && Get32(data, end) != 0x06054b50) --end;
    if (Get32(data, end) != 0x06054b50) return names;
    uint32_t count = Get16(data, end + 10);
    size_t at = Get32(data, end + 16);
    // The list ends at the first record that is cut short or lacks the signature, keeping the
    // names already read.
    for (uint32_t i = 0; i < count && at + 46 <= data.size() && Get32(data, at) == 0x02014b50; ++i) {
        uint32_t nameLength = Get16(data, at + 28), extra = Get16(data, at + 30), note = Get16(data, at + 32);
        names.push_back(data.substr(at + 46, nameLength));
        at += 46 + nameLength + extra + note;
    }
    return names;
}

std::string HostProgram(const std::string& name) { return Locate(name); }

ProgramResult RunHostProgram(const std::vector<std::string>& argv, const std::string& folder,
                             const std::string& input) {
    ProgramResult result;
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        // If the child kept this write end, its standard input would never reach end of file.
        close(in[1]);
        close(out[0]);
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> args;
        // The argument pointers point into these strings, which must live until execv.
        std::vector<std::string> copies = argv;
        copies[0] = Locate(argv[0]);
        for (std::string& a : copies) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    // The read loop below ends only when no process holds the write end, this one included.
    close(out[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) result.output = "(input not written)";
    close(in[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
