# Flash movies: the movie compiler's builder library (tests link it), the datatool commands
# "flash-movie" and "flash-dump", the headless runner flashrun (kept out of the game executable)
# and the sample movies under data/flash/ (docs/FlashMovies.md).
file(GLOB sv_flash_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/flash/lib/*.cpp")
add_library(sv_flash STATIC ${sv_flash_sources})
target_include_directories(sv_flash PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(sv_flash PUBLIC sdk)
target_link_libraries(sv_datatool PRIVATE sv_flash)

add_executable(flashrun "${PROJECT_SOURCE_DIR}/tools/flash/flashrun/FlashRun.cpp")
target_link_libraries(flashrun PRIVATE sv_flash)
set_target_properties(flashrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

file(GLOB flash_samples CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/flash/*.txt")
foreach(sample ${flash_samples})
  get_filename_component(name "${sample}" NAME_WE)
  sv_compile_data(flash-movie "${sample}" "flash/${name}.2lt")
endforeach()

# The player's tests and fuzz target build movies in memory with the builder library.
get_property(flash_test_targets GLOBAL PROPERTY SV_TEST_TARGETS)
foreach(t ${flash_test_targets})
  if(t MATCHES "^test_sdk_win_lib_tfl" OR t MATCHES "^fuzz_tfl")
    target_link_libraries(${t} PRIVATE sv_flash)
  endif()
endforeach()

if(STRIKEVALE_BUILD_TESTS)
  file(GLOB flash_tool_tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/tools/flash/*.cpp")
  if(flash_tool_tests)
    add_executable(test_tools_flash ${flash_tool_tests})
    target_include_directories(test_tools_flash PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(test_tools_flash PRIVATE sv_flash GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(test_tools_flash PRIVATE SV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SV_BUILD_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(test_tools_flash DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" PROPERTIES TIMEOUT 300)
    add_dependencies(test_tools_flash sv_data flashrun sv_datatool)
  endif()
endif()

# The player's benchmarks build their movies with the builder library.
foreach(b bench_sdk_win_lib_tfl_PlayerBench bench_sdk_win_lib_tfl_ValueBench)
  if(TARGET ${b})
    target_link_libraries(${b} PRIVATE sv_flash)
  endif()
endforeach()
