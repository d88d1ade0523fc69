// The help library: any text is read or refused with a reason, and every
// panel of a library that reads turns into HTML.
#include "platform/help/helpfile_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HelpLibrary library;
    std::string error;
    if (!HelpParseLibrary(std::string(reinterpret_cast<const char*>(data), size), &library, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    for (const HelpPanel& panel : library.panels) HelpPanelHtml(library, panel, true);
    HelpContentsHtml(library);
    return 0;
}
