// The unarchiver's two listings as the zip viewer reads them: the input is
// the first run's text, a NUL, then the second run's. Whatever is read
// points into the texts, each text the reader hands out ends within its
// buffer, and the status line counts the members.
#include "archive/ListingText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each run's text in a buffer of exactly its size and the NUL behind it, as
// the viewer reads it, so that a read past it is the sanitizer's to see.
std::vector<char> Buffer(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

bool Within(const char* text, const std::vector<char>& buffer) {
    return text >= buffer.data() && text < buffer.data() + buffer.size() &&
           memchr(text, '\0', size_t(buffer.data() + buffer.size() - text)) != nullptr;
}

bool OwnText(const char* text, const std::vector<char>& buffer) { return text[0] == '\0' || Within(text, buffer); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::vector<char> first = Buffer(input.substr(0, split));
    std::vector<char> second = Buffer(split == std::string::npos ? "" : input.substr(split + 1));
    FirstListing listing;
    if (first.size() == 1)
        ReadEmptyArchive(&listing);
    else if (!ReadFirstListing(first.data(), first.size() - 1, &listing))
        return 0;
    std::string counted = " " + std::to_string(listing.members.size()) + " Files with ";
    if (listing.statusText.compare(0, counted.size(), counted) != 0) abort();
    std::string zipComment;
    ReadSecondListing(second.data(), second.size() - 1, &listing, &zipComment);
    if (zipComment.size() >= second.size()) abort();
    for (const ListedMember& member : listing.members) {
        if (!Within(member.name, first) || !OwnText(member.head, first)) abort();
        if (!OwnText(member.comment, second)) abort();
    }
    return 0;
}
