# Fails when an #include under src/ points up the game's arrows. Run as a script:
#   cmake -DSRC=<src folder> -P cmake/CheckLayers.cmake
#
# Each folder may include its own headers and those of the folders below it:
#   main -> app -> menus, race -> course, vehicles -> core -> engine, kit
#   (menus also reach vehicles, where a screen shows a car)
# The engine's own sub-folders are the engine's business; here the engine may include only itself.

cmake_minimum_required(VERSION 3.25)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check-layers: pass -DSRC=<folder>; got '${SRC}'")
endif()

set(LAYERS engine kit core course vehicles race menus app main)
set(BELOW_engine "")
set(BELOW_kit engine)
set(BELOW_core engine kit)
set(BELOW_course core engine kit)
set(BELOW_vehicles core engine kit)
set(BELOW_race course vehicles core engine kit)
set(BELOW_menus vehicles core engine kit)
set(BELOW_app menus race course vehicles core engine kit)
set(BELOW_main app menus race course vehicles core engine kit)

set(found 0)
foreach(folder IN LISTS LAYERS)
  if(NOT IS_DIRECTORY "${SRC}/${folder}")
    continue()
  endif()
  set(allowed ${folder} ${BELOW_${folder}})
  file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.hpp" "${SRC}/${folder}/*.cpp"
       "${SRC}/${folder}/*.cc" "${SRC}/${folder}/*.c")
  list(SORT files)
  foreach(path IN LISTS files)
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*" "\\1" target "${line}")
      if(target IN_LIST LAYERS AND NOT target IN_LIST allowed)
        file(RELATIVE_PATH rel "${SRC}" "${path}")
        string(STRIP "${line}" line)
        message(STATUS "${rel}: ${folder}/ may not include ${target}/ (${line})")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "check-layers: ${found} include(s) point up the arrows")
endif()
