tv_add_bench(bench_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_workbook.cpp LIBS tv_workbook tv_core tv_testsupport)
