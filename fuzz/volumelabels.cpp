// The stored volume labels: what is read writes back as text that reads the
// same, and no label holds a NUL, CR or line feed.
#include "platform/dos/volumelabel_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VolumeLabels labels = ParseVolumeLabels(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [letter, label] : labels)
        if (letter < 'A' || letter > 'Z' || label.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) abort();
    std::string text = FormatVolumeLabels(labels);
    if (ParseVolumeLabels(text) != labels || FormatVolumeLabels(ParseVolumeLabels(text)) != text) abort();
    return 0;
}
