# Copies the page's files next to the built game and stamps the offline worker with a digest of
# everything it caches. Run as a script: -DPAGE=web/ -DOUT=<site> -DICONS=<the game's icons>.
set(files index.html page.js manifest.webmanifest)
foreach(f ${files})
  configure_file(${PAGE}/${f} ${OUT}/${f} COPYONLY)
endforeach()
foreach(size 128 256 512)
  configure_file(${ICONS}/critterdrive-${size}.png ${OUT}/icon-${size}.png COPYONLY)
endforeach()
set(digest "")
foreach(f index.html page.js manifest.webmanifest icon-128.png icon-256.png icon-512.png critterdrive.js critterdrive.wasm critterdrive.data)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND digest ${h})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 CRITTERDRIVE_SITE_VERSION)
configure_file(${PAGE}/sw.js ${OUT}/sw.js @ONLY)

# Every file a first visit fetches, also gzipped at the highest level beside it (X.gz), so a
# server that may send a file's .gz as X with Content-Encoding gzip spends no time compressing
# and sends fewer bytes than compressing on the fly would.
find_program(GZIP gzip REQUIRED)
foreach(f index.html page.js manifest.webmanifest sw.js critterdrive.js critterdrive.wasm critterdrive.data)
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${OUT}/${f} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot gzip ${OUT}/${f}")
  endif()
endforeach()
