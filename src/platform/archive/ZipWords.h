#pragma once
// libzip's failures in the program's words; libzip's own text goes to the log.
#include <QString>

#include <zip.h>

namespace tv::archive {

// libzip's error `code` in Korean words, with the system's error `system` (errno) where the code
// is one of the system's; zlib's codes are not told apart.
QString ZipErrorWords(int code, int system = 0);
QString ZipErrorWords(zip_error_t* error);

}  // namespace tv::archive
