tv_add_bench(bench_alterbid SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_alterbid.cpp
             LIBS tv_core tv_testsupport SQLite::SQLite3)
