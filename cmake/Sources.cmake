# The game's libraries, for the native build and the browser build alike: the folders each one
# owns, its sources and the libraries it may use (docs/architecture.md draws them).
#
# Each library compiles against a folder of its own in the build tree, ZV_VIEWS/<library>, that
# holds links to its own folders and to those of the libraries below it, and to nothing else: an
# include of a layer above it finds no such file. Nothing else adds the source root to its path.
#
# Include with ZV_ROOT set to the source root. A build may set before calling zv_library:
#   ZV_EXTERNAL_<library>  what the library links from outside (SQLite, threads, JSON)
#   ZV_LEAVE_OUT           a regular expression of sources that build does not compile

set(ZV_VIEWS ${CMAKE_BINARY_DIR}/include-views)
set(ZV_DESCRIBED "")

# zv_describe(NAME FOLDERS folder... [USES library...] [SOURCES file...])
# Without SOURCES the library is every .cpp below its folders.
function(zv_describe name)
  cmake_parse_arguments(D "" "" "FOLDERS;USES;SOURCES" ${ARGN})
  set(ZV_FOLDERS_${name} ${D_FOLDERS} PARENT_SCOPE)
  set(ZV_USES_${name} ${D_USES} PARENT_SCOPE)
  set(ZV_SOURCES_${name} ${D_SOURCES} PARENT_SCOPE)
  set(ZV_DESCRIBED ${ZV_DESCRIBED} ${name} PARENT_SCOPE)
endfunction()

# The runtime (platform/), bottom up.
zv_describe(core FOLDERS platform/core)
zv_describe(device FOLDERS platform/device)
zv_describe(store FOLDERS platform/store)
zv_describe(cli FOLDERS platform/cli)
zv_describe(tween FOLDERS platform/tween USES core)
zv_describe(path FOLDERS platform/path USES core)
zv_describe(physics FOLDERS platform/physics USES core)
zv_describe(presentation FOLDERS platform/presentation USES core)
zv_describe(ui FOLDERS platform/ui USES core)
zv_describe(input FOLDERS platform/input USES core physics presentation ui)
zv_describe(services FOLDERS platform/services USES core device ui)
zv_describe(defaults FOLDERS platform/defaults USES core device store services)
zv_describe(testing FOLDERS platform/testing USES core device store services defaults)
set(ZV_RUNTIME core device store cli tween path physics presentation ui input services defaults)

# The game logic sees the runtime only (not its test fixture, the stand-ins or the command line).
zv_describe(game FOLDERS Source Scripts
  USES core device store tween path physics presentation ui input services)
# Level files and the level model: read by the assembly, checked and made by the level tool.
zv_describe(content FOLDERS app/content USES core)
zv_describe(assembly FOLDERS app/assembly USES game content)
zv_describe(audio FOLDERS app/audio USES assembly
  SOURCES app/audio/SoundBank.cpp app/audio/GameSounds.cpp)
zv_describe(host FOLDERS app/host USES audio assembly)
zv_describe(sim FOLDERS app/sim USES host cli SOURCES app/sim/Simulator.cpp)
zv_describe(levels FOLDERS tools/levels USES content cli SOURCES tools/levels/LevelTool.cpp)
zv_describe(explore FOLDERS tools/explore USES sim levels SOURCES tools/explore/Explorer.cpp tools/explore/Journey.cpp)
zv_describe(render_geometry FOLDERS app/render USES assembly
  SOURCES app/render/Font.cpp app/render/SceneGeometry.cpp app/render/InterfaceGeometry.cpp app/render/InterfaceStyles.cpp)
zv_describe(render FOLDERS app/render USES render_geometry SOURCES app/render/GlRenderer.cpp)
# The sound output of the window and the browser.
zv_describe(sound_output FOLDERS app/audio USES audio SOURCES app/audio/OpenAlOutput.cpp)
# Where the window build keeps progress (tested without a window).
zv_describe(desktop_data FOLDERS app/desktop SOURCES app/desktop/DataFolder.cpp)
# The programs.
zv_describe(sim_program FOLDERS app/sim USES sim SOURCES app/sim/main.cpp)
zv_describe(levels_program FOLDERS tools/levels USES levels SOURCES tools/levels/main.cpp)
zv_describe(explore_program FOLDERS tools/explore USES explore SOURCES tools/explore/main.cpp)
zv_describe(desktop FOLDERS app/desktop USES render host sound_output cli desktop_data
  SOURCES app/desktop/main.cpp app/desktop/DesktopApp.cpp app/desktop/Gallery.cpp)
zv_describe(web FOLDERS app/web USES render host sound_output
  SOURCES app/web/StbTrueType.cpp app/web/WebServices.cpp app/web/WebApp.cpp)

# The folders a library sees: its own and, through what it uses, those below it.
function(zv_visible_folders name out)
  set(seen ${ZV_FOLDERS_${name}})
  set(todo ${ZV_USES_${name}})
  set(done "")
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST done)
      continue()
    endif()
    list(APPEND done ${lib})
    list(APPEND seen ${ZV_FOLDERS_${lib}})
    list(APPEND todo ${ZV_USES_${lib}})
  endwhile()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Makes ZV_VIEWS/<name> and puts it on the include path of `target`.
function(zv_view target name)
  set(view ${ZV_VIEWS}/${name})
  file(REMOVE_RECURSE ${view})  # removes the links, not what they point at
  zv_visible_folders(${name} folders)
  foreach(folder ${folders})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${ZV_ROOT}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# The sources of a library, less what this build leaves out.
function(zv_sources name out)
  if(ZV_SOURCES_${name})
    list(TRANSFORM ZV_SOURCES_${name} PREPEND ${ZV_ROOT}/ OUTPUT_VARIABLE files)
  else()
    set(globs ${ZV_FOLDERS_${name}})
    list(TRANSFORM globs PREPEND ${ZV_ROOT}/)
    list(TRANSFORM globs APPEND /*.cpp)
    if(CMAKE_SCRIPT_MODE_FILE)
      file(GLOB_RECURSE files ${globs})
    else()
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
    endif()
  endif()
  if(ZV_LEAVE_OUT)
    list(FILTER files EXCLUDE REGEX "${ZV_LEAVE_OUT}")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zv_library(NAME): the static library zv_NAME (an interface one when it has no sources), linked
# to the libraries it uses.
function(zv_library name)
  zv_sources(${name} files)
  if(files)
    add_library(zv_${name} STATIC ${files})
    zv_view(zv_${name} ${name})
    set(scope PUBLIC)
  else()
    add_library(zv_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  foreach(lib ${ZV_USES_${name}})
    target_link_libraries(zv_${name} ${scope} zv_${lib})
  endforeach()
  if(ZV_EXTERNAL_${name})
    target_link_libraries(zv_${name} ${scope} ${ZV_EXTERNAL_${name}})
  endif()
endfunction()

# zv_program(TARGET NAME): an executable made of NAME's sources, linked to what NAME uses.
function(zv_program target name)
  zv_sources(${name} files)
  add_executable(${target} ${files})
  zv_view(${target} ${name})
  foreach(lib ${ZV_USES_${name}})
    target_link_libraries(${target} PRIVATE zv_${lib})
  endforeach()
  if(ZV_EXTERNAL_${name})
    target_link_libraries(${target} PRIVATE ${ZV_EXTERNAL_${name}})
  endif()
endfunction()
