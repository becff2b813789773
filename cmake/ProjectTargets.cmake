# zul_library(<target> [DEPS <targets and libraries>...])
#   One library per folder: every .cpp/.c directly in the folder (and in its sub-folders other
#   than tests/), the repository root as include root, so headers are included by their path
#   ("oskit/foundation/RunLoop.h").
function(zul_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(sources)
    set(c_sources ${sources})
    list(FILTER c_sources INCLUDE REGEX "\\.c$")
    list(FILTER sources EXCLUDE REGEX "\\.c$")
    zul_batches(${target} "${sources}" batches)
    add_library(${target} STATIC ${batches} ${c_sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)  # headers only, or a folder still being filled
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# zul_batches(<target> <sources> <out_var>)
#   C++ sources compile eight to a translation unit, which includes them by their path from the
#   repository root: the headers they share (the standard library, the test framework) are compiled
#   once a batch, and a batch reads the same in every clone of the tree, so clones share the
#   compiler cache. A batch file is rewritten only when its list changes.
set(ZUL_BATCH_SIZE 8)
function(zul_batches target sources out_var)
  set(batches)
  set(content "")
  set(count 0)
  list(LENGTH sources remaining)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(count EQUAL ZUL_BATCH_SIZE OR remaining EQUAL 0)
      list(LENGTH batches index)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
      # The compiler takes the included sources for headers and warns of types in their unnamed
      # namespaces; each source is included by one batch only.
      set_source_files_properties(${batch} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  set(${out_var} ${batches} PARENT_SCOPE)
endfunction()

# zul_tests(<library target> [SOURCE_PATHS] [DEPS <more>...])
#   One GoogleTest executable from tests/*.cpp; every test case is its own CTest entry and so
#   runs in a process of its own (libraries with process-wide state rely on that). Its main
#   (zul_test_main, testing/home) gives each process a fresh home and working folder.
#   SOURCE_PATHS compiles in ZUL_SOURCE_DIR and ZUL_TEST_DIR for tests that read files of the tree.
function(zul_tests target)
  if(NOT ZUL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SOURCE_PATHS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  zul_batches(${target}_tests "${test_sources}" batches)
  add_executable(${target}_tests ${batches})
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS} zul_test_main)
  # The tests' own code is compiled unoptimised: it runs briefly, while optimising the many bodies
  # of its assertions took half of the compiler's time on a test batch.
  target_compile_options(${target}_tests PRIVATE -O0)
  # Only where asked: a path in the flags makes every other clone of the tree miss the compiler cache.
  if(ARG_SOURCE_PATHS)
    target_compile_definitions(${target}_tests PRIVATE
      ZUL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZUL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  endif()
  # Each test case starts a process of its own: a position-dependent executable spares every start
  # the relocation of its data, a third of the start of an AddressSanitizer test process.
  target_link_options(${target}_tests PRIVATE -no-pie)
  # Each test's own bound; the thread sanitizer runs five to fifteen times slower.
  if(ZUL_SANITIZE STREQUAL "thread")
    set(test_timeout 1800)
  else()
    set(test_timeout 300)
  endif()
  gtest_discover_tests(${target}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${test_timeout})
  # The discovered tests' properties reach them one word at a time, so a list of variables is set
  # by a script ctest reads after it has discovered them. Reference pictures of screens lie in the
  # tests' pictures folder; what a failed comparison drew goes to test-output in the build folder;
  # times on screens read the same on every machine. The leak checker's tracer reads an unrelated
  # heap block as an old C library's thread-local header when the block happens to sit at that
  # header's offset in its page, and crashes at a process's exit: this compiler's runtime must not
  # intercept thread-local lookups (the processes the tests start inherit the setting).
  set(environment "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0;UBSAN_OPTIONS=print_stacktrace=1;TZ=UTC"
      "ZUL_PICTURES_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/pictures;ZUL_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests_environment.cmake)
  file(CONFIGURE OUTPUT ${environment_script} @ONLY CONTENT
       "if(${target}_tests_TESTS)\n  set_tests_properties(\${${target}_tests_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# zul_fuzzers(<library target>)
#   One libFuzzer executable per fuzz/*Fuzzer.cpp of the folder, linked with the library, for a clang
#   build with ZUL_BUILD_FUZZERS (the option of platform/network).
function(zul_fuzzers target)
  if(NOT ZUL_BUILD_FUZZERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*Fuzzer.cpp)
  foreach(source IN LISTS fuzzers)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${target})
  endforeach()
endfunction()
