# Copies the page's files next to the built game and stamps the offline worker with a digest of
# everything it caches. Run as a script: -DPAGE=web/ -DOUT=<site> -DASSETS=<asset pack>.
set(files index.html page.js manifest.webmanifest)
foreach(f ${files})
  configure_file(${PAGE}/${f} ${OUT}/${f} COPYONLY)
endforeach()
# The round "go" arrow of the game stands for it on a home screen.
configure_file(${ASSETS}/b_next.png ${OUT}/icon.png COPYONLY)
set(digest "")
foreach(f index.html page.js manifest.webmanifest icon.png critterdrive.js critterdrive.wasm critterdrive.data)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND digest ${h})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 CRITTERDRIVE_SITE_VERSION)
configure_file(${PAGE}/sw.js ${OUT}/sw.js @ONLY)
