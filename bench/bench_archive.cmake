tv_add_bench(bench_archive SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_archive.cpp LIBS tv_app tv_core tv_testsupport)
