# Installing like a desktop program (`make install`, PREFIX and DESTDIR) and the Debian package
# (`make package`). The installed game finds its asset pack beside its executable:
# PREFIX/games/critterdrive reads PREFIX/share/critterdrive/assets.
include(GNUInstallDirs)
# `make install` and `make package` build first themselves; installing need not walk every target again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CRITTERDRIVE_APP_ID "com.tarnholm.Critterdrive")

install(TARGETS critterdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window and sound modules, which the executable finds from its own folder (see
# src/main/CMakeLists.txt) and the window module beside itself.
if(TARGET critterdrive_window)
  install(TARGETS critterdrive_window critterdrive_sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/critterdrive)
endif()
install(DIRECTORY "${CRITTERDRIVE_ASSET_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/critterdrive/assets)
install(FILES "${PROJECT_SOURCE_DIR}/data/${CRITTERDRIVE_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file("${PROJECT_SOURCE_DIR}/data/${CRITTERDRIVE_APP_ID}.metainfo.xml"
               "${CMAKE_BINARY_DIR}/${CRITTERDRIVE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${CRITTERDRIVE_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256 512)
  install(FILES "${CRITTERDRIVE_ICON_DIR}/critterdrive-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME critterdrive.png)
endforeach()

# The manual page and the changelog, compressed as Debian keeps them (no name or time stamp inside,
# so the package is the same from one build to the next), and the copyright file with the licences.
set(_docs "${CMAKE_BINARY_DIR}/docs")
add_custom_command(OUTPUT "${_docs}/critterdrive.6.gz" "${_docs}/changelog.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_docs}"
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/data/man/critterdrive.6' >'${_docs}/critterdrive.6.gz'"
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/data/package/changelog' >'${_docs}/changelog.gz'"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/man/critterdrive.6" "${PROJECT_SOURCE_DIR}/data/package/changelog"
  VERBATIM)
add_custom_target(docs ALL DEPENDS "${_docs}/critterdrive.6.gz" "${_docs}/changelog.gz")
install(FILES "${_docs}/critterdrive.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${_docs}/changelog.gz" "${PROJECT_SOURCE_DIR}/data/package/copyright"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME critterdrive)
set(CPACK_PACKAGE_VENDOR Tarnholm)
set(CPACK_PACKAGE_CONTACT "Tarnholm <games@tarnholm.invalid>")
# The synopsis starts without an article, as Debian's are written.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling driving game for small children")
set(CPACK_PACKAGE_DESCRIPTION "A cartoon animal drives a small car along a long, bumpy road, collects coins,\nis held up by falling obstacles and reaches the finish flag.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CRITTERDRIVE_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
# The shared libraries' packages come from dpkg-shlibdeps run on the executable and its modules
# at packaging time; Mesa's drivers are loaded at run time, so they are named by hand.
set(CPACK_CRITTERDRIVE_EXECUTABLE "${CMAKE_BINARY_DIR}/critterdrive")
set(CPACK_CRITTERDRIVE_MODULES "${CMAKE_BINARY_DIR}/critterdrive-window.so;${CMAKE_BINARY_DIR}/critterdrive-audio.so")
set(CPACK_CRITTERDRIVE_RUNTIME_DEPENDS "libgl1-mesa-dri | libgl1")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake")
include(CPack)
