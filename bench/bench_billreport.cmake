tv_add_bench(bench_billreport SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_billreport.cpp
             LIBS tv_bill tv_testsupport Qt6::Widgets)
