tv_add_bench(bench_summary SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_summary.cpp LIBS tv_core tv_testsupport SQLite::SQLite3)
