# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "Debug")
  file(REMOVE_RECURSE
  "CMakeFiles/kv_windows_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/kv_windows_autogen.dir/ParseCache.txt"
  "app/CMakeFiles/Kelvane_autogen.dir/AutogenUsed.txt"
  "app/CMakeFiles/Kelvane_autogen.dir/ParseCache.txt"
  "app/Kelvane_autogen"
  "core/CMakeFiles/kv_core_autogen.dir/AutogenUsed.txt"
  "core/CMakeFiles/kv_core_autogen.dir/ParseCache.txt"
  "core/kv_core_autogen"
  "kv_windows_autogen"
  "library/CMakeFiles/kelvane_grid_autogen.dir/AutogenUsed.txt"
  "library/CMakeFiles/kelvane_grid_autogen.dir/ParseCache.txt"
  "library/kelvane_grid_autogen"
  "platform/CMakeFiles/kv_platform_autogen.dir/AutogenUsed.txt"
  "platform/CMakeFiles/kv_platform_autogen.dir/ParseCache.txt"
  "platform/kv_platform_autogen"
  "tests/fixtures/CMakeFiles/kv_fixtures_autogen.dir/AutogenUsed.txt"
  "tests/fixtures/CMakeFiles/kv_fixtures_autogen.dir/ParseCache.txt"
  "tests/fixtures/kv_fixtures_autogen"
  "tests/support/CMakeFiles/kv_testsupport_autogen.dir/AutogenUsed.txt"
  "tests/support/CMakeFiles/kv_testsupport_autogen.dir/ParseCache.txt"
  "tests/support/kv_testsupport_autogen"
  )
endif()
