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

# Sources are compiled in batches: each batch is one generated source that
# includes several source files of one target, so the headers they all read
# (the standard library, Qt, GoogleTest, the program's own) are read once a
# batch rather than once a file, which is most of a file's compile time. The
# batch files name their sources relative to the tree, so that the compiler
# cache serves them to a clone in another folder as it does every other
# object. KR_BATCH=1 compiles every file on its own.
#
# The files of a batch share one translation unit, and so one anonymous
# namespace: two files may not define the same name there. The names every
# file may define for itself (its log tag, its string table's registration)
# are given a name of their own for each file of the batch.
set(KR_BATCH 8 CACHE STRING "How many source files one compiled batch holds (1: each file on its own)")
set(KR_FILE_OWN_NAMES kTag g_registered)

function(kr_batch_sources out name)
  set(_srcs ${ARGN})
  list(SORT _srcs)
  if(KR_BATCH LESS_EQUAL 1)
    set(${out} ${_srcs} PARENT_SCOPE)
    return()
  endif()
  set(_batches)
  set(_content "")
  set(_count 0)
  set(_index 0)
  list(LENGTH _srcs _left)
  foreach(_src ${_srcs})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_src})
    foreach(_own ${KR_FILE_OWN_NAMES})
      string(APPEND _content "#define ${_own} ${_own}_${_count}\n")
    endforeach()
    string(APPEND _content "#include \"${_rel}\"\n")
    foreach(_own ${KR_FILE_OWN_NAMES})
      string(APPEND _content "#undef ${_own}\n")
    endforeach()
    math(EXPR _count "${_count} + 1")
    math(EXPR _left "${_left} - 1")
    if(_count EQUAL KR_BATCH OR _left EQUAL 0)
      set(_batch ${CMAKE_BINARY_DIR}/batches/${name}_${_index}.cpp)
      # Written only when it changes, so that a new configure run leaves
      # the batches' objects as they are.
      file(CONFIGURE OUTPUT ${_batch} CONTENT "${_content}" @ONLY)
      list(APPEND _batches ${_batch})
      set(_content "")
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  set(${out} ${_batches} PARENT_SCOPE)
endfunction()

# Options every target built from batches takes: the batches reach their
# files from the top of the tree, and a type of one file's anonymous
# namespace used by a class of that file is no warning (the compiler takes a
# file included into a batch for a header).
function(kr_batch_options target)
  target_compile_options(${target} PRIVATE -iquote ${CMAKE_SOURCE_DIR})
  if(KR_BATCH GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A library target built from batches of the sources. Its headers are listed
# with them, so that the Qt code generator finds the classes it must handle
# in the headers, as it would beside the sources.
function(kr_add_batched_library name kind dir)
  set(_srcs ${ARGN})
  kr_batch_sources(_compiled ${name} ${_srcs})
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${name} ${kind} ${_compiled} ${_headers})
  kr_batch_options(${name})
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
  kr_batch_sources(_compiled ${name} ${_srcs})
  add_executable(${name} ${_compiled})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KRTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${dir})
  kr_batch_options(${name})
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
