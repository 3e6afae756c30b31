# Sources of a folder tree, so that a subsystem folder added under a
# deliverable is built without touching a central list.
function(kr_collect_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# One test program per folder under tests/, linked with the given libraries,
# each test registered with CTest.
function(kr_add_test_dir name dir)
  cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KRTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${dir})
  target_compile_definitions(${name} PRIVATE KR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KR_BIN_DIR="${KR_OUTPUT_DIR}")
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
