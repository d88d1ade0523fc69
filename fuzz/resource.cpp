// The resource script with the names and checks of every folder: any text
// loads or is refused at a line of its own.
#include "platform/pmwin.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Window classes are registered once for the life of the process and never
// freed; that is no leak of the parser.
extern "C" const char* __lsan_default_suppressions() { return "leak:WinRegisterClass\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    script.resize(script.find('\0') == std::string::npos ? size : script.find('\0'));
    ULONG line = PlatformLoadResources(script.c_str());
    size_t lines = 1;
    for (char c : script) lines += c == '\n';
    if (line > lines) abort();
    return 0;
}
