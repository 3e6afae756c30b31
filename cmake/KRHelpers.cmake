# What the tree check needs of the build (scripts/check_tree.py).
include(${CMAKE_CURRENT_LIST_DIR}/KRTreeCheck.cmake)

# A library of the sources given, each compiled on its own (README,
# "Compiled file by file"). Its headers (of dir and the folders below it;
# FLAT: of dir only) are listed with them, so that the Qt code generator
# finds the classes it must handle in them, and each compiles on its own.
function(kr_add_library name kind dir)
  cmake_parse_arguments(KL "FLAT" "" "" ${ARGN})
  if(KL_FLAT)
    file(GLOB _headers CONFIGURE_DEPENDS ${dir}/*.h)
  else()
    file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${dir}/*.h)
  endif()
  add_library(${name} ${kind} ${KL_UNPARSED_ARGUMENTS} ${_headers})
  kr_check_headers(${name} ${_headers} FIRST_IN ${KL_UNPARSED_ARGUMENTS})
endfunction()

# One test program per folder under tests/, linked with the given libraries.
# Its start (libraries, Qt, the sanitizers' shadow memory) costs more than most
# of its tests: it runs them in SHARDS processes (gtest's shards, 1 unless
# given), each one test of CTest; a single case runs with --gtest_filter.
function(kr_add_test_dir name dir)
  cmake_parse_arguments(KT "" "SHARDS" "LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KRTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${dir})
  # The test programs' own code is built light: line tables are all a failure
  # trace needs, and nothing in it has to be fast (the deliverables' objects
  # they link keep their flags).
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${name} PRIVATE -O0 -g1)
  endif()
  # Every test file sees where the tree and the build are (TestPaths.h).
  target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.h)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${dir}/*.h)
  kr_check_headers(${name} ${_headers} FIRST_IN ${_srcs})
  if(NOT KT_SHARDS)
    set(KT_SHARDS 1)
  endif()
  math(EXPR _last "${KT_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    add_test(NAME ${name}.shard${_shard} COMMAND ${name})
    set_tests_properties(${name}.shard${_shard} PROPERTIES TIMEOUT 1500 ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${KT_SHARDS};GTEST_SHARD_INDEX=${_shard}")
  endforeach()
endfunction()

# An include folder that holds only the named source folders, so that a library
# sees the layers below it and nothing above: build/include/<name> gets one
# link per source folder, included as "<folder>/...".
function(kr_include_root name)
  set(_root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${_root})
  foreach(_dir ${ARGN})
    get_filename_component(_leaf ${_dir} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${_dir} ${_root}/${_leaf} SYMBOLIC)
  endforeach()
  set(KR_INCLUDE_ROOT_${name} ${_root} PARENT_SCOPE)
endfunction()

# Every target made in a folder and the folders below it.
function(kr_targets out dir)
  get_property(_found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    kr_targets(_more ${_sub})
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# In a batch (sources of a target; CMake leaves out one with properties of its
# own) each source's logging tag and registration flag (kTag, g_registered, in
# its anonymous namespace) are renamed with the id CMake gives the source.
set(CMAKE_UNITY_BUILD_UNIQUE_ID KR_UNITY_ID)
set(KR_UNITY_BEFORE "#define KR_UNITY_JOIN(a, b) a##b
#define KR_UNITY_NAME(a, b) KR_UNITY_JOIN(a, b)
#define kTag KR_UNITY_NAME(kTag_, KR_UNITY_ID)
#define g_registered KR_UNITY_NAME(g_registered_, KR_UNITY_ID)")
function(kr_unity_names)
  kr_targets(_targets ${CMAKE_SOURCE_DIR})
  set_property(TARGET ${_targets} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE "${KR_UNITY_BEFORE}")
endfunction()
# Only the sanitizer and fuzzing builds may compile in batches: any other is refused, also one whose build
# folder kept the setting from before.
if(CMAKE_UNITY_BUILD AND NOT (KR_SANITIZE OR KR_FUZZ))
  message(FATAL_ERROR "CMAKE_UNITY_BUILD compiles sources in batches, which only the sanitizer and fuzzing builds "
    "(KR_SANITIZE, KR_FUZZ) may: configure with -DCMAKE_UNITY_BUILD=OFF")
elseif(CMAKE_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kr_unity_names)
  # GCC takes a source included into a batch for a header, and warns of a
  # class of it that holds a type of its anonymous namespace: a pattern that
  # is sound in a source file.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
