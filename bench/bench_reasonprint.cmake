tv_add_bench(bench_reasonprint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reasonprint.cpp
             LIBS tv_reason Qt6::Widgets SQLite::SQLite3)
