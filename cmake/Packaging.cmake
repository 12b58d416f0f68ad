# Installing the game under a prefix (cmake --install BUILD --prefix DIR), the icons and the cut font
# the build draws and makes, and the tests of both. Included at the end of the top-level project.
include(GNUInstallDirs)
set(ZV_ROOT ${CMAKE_SOURCE_DIR})
include(${CMAKE_SOURCE_DIR}/cmake/GameAssets.cmake)

# The installed programs find the content relative to themselves, so the prefix may move.
set(ZV_INSTALL_CONTENT ${CMAKE_INSTALL_DATADIR}/zorvane/content)
file(RELATIVE_PATH ZV_CONTENT_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/zorvane/content)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/content/ContentDir.cpp TARGET_DIRECTORY zv_content APPEND PROPERTY
  COMPILE_DEFINITIONS ZV_INSTALLED_CONTENT="${ZV_CONTENT_FROM_BIN}")

set(ZV_PROGRAMS zorvane-sim zorvane-levels)
if(TARGET zorvane)
  list(APPEND ZV_PROGRAMS zorvane)
endif()
install(TARGETS ${ZV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${ZV_INSTALL_CONTENT}
  PATTERN "*.py" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

zv_icons(${CMAKE_BINARY_DIR}/icons)
if(TARGET zorvane)
  install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/zorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  if(ZV_ICONS_DIR)
    foreach(s 48 256 512)
      install(FILES ${ZV_ICONS_DIR}/icon-${s}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps
        RENAME zorvane.png)
    endforeach()
  else()
    message(STATUS "No icon for the desktop entry: drawing it needs python3")
  endif()
endif()

if(ZV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Every text the game shows has its glyphs in the font the browser gets.
  zv_font_subset(ZV_FONT_SUBSET)
  if(ZV_FONT_SUBSET AND TARGET zv_render_geometry AND TARGET zv_sim)
    add_executable(zv_font_tests ${CMAKE_SOURCE_DIR}/tests/font/glyphs_test.cpp)
    target_link_libraries(zv_font_tests PRIVATE zv_render_geometry zv_sim zv_source_root zv_testing GTest::gtest GTest::gtest_main)
    target_compile_definitions(zv_font_tests PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZV_FONT_SUBSET="${ZV_FONT_SUBSET}")
    add_dependencies(zv_font_tests zv_font_subset)
    gtest_discover_tests(zv_font_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS font)
  else()
    message(STATUS "Font subset check skipped: needs python3, pyftsubset (fonttools) and stb")
  endif()

  # cmake --install into a temporary prefix, then the installed programs run from there.
  add_test(NAME packaging.install
    COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  set_tests_properties(packaging.install PROPERTIES LABELS packaging TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  # scripts/play.sh on this build: says at once that there is no display, and rebuilds nothing.
  add_test(NAME packaging.play COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/play_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.play PROPERTIES LABELS packaging TIMEOUT 300 RUN_SERIAL TRUE)
endif()
