# Windows build: the program, its web view component and the Wine-run tests.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# Only KnownDLLs and the manifest's common controls are imported at load time;
# crypt32, powrprof and wtsapi32 come from System32 at run time
# (base/system_library_win.h), and scripts/check_imports.py holds to that.
set(WIN32_LIBS user32 gdi32 shell32 advapi32 comctl32 comdlg32 ole32 oleaut32 uuid msimg32 shlwapi)

add_library(tessaly_shell STATIC ${WIN32_SOURCES})
target_include_directories(tessaly_shell PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tessaly_shell PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(tessaly_shell PUBLIC tessaly_core ${WIN32_LIBS})

add_executable(tessaly WIN32 ${CMAKE_SOURCE_DIR}/app/main_win.cpp ${CMAKE_SOURCE_DIR}/app/resources.rc)
target_compile_options(tessaly PRIVATE ${TESSALY_WARNINGS})
target_link_options(tessaly PRIVATE -municode)
target_link_libraries(tessaly PRIVATE tessaly_shell)
target_include_directories(tessaly PRIVATE ${CMAKE_BINARY_DIR}/generated)
# The resource compiler's output holds these files whole: a change to either
# rebuilds it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/resources.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/app/tessaly.manifest;${CMAKE_SOURCE_DIR}/assets/icon/tessaly.ico")
# The same program as a Windows screensaver file: it takes the screensaver's
# part when its name ends in .scr.
add_custom_command(TARGET tessaly POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tessaly> ${CMAKE_BINARY_DIR}/Tessaly.scr
  VERBATIM)

if(EXISTS ${CMAKE_SOURCE_DIR}/edgeview/CMakeLists.txt)
  add_subdirectory(edgeview)
endif()

# The shipped files import at load time nothing that Windows would look for
# beside the program first.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  set(SHIPPED_FILES $<TARGET_FILE:tessaly>)
  if(TARGET edgeview)
    list(APPEND SHIPPED_FILES $<TARGET_FILE:edgeview>)
  endif()
  add_test(NAME LoadTimeImports
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check_imports.py ${SHIPPED_FILES})
endif()

# Unit tests of the Windows glue: GoogleTest built from Debian's sources when
# cross-compiling; on Windows an installed GoogleTest is used when present.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest QUIET)
endif()

if(TARGET GTest::gtest_main)
  include(GoogleTest)
  file(GLOB WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp)
  add_executable(tessaly_win_tests ${WIN_TESTS})
  target_compile_options(tessaly_win_tests PRIVATE ${TESSALY_WARNINGS})
  # The tests read the settings window as a screen reader would; the tests
  # are never shipped, so oleacc may be a load-time import here.
  target_link_libraries(tessaly_win_tests PRIVATE tessaly_shell GTest::gtest_main uuid oleacc)
  gtest_discover_tests(tessaly_win_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/fakeruntime/CMakeLists.txt)
    add_subdirectory(tests/fakeruntime)
  endif()
endif()

# The end-to-end tests' painter of the drawn clock's cards (tests/e2e/lib/card_reader.mjs).
add_executable(tessaly_card_faces ${CMAKE_SOURCE_DIR}/tests/e2e/tools/card_faces.cpp)
target_compile_options(tessaly_card_faces PRIVATE ${TESSALY_WARNINGS})
target_link_options(tessaly_card_faces PRIVATE -municode)
target_link_libraries(tessaly_card_faces PRIVATE tessaly_shell)

# The smoke run of the real program, the way a user drives it (tests/smoke).
add_subdirectory(tests/smoke)

# The benches' empty full-screen window (bench/cost/bench.mjs).
add_executable(tessaly_empty_window WIN32 ${CMAKE_SOURCE_DIR}/bench/tools/empty_window.cpp)
target_compile_options(tessaly_empty_window PRIVATE ${TESSALY_WARNINGS})
target_link_options(tessaly_empty_window PRIVATE -municode)
