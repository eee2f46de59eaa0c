tv_add_bench(bench_costaccount SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_costaccount.cpp LIBS tv_core tv_testsupport SQLite::SQLite3)
