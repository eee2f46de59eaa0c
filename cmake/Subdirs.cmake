# Adds every listed sub-folder that has a CMakeLists.txt, so that a folder joins the build
# as soon as it holds one.
function(tv_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# tv_test_environment(<var>): the environment every test runs in, as a list: offscreen, the sample
# data, and the sanitizer options of a sanitized build.
function(tv_test_environment var)
  set(env "QT_QPA_PLATFORM=offscreen" "TENVORA_TEST_DATA=${PROJECT_SOURCE_DIR}/assets/sample")
  if(TENVORA_SANITIZER_ENV)
    list(APPEND env "${TENVORA_SANITIZER_ENV}")
  endif()
  set(${var} "${env}" PARENT_SCOPE)
endfunction()

# tv_add_gtest(<name> SOURCES ... LIBS ...): one test program, its cases discovered by CTest
# and run offscreen with a private TENVORA_HOME (the shared test main makes one). Every source
# sees the gtest printers of Qt values first, so that all of them print a type alike.
function(tv_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock tv_testmain)
  target_compile_options(${name} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_cases
    PROPERTIES TIMEOUT 300)
  # The environment is set on the discovered cases by a script of our own that CTest reads after
  # the discovery's: gtest_discover_tests hands each element of a list property to
  # set_tests_properties as an argument of its own, so ENVIRONMENT would keep its first variable.
  tv_test_environment(env)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
       "if(${name}_cases)\n"
       "  set_tests_properties(\${${name}_cases} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# tv_add_library(<name> [LIBS ...]): a static library of every .cpp below the current folder
# (an interface library while the folder holds none), with src/ as include root.
function(tv_add_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$|\\.h$|\\.qrc$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# tv_add_test_folder(<name> [LIBS ...]): one test program of every .cpp in the current folder.
function(tv_add_test_folder name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    tv_add_gtest(${name} SOURCES ${srcs} LIBS ${F_LIBS})
  endif()
endfunction()
