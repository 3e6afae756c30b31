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
# batch rather than once a file, which is most of a file's compile time.
# KR_BATCH=1 compiles every file on its own.
#
# The files of a batch share one translation unit, so nothing a file keeps
# for itself may reach the files after it: scripts/check_file_scope.py (run
# by every build, over every batched target) refuses a file-local name that
# another file of the target or a header it can reach declares, a
# using-declaration or -directive at namespace scope, and a macro the file
# leaves defined; scripts/check_alone.py (CI) compiles every source and
# header on its own. The names every file may declare for itself (its log
# tag, its string table's registration) are given a name of their own for
# each file by the batch source.
#
# Where a batch ends depends on the files' own paths, not on how many files
# come before: once a batch holds three quarters of KR_BATCH files, a file
# whose path hashes to a multiple of KR_BATCH / 4 + 1 ends it (KR_BATCH files
# a batch on average), and no batch grows beyond twice KR_BATCH. A file added
# or removed changes its own batch and at most the next few, never the rest
# of the target, so the compiler cache keeps serving them.
#
# A batch names its files relative to its own folder (build/batches), so
# that no include path needs the top of the tree, where every file could
# reach every other by its path; the same spelling in every clone whose
# build folder sits at the same place keeps the compiler cache shared.
set(KR_BATCH 8 CACHE STRING "How many source files one compiled batch holds on average (1: each file on its own)")
set(KR_FILE_OWN_NAMES kTag g_registered)
set(KR_BATCH_DIR ${CMAKE_BINARY_DIR}/batches)

function(kr_batch_sources out name)
  set(_srcs ${ARGN})
  list(SORT _srcs)
  # What the checks of the files' scope read: the target's sources and the
  # folders they include from.
  set(_manifest "")
  foreach(_src ${_srcs})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_src})
    string(APPEND _manifest "source ${_rel}\n")
  endforeach()
  file(GENERATE OUTPUT ${KR_BATCH_DIR}/${name}.files CONTENT
    "${_manifest}$<$<BOOL:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>>:include $<JOIN:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,\ninclude >\n>")
  set_property(GLOBAL APPEND PROPERTY KR_BATCH_MANIFESTS ${KR_BATCH_DIR}/${name}.files)
  set_property(GLOBAL APPEND PROPERTY KR_BATCHED_TARGETS ${name})
  if(KR_BATCH LESS_EQUAL 1)
    set(${out} ${_srcs} PARENT_SCOPE)
    return()
  endif()
  math(EXPR _most "${KR_BATCH} * 2")
  math(EXPR _least "${KR_BATCH} * 3 / 4")
  math(EXPR _spread "${KR_BATCH} / 4 + 1")
  set(_batches)
  set(_content "")
  set(_count 0)
  set(_index 0)
  list(LENGTH _srcs _left)
  foreach(_src ${_srcs})
    file(RELATIVE_PATH _rel ${KR_BATCH_DIR} ${_src})
    file(RELATIVE_PATH _tree_rel ${CMAKE_SOURCE_DIR} ${_src})
    foreach(_own ${KR_FILE_OWN_NAMES})
      string(APPEND _content "#define ${_own} ${_own}_${_count}\n")
    endforeach()
    string(APPEND _content "#include \"${_rel}\"\n")
    foreach(_own ${KR_FILE_OWN_NAMES})
      string(APPEND _content "#undef ${_own}\n")
    endforeach()
    math(EXPR _count "${_count} + 1")
    math(EXPR _left "${_left} - 1")
    string(MD5 _hash "${_tree_rel}")
    string(SUBSTRING ${_hash} 0 6 _hash)
    math(EXPR _cut "0x${_hash} % ${_spread}")
    if((_cut EQUAL 0 AND NOT _count LESS _least) OR _count EQUAL _most OR _left EQUAL 0)
      set(_batch ${KR_BATCH_DIR}/${name}_${_index}.cpp)
      # Written only when it changes, so that a new configure run leaves
      # the batches' objects as they are.
      file(CONFIGURE OUTPUT ${_batch} CONTENT "${_content}" @ONLY)
      set_property(SOURCE ${_batch} PROPERTY KR_BATCH_FILES ${_count})
      list(APPEND _batches ${_batch})
      set(_content "")
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  set(${out} ${_batches} PARENT_SCOPE)
endfunction()

# Options every target built from batches takes. The file names a batch's
# files see in __FILE__ are the tree's, as for a file compiled on its own;
# every such name is relative to the tree, so an object is the same from
# every clone. A type of one source file's anonymous namespace used by a
# class of that file is no warning in a batch (the compiler takes a file
# included into a batch for a header); scripts/check_alone.py compiles every
# source and header on its own with that warning on.
function(kr_batch_options target)
  file(RELATIVE_PATH _up ${KR_BATCH_DIR} ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "/+$" "" _up "${_up}")
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${KR_BATCH_DIR}/${_up}/=)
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
  # GCC lets inlining grow a translation unit by 40% of its size
  # (inline-unit-growth), counting no unit as smaller than 10000 instructions
  # (large-unit-insns): a small file on its own may grow to 14000. The files
  # of a batch would share the room of one unit, and the inliner would stop
  # early in them: the XML reader's scanning helpers, the element name test
  # and the archive's integer reads stayed calls, and a project open with a
  # full configuration ran 9% more instructions than with each file on its
  # own. A batch counts as large as its files do alone, so that each file's
  # hot paths are inlined as they were. (The test programs' code is built
  # without optimisation and has no inlining to keep.)
  if(KR_BATCH GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    foreach(_batch ${_compiled})
      get_property(_files SOURCE ${_batch} PROPERTY KR_BATCH_FILES)
      math(EXPR _insns "${_files} * 10000")
      set_property(SOURCE ${_batch} APPEND PROPERTY COMPILE_OPTIONS --param=large-unit-insns=${_insns})
    endforeach()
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
