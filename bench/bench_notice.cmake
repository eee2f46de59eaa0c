tv_add_bench(bench_notice SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_notice.cpp LIBS tv_app Qt6::Widgets)
