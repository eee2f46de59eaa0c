tv_add_bench(bench_openroad SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_openroad.cpp
             LIBS tv_app tv_testsupport Qt6::Widgets)
