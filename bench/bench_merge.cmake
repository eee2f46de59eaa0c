tv_add_bench(bench_merge SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_merge.cpp
             LIBS tv_bill tv_testsupport Qt6::Widgets)
