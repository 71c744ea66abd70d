tests/fixtures/kv_fixtures_autogen/timestamp: \
  /work/main/tests/fixtures/CMakeLists.txt \
  /work/main/tests/fixtures/theaterbuilder.cpp \
  /usr/bin/cmake
