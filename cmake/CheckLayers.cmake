# Checks the include rules between the layers of a source tree:
#   cmake -DSRC=<folder holding platform, KRCommon, Interface, KREditor, KRPlugin, KRP> -P CheckLayers.cmake
# The editor library and the plug-in are loaded into the main program and
# call it only through the shared declarations, so they never include its
# headers; the shared declarations stand below both libraries. Logic folders
# are tested without a display and never include Qt; only the main program's
# widgets, the Qt half of the platform and the libraries' Dialogs folders do.
# Inside the main program the folders stand in layers (_krp_layers, from the
# bottom): a folder includes only the folders below it, so the Qt-free ones
# never reach the application or the frame, and a new folder must be given
# its place here first.
if(NOT SRC)
  message(FATAL_ERROR "CheckLayers: SRC is not set")
endif()

# Folders (relative to SRC) and the include prefixes each may not use.
set(_below_krp platform KRCommon Interface KREditor KRPlugin)
set(_krp_qt_free Resources Commands Binding Zip Project Document View PaneModels ConfigModels)
set(_krp_layers ${_krp_qt_free} Panes Dialogs Frame App)
set(_qt_free platform KRCommon Interface KREditor KRPlugin)
foreach(_d ${_krp_qt_free})
  list(APPEND _qt_free KRP/${_d})
endforeach()
set(_qt_allowed platform/qt KREditor/Dialogs KRPlugin/Dialogs)

file(GLOB_RECURSE _files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp ${SRC}/*.c)
set(_faults "")
foreach(_rel ${_files})
  set(_in_lower FALSE)
  foreach(_d ${_below_krp})
    if(_rel MATCHES "^${_d}/")
      set(_in_lower TRUE)
    endif()
  endforeach()
  set(_qt_checked FALSE)
  foreach(_d ${_qt_free})
    if(_rel MATCHES "^${_d}/")
      set(_qt_checked TRUE)
    endif()
  endforeach()
  foreach(_d ${_qt_allowed})
    if(_rel MATCHES "^${_d}/")
      set(_qt_checked FALSE)
    endif()
  endforeach()
  # A file in a folder of the main program: that folder's place in the layers
  # (files beside the folders stand above them all).
  set(_krp_folder "")
  set(_krp_level -1)
  if(_rel MATCHES "^KRP/([^/]+)/")
    set(_krp_folder ${CMAKE_MATCH_1})
    list(FIND _krp_layers ${_krp_folder} _krp_level)
    if(_krp_level LESS 0)
      list(APPEND _faults "${_rel}: a folder of the main program outside its layer order (cmake/CheckLayers.cmake)")
    endif()
  endif()
  if(NOT _in_lower AND NOT _qt_checked AND _krp_level LESS 0)
    continue()
  endif()
  file(STRINGS ${SRC}/${_rel} _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(_line ${_lines})
    if(_krp_level GREATER_EQUAL 0 AND _line MATCHES "[\"<](KRP|\\.\\.)/([^/\">]+)/")
      set(_target ${CMAKE_MATCH_2})
      list(FIND _krp_layers ${_target} _target_level)
      list(FIND _krp_qt_free ${_krp_folder} _qt_free_level)
      if(_qt_free_level GREATER_EQUAL 0 AND _target MATCHES "^(App|Frame)$")
        list(APPEND _faults "${_rel}: a Qt-free folder of the main program includes App/ or Frame/: ${_line}")
      elseif(NOT _target STREQUAL _krp_folder AND NOT _target_level LESS _krp_level)
        list(APPEND _faults "${_rel}: includes a folder at or above its own in the main program's layers: ${_line}")
      endif()
    endif()
    if(_in_lower AND _line MATCHES "[\"<](\\.\\./)*KRP/")
      list(APPEND _faults "${_rel}: includes a main-program header: ${_line}")
    endif()
    if(_rel MATCHES "^(Interface|platform|KRCommon)/" AND _line MATCHES "[\"<](\\.\\./)*(KREditor|KRPlugin)/")
      list(APPEND _faults "${_rel}: includes a library above it: ${_line}")
    endif()
    if(_rel MATCHES "^KREditor/" AND _line MATCHES "[\"<](\\.\\./)*KRPlugin/")
      list(APPEND _faults "${_rel}: the editor library includes a plug-in header: ${_line}")
    endif()
    if(_qt_checked AND _line MATCHES "<Q[A-Za-z0-9_/]*(\\.h)?>")
      list(APPEND _faults "${_rel}: a logic folder includes a Qt header: ${_line}")
    endif()
  endforeach()
endforeach()

# The editor object's own class stays inside the editor library: the main
# program and the plug-in reach it through the editor interface and
# KREditor/Model/EditorObject.h, so that it can change without them.
foreach(_rel ${_files})
  if(_rel MATCHES "^KREditor/")
    continue()
  endif()
  file(STRINGS ${SRC}/${_rel} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*KREditor/Coupler/")
  foreach(_line ${_lines})
    list(APPEND _faults "${_rel}: reaches into the editor object's class: ${_line}")
  endforeach()
endforeach()

if(_faults)
  string(REPLACE ";" "\n  " _text "${_faults}")
  message(FATAL_ERROR "Layer rules broken:\n  ${_text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
