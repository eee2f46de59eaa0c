#ifndef TENVORAIMG_H
#define TENVORAIMG_H
/*
 * libTenvoraImg.so: the template library. It carries data and no behaviour; the program loads
 * it by its full path in the program folder, asks for one resource, copies the bytes and frees
 * the library again.
 *
 * Resources (type / name, both ASCII and compared without regard to case):
 *   "MDB"  / "Template"       the empty proof database for bid format versions 3 and 4
 *   "MDB"  / "Template_Ver5"  the empty proof database for format version 5 and later
 *   "ICON" / "FILEICON"       the icon of .bid files (SVG)
 * The databases are SQLite files, built from the proof schema when the library is built.
 */
#include <stddef.h>

#if defined(_WIN32)
#define TENVORAIMG_EXPORT __declspec(dllexport)
#else
#define TENVORAIMG_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The bytes of resource `name` of type `type`, or a null pointer when the library has no such
 * resource (or an argument is null). `size` (may be null) receives the byte count, 0 when the
 * resource is missing. The bytes are read-only and valid while the library stays loaded.
 */
TENVORAIMG_EXPORT const unsigned char* TenvoraImg_Resource(const char* type, const char* name, size_t* size);

#ifdef __cplusplus
}
#endif

/* For callers that resolve the function at run time. */
#define TENVORAIMG_RESOURCE_SYMBOL "TenvoraImg_Resource"
typedef const unsigned char* (*TenvoraImg_ResourceFn)(const char* type, const char* name, size_t* size);

#define TENVORAIMG_TYPE_MDB "MDB"
#define TENVORAIMG_TYPE_ICON "ICON"
#define TENVORAIMG_TEMPLATE "Template"
#define TENVORAIMG_TEMPLATE_VER5 "Template_Ver5"
#define TENVORAIMG_FILEICON "FILEICON"

#endif
