tv_add_bench(bench_bill SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_bill.cpp
             LIBS tv_bill tv_testsupport Qt6::Widgets SQLite::SQLite3)
