# Native build: the portable logic and its tests, under AddressSanitizer and UBSan.
find_package(GTest REQUIRED)
include(GoogleTest)

set(SANITIZERS)
if(TESSALY_SANITIZE)
  set(SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()
target_compile_options(tessaly_core PRIVATE ${SANITIZERS})

file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
# The component's portable rules are built into its DLL, not into the core.
add_executable(tessaly_unit_tests ${UNIT_TESTS} ${CMAKE_SOURCE_DIR}/edgeview/runtime_rules.cpp)
target_compile_options(tessaly_unit_tests PRIVATE ${TESSALY_WARNINGS} ${SANITIZERS})
target_link_options(tessaly_unit_tests PRIVATE ${SANITIZERS})
target_link_libraries(tessaly_unit_tests PRIVATE tessaly_core GTest::gtest_main)
target_compile_definitions(tessaly_unit_tests PRIVATE
  TESSALY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(tessaly_unit_tests DISCOVERY_MODE PRE_TEST)

file(GLOB BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
foreach(bench IN LISTS BENCHES)
  get_filename_component(name ${bench} NAME_WE)
  add_executable(bench_${name} ${bench})
  target_compile_options(bench_${name} PRIVATE -O2)
  # The core carries the sanitizers of the test build, so its users link them too.
  target_link_options(bench_${name} PRIVATE ${SANITIZERS})
  target_link_libraries(bench_${name} PRIVATE tessaly_core)
endforeach()

if(TESSALY_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
