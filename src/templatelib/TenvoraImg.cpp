/*
 * Finds a resource in the build-time table by type and name, matching both without regard to ASCII
 * case, and returns its bytes and size. A null argument or no match returns null with size 0.
 */
#include "TenvoraImg.h"

#include "ResourceTable.h"

namespace {

// ASCII comparison without regard to case, as resource names are looked up.
bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = char(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = char(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

}  // namespace

extern "C" const unsigned char* TenvoraImg_Resource(const char* type, const char* name, size_t* size) {
    // Size is cleared first, so every failing path leaves it at 0.
    if (size) *size = 0;
    if (!type || !name) return nullptr;
    for (size_t i = 0; i < tenvoraimg::kResourceCount; ++i) {
        const tenvoraimg::Resource& r = tenvoraimg::kResources[i];
        if (SameName(r.type, type) && SameName(r.name, name)) {
            if (size) *size = r.size;
            return r.data;
        }
    }
    return nullptr;
}
