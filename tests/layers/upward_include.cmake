# Compiles one-line sources with the real compile command of a library (from compile_commands.json)
# and checks what that library can include: its own folders and those below it, and nothing above
# them (the compiler finds no such file).
#   cmake -DCOMMANDS=BUILD/compile_commands.json -DROOT=SOURCE_ROOT -DWORK=DIR -P upward_include.cmake

cmake_minimum_required(VERSION 3.20)

# library source (finds its command) | header included | can it see it
set(cases
  "platform/core/World.cpp|platform/core/Object.h|yes"
  "platform/core/World.cpp|platform/tween/Tween.h|no"
  "platform/core/World.cpp|platform/physics/Physics.h|no"
  "platform/core/World.cpp|platform/services/AdService.h|no"
  "platform/core/World.cpp|platform/store/Store.h|no"
  "platform/core/World.cpp|platform/device/Clock.h|no"
  "platform/tween/Tween.cpp|platform/physics/Physics.h|no"
  "platform/physics/Physics.cpp|platform/tween/Tween.h|no"
  "platform/ui/Widgets.cpp|platform/input/ScenePointerRouter.h|no"
  "platform/services/PacedAdService.cpp|platform/ui/Widgets.h|yes"
  "platform/services/PacedAdService.cpp|platform/store/Store.h|no"
  "platform/defaults/DefaultServices.cpp|platform/testing/TestWorld.h|no"
  "Scripts/UiText.cpp|platform/physics/Physics.h|yes"
  "Scripts/UiText.cpp|platform/defaults/DefaultServices.h|no"
  "Scripts/UiText.cpp|platform/cli/CommandLine.h|no"
  "Scripts/UiText.cpp|app/assembly/GameApp.h|no"
  "app/content/Lot.cpp|app/content/LevelData.h|yes"
  "app/content/Lot.cpp|Source/Scripts/CarManager.h|no"
  "app/content/Lot.cpp|app/assembly/GameApp.h|no"
  "app/assembly/GameApp.cpp|app/content/Solver.h|yes"
  "app/assembly/GameApp.cpp|app/host/GameHost.h|no"
  "app/host/GameHost.cpp|app/sim/Simulator.h|no"
  "tools/levels/LevelTool.cpp|app/content/Lot.h|yes"
  "tools/levels/LevelTool.cpp|app/assembly/GameApp.h|no")

file(READ ${COMMANDS} db)
string(JSON count LENGTH "${db}")
math(EXPR last "${count} - 1")
file(MAKE_DIRECTORY ${WORK})
set(failures "")
set(n 0)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 source)
  list(GET parts 1 header)
  list(GET parts 2 visible)
  set(command "")
  foreach(i RANGE ${last})
    string(JSON file GET "${db}" ${i} file)
    if(file STREQUAL "${ROOT}/${source}")
      string(JSON command GET "${db}" ${i} command)
      string(JSON directory GET "${db}" ${i} directory)
      break()
    endif()
  endforeach()
  if(NOT command)
    list(APPEND failures "${source}: not in ${COMMANDS}")
    continue()
  endif()
  math(EXPR n "${n} + 1")
  set(probe ${WORK}/probe${n}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  # The library's own command, on the probe and with no output.
  separate_arguments(args UNIX_COMMAND "${command}")
  set(run "")
  set(skip FALSE)
  foreach(a ${args})
    if(skip)
      set(skip FALSE)
    elseif(a STREQUAL "-o")
      set(skip TRUE)
    elseif(NOT (a STREQUAL "-c" OR a STREQUAL "${ROOT}/${source}"))
      list(APPEND run "${a}")
    endif()
  endforeach()
  execute_process(COMMAND ${run} -fsyntax-only ${probe} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(visible STREQUAL "yes" AND NOT status EQUAL 0)
    list(APPEND failures "${source} should see ${header}:\n${err}")
  elseif(visible STREQUAL "no")
    if(status EQUAL 0)
      list(APPEND failures "${source} can include ${header}, a layer above it")
    elseif(NOT err MATCHES "${header}: No such file or directory")
      list(APPEND failures "${source} including ${header} failed, but not for want of the file:\n${err}")
    endif()
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${n} includes checked")
