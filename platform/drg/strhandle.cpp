// String handles: numbers standing for texts, shared by every thread.
#include "platform/doschars.h"
#include "platform/drg/strhandle_p.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_lock;
std::unordered_map<HSTR, std::string> g_texts;
HSTR g_next = 1;

} // namespace

HSTR DrgAddStrHandle(PCSZ psz) {
    if (!psz) return 0;
    std::lock_guard guard(g_lock);
    // Handles count up from 1 and skip 0, which is the answer for a null text.
    HSTR h = g_next++;
    if (g_next == 0) g_next = 1;
    g_texts[h] = psz;
    return h;
}

BOOL DrgDeleteStrHandle(HSTR hstr) {
    std::lock_guard guard(g_lock);
    return g_texts.erase(hstr) ? TRUE : FALSE;
}

std::string DrgText(HSTR hstr) {
    // The text is copied while the lock is held, so a delete on another thread cannot pull it away
    // from the caller.
    std::lock_guard guard(g_lock);
    auto it = g_texts.find(hstr);
    return it == g_texts.end() ? std::string() : it->second;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
    if (!pBuffer || cbBuffer == 0) return 0;
    std::string text = DrgText(hstr);
    size_t n = platform::FitChars(text.data(), text.size(), cbBuffer - 1);
    memcpy(pBuffer, text.data(), n);
    pBuffer[n] = '\0';
    return ULONG(n);
}

ULONG DrgQueryStrNameLen(HSTR hstr) { return ULONG(DrgText(hstr).size()); }
