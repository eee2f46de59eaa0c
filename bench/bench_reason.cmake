tv_add_bench(bench_reason SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reason.cpp
             LIBS tv_reason tv_testsupport Qt6::Widgets SQLite::SQLite3 GTest::gtest)
