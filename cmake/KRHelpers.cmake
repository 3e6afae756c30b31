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
# KR_BATCH=1 compiles every file on its own. The files of a batch share one
# translation unit; scripts/check_tree.py (the target KRTreeCheck) holds the
# rules that keep a file from compiling differently beside others.
#
# Where a batch ends depends on the files' own paths, not on how many files
# come before: once a batch holds three quarters of KR_BATCH files, a file
# whose path hashes to a multiple of the spread ends it, the spread chosen so
# that a batch holds KR_BATCH files on average; no batch grows beyond twice
# KR_BATCH. A file added or removed changes its own batch and at most the
# next few, never the rest of the target, so the compiler cache keeps
# serving them.
#
# A batch names its files relative to its own folder (build/batches), so
# that no include path needs the top of the tree; the same spelling in every
# clone whose build folder sits at the same place keeps the compiler cache
# shared.
set(KR_BATCH 8 CACHE STRING "How many source files one compiled batch holds on average (1: each file on its own)")
set(KR_FILE_OWN_NAMES kTag g_registered)
set(KR_BATCH_DIR ${CMAKE_BINARY_DIR}/batches)
# What the compile commands that tools read leave out (option prefixes,
# scripts/source_commands.py): what only a batch is compiled with, and GCC's
# options of code generation that clang does not know. Clang's tools then
# read the command of every file.
set(KR_BUILD_ONLY_OPTIONS -fmacro-prefix-map=${KR_BATCH_DIR}/ -Wno-subobject-linkage --param=large-unit-insns=
  -fno-gnu-unique)
