# Sources of a folder tree, so that a subsystem folder added under a
# deliverable is built without touching a central list.
function(kr_collect_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# The test programs' own code is built light: line tables are all a failure
# trace needs, and nothing in it has to be fast (the deliverables' objects
# they link keep their flags).
function(kr_test_code_flags target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
endfunction()

# One test program per folder under tests/, linked with the given libraries,
# each test registered with CTest. No precompiled header: one names the build
# folder inside, so the compiler cache could not serve a test object to a
# clone in another folder, and CI builds every clone afresh.
function(kr_add_test_dir name dir)
  cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KRTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${dir})
  kr_test_code_flags(${name})
  # Every test file sees where the tree and the build are (TestPaths.h).
  target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.h)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# An include folder that holds only the named source folders, so that a
# library sees the layers below it and nothing above: the folder
# build/include/<name> gets one link per source folder, included as
# "<folder>/...".
function(kr_include_root name)
  set(_root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${_root})
  foreach(_dir ${ARGN})
    get_filename_component(_leaf ${_dir} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${_dir} ${_root}/${_leaf} SYMBOLIC)
  endforeach()
  set(KR_INCLUDE_ROOT_${name} ${_root} PARENT_SCOPE)
endfunction()
