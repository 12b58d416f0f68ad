# Files the build makes from code: the font cut down to the game's texts (for the browser) and the
# game's icon at the sizes the browser and the desktop want. Included by the top-level project and
# by the browser project; ZV_ROOT is the source tree.
find_program(ZV_PYTHON3 NAMES python3)
find_program(ZV_PYFTSUBSET pyftsubset)

# zv_font_subset(OUT): OUT is set to the cut font's path, or left empty when python3 or pyftsubset
# (Debian package fonttools) is missing.
function(zv_font_subset out)
  set(${out} "" PARENT_SCOPE)
  if(NOT ZV_PYTHON3 OR NOT ZV_PYFTSUBSET)
    return()
  endif()
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS
    ${ZV_ROOT}/Source/*.cpp ${ZV_ROOT}/Source/*.h ${ZV_ROOT}/Scripts/*.cpp ${ZV_ROOT}/Scripts/*.h
    ${ZV_ROOT}/app/assembly/*.cpp ${ZV_ROOT}/app/assembly/*.h ${ZV_ROOT}/content/*.json ${ZV_ROOT}/content/*.txt)
  set(font ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
  add_custom_command(OUTPUT ${font}
    COMMAND ${ZV_PYTHON3} ${ZV_ROOT}/tools/web/subset_font.py ${ZV_ROOT}/content/fonts/DejaVuSans.ttf ${font}
            ${ZV_ROOT}/Source ${ZV_ROOT}/Scripts ${ZV_ROOT}/app/assembly ${ZV_ROOT}/content
    DEPENDS ${ZV_ROOT}/tools/web/subset_font.py ${ZV_ROOT}/content/fonts/DejaVuSans.ttf ${texts}
    COMMENT "Cutting the font down to the game's texts" VERBATIM)
  add_custom_target(zv_font_subset ALL DEPENDS ${font})
  set(${out} ${font} PARENT_SCOPE)
endfunction()

# zv_icons(DIR): draws the icons into DIR (icon-SIZE.png, icon-maskable-512.png) with python3;
# target zv_icons. Sets ZV_ICONS_DIR in the caller, empty without python3.
function(zv_icons dir)
  set(ZV_ICONS_DIR "" PARENT_SCOPE)
  if(NOT ZV_PYTHON3)
    return()
  endif()
  set(files)
  foreach(s 48 180 192 256 512)
    list(APPEND files ${dir}/icon-${s}.png)
  endforeach()
  list(APPEND files ${dir}/icon-maskable-512.png)
  add_custom_command(OUTPUT ${files}
    COMMAND ${ZV_PYTHON3} ${ZV_ROOT}/tools/web/draw_icon.py ${dir}
    DEPENDS ${ZV_ROOT}/tools/web/draw_icon.py
    COMMENT "Drawing the game's icons" VERBATIM)
  add_custom_target(zv_icons ALL DEPENDS ${files})
  set(ZV_ICONS_DIR ${dir} PARENT_SCOPE)
endfunction()