# The file names a batch's files see in __FILE__ are the tree's, relative to
# it, as for a file compiled on its own. GCC takes a file included into a
# batch for a header, and would warn of a class of a source file that holds
# a type of its anonymous namespace; scripts/check_tree.py holds that rule
# for the headers.
file(RELATIVE_PATH _kr_up ${KR_BATCH_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" _kr_up "${_kr_up}")
set(KR_BATCH_OPTIONS -fmacro-prefix-map=${KR_BATCH_DIR}/${_kr_up}/=)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KR_BATCH_OPTIONS -Wno-subobject-linkage)
endif()

function(kr_batch_sources out name)
  set(_srcs ${ARGN})
  list(SORT _srcs)
  set_property(GLOBAL APPEND PROPERTY KR_BATCHED_TARGETS ${name})
  set(_batches)
  if(KR_BATCH LESS_EQUAL 1)
    set(_srcs_left)
  else()
    set(_srcs_left ${_srcs})
  endif()
  math(EXPR _most "${KR_BATCH} * 2")
  math(EXPR _least "${KR_BATCH} * 3 / 4")
  # A batch ends at a file with probability 1/_spread once it holds _least:
  # on average _least + _spread - 1 files, which is KR_BATCH.
  math(EXPR _spread "${KR_BATCH} - ${_least} + 1")
  set(_content "")
  set(_count 0)
  set(_index 0)
  list(LENGTH _srcs_left _left)
  foreach(_src ${_srcs_left})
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
      set_property(SOURCE ${_batch} PROPERTY COMPILE_OPTIONS ${KR_BATCH_OPTIONS})
      list(APPEND _batches ${_batch})
      set(_content "")
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  # A batch file no longer generated would still be read by the tools that
  # look into the folder.
  file(GLOB _old ${KR_BATCH_DIR}/${name}_*.cpp)
  foreach(_file ${_old})
    get_filename_component(_leaf ${_file} NAME)
    if(_leaf MATCHES "^${name}_[0-9]+\\.cpp$" AND NOT _file IN_LIST _batches)
      file(REMOVE ${_file})
    endif()
  endforeach()
  if(NOT _batches)
    set(${out} ${_srcs} PARENT_SCOPE)
    return()
  endif()
  # The sources themselves stay in the target, compiled only through their
  # batch, so that the Qt code generator reads them: a source that includes
  # its own moc output gets it.
  set_source_files_properties(${_srcs} PROPERTIES HEADER_FILE_ONLY ON)
  foreach(_src ${_srcs})
    set_property(GLOBAL APPEND PROPERTY KR_BATCHED_SOURCES "${name}|${_src}")
  endforeach()
  set(${out} ${_batches} ${_srcs} PARENT_SCOPE)
endfunction()

# A source compiled in a batch takes the batch's command: a compile property
# of its own (definitions, options, include folders, ...) would be dropped
# without a word. Once every target is made, each such source is asked for
# every source property CMake documents (its Help/prop_sf), and any set but
# those below stops the configuration: the one the batches set, the ones
# CMake sets on every source, and the language the batch compiles in.
set(KR_BATCH_SOURCE_PROPERTIES HEADER_FILE_ONLY GENERATED LOCATION LANGUAGE=CXX)
function(kr_check_batched_sources)
  file(GLOB _docs ${CMAKE_ROOT}/Help/prop_sf/*.rst)
  if(NOT _docs)
    message(FATAL_ERROR "${CMAKE_ROOT}/Help/prop_sf: no list of CMake's source properties to check the batches by")
  endif()
  string(REGEX REPLACE "[^;]*/([^/;]*)\\.rst" "\\1" _props "${_docs}")
  string(REGEX REPLACE "([^;]*)_CONFIG(;|$)" "\\1_DEBUG;\\1_RELEASE;\\1_RELWITHDEBINFO;\\1_MINSIZEREL\\2" _props
    "${_props}")
  get_property(_pairs GLOBAL PROPERTY KR_BATCHED_SOURCES)
  foreach(_pair ${_pairs})
    string(REGEX REPLACE "\\|.*" "" _target "${_pair}")
    string(REGEX REPLACE ".*\\|" "" _src "${_pair}")
    foreach(_prop ${_props})
      get_property(_set SOURCE ${_src} TARGET_DIRECTORY ${_target} PROPERTY ${_prop} SET)
      get_property(_value SOURCE ${_src} TARGET_DIRECTORY ${_target} PROPERTY ${_prop})
      if(_set AND NOT _prop IN_LIST KR_BATCH_SOURCE_PROPERTIES AND NOT "${_prop}=${_value}" IN_LIST
                                                                     KR_BATCH_SOURCE_PROPERTIES)
        message(FATAL_ERROR "${_src} has its own ${_prop}, which its batch of ${_target} would not compile it "
          "with: set it on the whole target, or build the file in a target that KR_BATCH does not batch")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kr_check_batched_sources)

# A library target built from batches of the sources. Its headers are listed
# with them, so that the Qt code generator finds the classes it must handle
# in the headers, as it would beside the sources.
function(kr_add_batched_library name kind dir)
  set(_srcs ${ARGN})
  kr_batch_sources(_compiled ${name} ${_srcs})
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${name} ${kind} ${_compiled} ${_headers})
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
      if(_files)
        math(EXPR _insns "${_files} * 10000")
        set_property(SOURCE ${_batch} APPEND PROPERTY COMPILE_OPTIONS --param=large-unit-insns=${_insns})
      endif()
    endforeach()
  endif()
endfunction()

# One test program per folder under tests/, linked with the given libraries,
# each test registered with CTest. No precompiled header: one names the build
# folder inside, so the compiler cache could not serve a test object to a
# clone in another folder, and CI builds every clone afresh.
#
# Under the sanitizers a test program's start costs about half a second, more
# than most of its tests: there each program runs its tests in SHARDS
# processes (gtest's shards, 1 unless given), each shard one test of CTest,
# rather than a process a test.
function(kr_add_test_dir name dir)
  cmake_parse_arguments(KT "" "SHARDS" "LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  kr_batch_sources(_compiled ${name} ${_srcs})
  add_executable(${name} ${_compiled})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KRTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${dir})
  kr_test_code_flags(${name})
  # Every test file sees where the tree and the build are (TestPaths.h).
  target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.h)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT KR_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    return()
  endif()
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
