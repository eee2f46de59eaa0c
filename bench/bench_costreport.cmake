tv_add_bench(bench_costreport SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_costreport.cpp LIBS tv_costaccount Qt6::Widgets)
