tv_add_bench(bench_billexcel SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_billexcel.cpp
             LIBS tv_bill tv_testsupport Qt6::Widgets)
