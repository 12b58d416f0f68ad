# Run by the browser build after every link (cmake -DOUT=DIR -DSW=sw.js -P WebStamp.cmake): names
# the build by a hash of the files the page loads, writes the service worker with that name and the
# list of files it caches, and version.json with the name and each download's size (the page's
# loading bar counts against those, whatever the transfer's compression).
set(files index.html zorvane.js zorvane.wasm zorvane.data manifest.webmanifest
          icon-180.png icon-192.png icon-512.png icon-maskable-512.png)
set(all "")
set(sizes "")
foreach(f ${files})
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "WebStamp: ${OUT}/${f} is missing")
  endif()
  file(SHA256 ${OUT}/${f} h)
  string(APPEND all "${f}:${h}\n")
  file(SIZE ${OUT}/${f} n)
  if(sizes)
    string(APPEND sizes ",")
  endif()
  string(APPEND sizes "\"${f}\": ${n}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 12 version)

set(list "")
foreach(f ${files})
  string(APPEND list "  \"${f}\",\n")
endforeach()
file(READ ${SW} sw)
string(REPLACE "@VERSION@" "${version}" sw "${sw}")
string(REPLACE "@FILES@" "${list}  \"version.json\"" sw "${sw}")
file(CONFIGURE OUTPUT ${OUT}/sw.js CONTENT "${sw}" @ONLY)
file(CONFIGURE OUTPUT ${OUT}/version.json CONTENT "{\"version\": \"${version}\", \"sizes\": {${sizes}}}\n" @ONLY)
