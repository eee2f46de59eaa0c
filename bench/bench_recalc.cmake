tv_add_bench(bench_recalc SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_recalc.cpp LIBS tv_core tv_testsupport SQLite::SQLite3)
