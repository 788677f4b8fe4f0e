set(ENGINE_MEDIA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/media/FileUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/PictureDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/TextureCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/SpriteFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/Animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/SpriteFrameCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/RenderQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/Audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/UserDefault.cpp
)
# FileUtils starts at the same asset folder the headless platform defaults to, so code that runs
# before any platform exists (a benchmark, a tool) still finds the pack.
if(DEFINED CRITTERDRIVE_ASSET_DIR)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/media/FileUtils.cpp PROPERTIES
    COMPILE_DEFINITIONS "CRITTERDRIVE_ASSET_DIR=\"${CRITTERDRIVE_ASSET_DIR}\"")
endif()
