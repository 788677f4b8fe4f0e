# The engine's layers, lowest first. A file may include headers of its own layer and of the
# layers below it, never of one above: the scene graph knows nothing of widgets, widgets nothing
# of the director, and nothing but a backend knows a backend. Folders with one number are one
# layer (the scene graph and the actions that run on it know each other's headers; neither
# reaches higher). "." is the folder's own top level: Engine.h, the umbrella the game includes.
#
#   cmake -DENGINE_DIR=<src/engine> -P Layering.cmake
#
# fails naming every include that points up, every include of a header outside the engine, every
# folder that has no layer yet and every set of engine headers that include each other in a loop.
cmake_minimum_required(VERSION 3.25)

set(ENGINE_LAYERS
  base:0
  java:1 media:1 store:1
  render:2 audio:2
  scene:3 action:3
  input:4
  ui:5
  director:6
  .:7
  platform:8)

if(NOT ENGINE_DIR)
  message(FATAL_ERROR "pass -DENGINE_DIR=<the engine's source folder>")
endif()
get_filename_component(ENGINE_DIR "${ENGINE_DIR}" ABSOLUTE)

foreach(entry IN LISTS ENGINE_LAYERS)
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 number)
  set("rank_${folder}" ${number})
endforeach()

# The layer folder of a path relative to the engine folder ("." for a top-level file).
function(layer_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "." PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*.h" "${ENGINE_DIR}/*.hpp" "${ENGINE_DIR}/*.c"
  "${ENGINE_DIR}/*.cc" "${ENGINE_DIR}/*.cpp" "${ENGINE_DIR}/*.mm")
list(SORT files)
set(problems "")
set(headers "")
foreach(file IN LISTS files)
  layer_of("${file}" from)
  if(NOT DEFINED "rank_${from}")
    list(APPEND problems "${file}: the folder '${from}' has no layer in Layering.cmake")
    continue()
  endif()
  file(STRINGS "${ENGINE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(deps "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "^engine/(.*)$")
      list(APPEND problems "${file} includes \"${target}\", which is not an engine header")
      continue()
    endif()
    set(inside "${CMAKE_MATCH_1}")
    layer_of("${inside}" to)
    if(NOT DEFINED "rank_${to}")
      list(APPEND problems "${file} includes engine/${inside}, in a folder with no layer")
    elseif(rank_${to} GREATER rank_${from})
      list(APPEND problems "${file} includes engine/${inside}, a layer above its own")
    endif()
    list(APPEND deps "${inside}")
  endforeach()
  if(file MATCHES "\\.(h|hpp)$")
    list(APPEND headers "${file}")
    set("deps_${file}" "${deps}")
  endif()
endforeach()

# Loops: strip headers whose engine includes are all stripped already; whatever is left is in a
# loop or includes one.
set(left "${headers}")
set(changed TRUE)
while(changed)
  set(changed FALSE)
  set(next "")
  foreach(header IN LISTS left)
    set(waiting FALSE)
    foreach(dep IN LISTS "deps_${header}")
      if(dep IN_LIST left)
        set(waiting TRUE)
        break()
      endif()
    endforeach()
    if(waiting)
      list(APPEND next "${header}")
    else()
      set(changed TRUE)
    endif()
  endforeach()
  set(left "${next}")
endwhile()
# Then strip headers no other remaining header includes; what is left is the loops themselves.
set(changed TRUE)
while(changed)
  set(changed FALSE)
  set(included "")
  foreach(header IN LISTS left)
    list(APPEND included ${deps_${header}})
  endforeach()
  set(next "")
  foreach(header IN LISTS left)
    if(header IN_LIST included)
      list(APPEND next "${header}")
    else()
      set(changed TRUE)
    endif()
  endforeach()
  set(left "${next}")
endwhile()
if(left)
  list(JOIN left ", " names)
  list(APPEND problems "these headers include each other in a loop: ${names}")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "engine layering:\n  ${text}")
endif()
list(LENGTH files checked)
message(STATUS "engine layering: ${checked} files, every include points down or sideways")
