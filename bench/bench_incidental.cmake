tv_add_bench(bench_incidental SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_incidental.cpp
             LIBS tv_core tv_testsupport SQLite::SQLite3 PkgConfig::XLSXWRITER)
