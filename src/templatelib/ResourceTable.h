#pragma once
// The resources of the library, generated at build time (TenvoraImgData.cpp).
#include <stddef.h>

namespace tenvoraimg {

struct Resource {
    const char* type;
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern const Resource kResources[];
extern const size_t kResourceCount;

}  // namespace tenvoraimg
