# The layers of src/, checked in one pass. Run as a script:
#   cmake -DSRC=<src folder> -P cmake/Layering.cmake
#
# The game's floors: each folder may include its own headers and those of the floors below it
#   main -> app -> menus, race -> course, vehicles -> core -> engine, kit
#   (menus also reach vehicles, where a screen shows a car)
#
# The engine's layers, inside src/engine, lowest first. An engine file may include engine headers
# of its own layer and of the layers below it, never of one above and never a header outside the
# engine: the scene graph knows nothing of widgets, widgets nothing of the director, and nothing
# but a backend knows a backend. Folders with one number are one layer (the scene graph and the
# actions that run on it know each other's headers; neither reaches higher). "." is the engine's
# own top level: Engine.h, the umbrella the game includes.
#
# Fails naming every include that points up, every engine include of a header outside the engine,
# every engine folder that has no layer yet and every set of headers that include each other in a loop.
cmake_minimum_required(VERSION 3.25)

set(FLOORS engine kit core course vehicles race menus app main)
set(BELOW_engine "")
set(BELOW_kit engine)
set(BELOW_core engine kit)
set(BELOW_course core engine kit)
set(BELOW_vehicles core engine kit)
set(BELOW_race course vehicles core engine kit)
set(BELOW_menus vehicles core engine kit)
set(BELOW_app menus race course vehicles core engine kit)
set(BELOW_main app menus race course vehicles core engine kit)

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

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "layering: pass -DSRC=<src folder>; got '${SRC}'")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

foreach(entry IN LISTS ENGINE_LAYERS)
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 number)
  set("rank_${folder}" ${number})
endforeach()

# The engine layer of a path relative to src/engine ("." for a top-level file).
function(engine_layer_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "." PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
set(headers "")
set(checked 0)
foreach(floor IN LISTS FLOORS)
  if(NOT IS_DIRECTORY "${SRC}/${floor}")
    continue()
  endif()
  set(allowed ${floor} ${BELOW_${floor}})
  file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/${floor}/*.h" "${SRC}/${floor}/*.hpp" "${SRC}/${floor}/*.c"
    "${SRC}/${floor}/*.cc" "${SRC}/${floor}/*.cpp" "${SRC}/${floor}/*.mm")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    set(from "")
    if(floor STREQUAL "engine")
      string(REGEX REPLACE "^engine/" "" inEngine "${file}")
      engine_layer_of("${inEngine}" from)
      if(NOT DEFINED "rank_${from}")
        list(APPEND problems "${file}: the engine folder '${from}' has no layer in cmake/Layering.cmake")
        continue()
      endif()
    endif()
    file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(deps "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      if(target MATCHES "^([^/]+)/")
        set(to "${CMAKE_MATCH_1}")
        if(to IN_LIST FLOORS AND NOT to IN_LIST allowed)
          list(APPEND problems "${file}: ${floor}/ may not include ${to}/ (#include \"${target}\")")
          continue()
        endif()
      endif()
      if(from)
        if(NOT target MATCHES "^engine/(.*)$")
          list(APPEND problems "${file} includes \"${target}\", which is not an engine header")
          continue()
        endif()
        engine_layer_of("${CMAKE_MATCH_1}" toLayer)
        if(NOT DEFINED "rank_${toLayer}")
          list(APPEND problems "${file} includes ${target}, in an engine folder with no layer")
        elseif(rank_${toLayer} GREATER rank_${from})
          list(APPEND problems "${file} includes ${target}, a layer above its own")
        endif()
      endif()
      list(APPEND deps "${target}")
    endforeach()
    if(file MATCHES "\\.(h|hpp)$")
      list(APPEND headers "${file}")
      set("deps_${file}" "${deps}")
    endif()
  endforeach()
endforeach()

# Loops: strip headers whose includes are all stripped already; whatever is left is in a loop or
# includes one. Then strip headers no other remaining header includes; what is left is the loops.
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
  message(FATAL_ERROR "layering:\n  ${text}")
endif()
message(STATUS "layering: ${checked} files, every include points down or sideways")
