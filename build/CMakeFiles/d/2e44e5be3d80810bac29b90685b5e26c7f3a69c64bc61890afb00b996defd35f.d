tests/support/kv_testsupport_autogen/timestamp: \
  /work/main/tests/support/CMakeLists.txt \
  /work/main/tests/support/dialogscript.cpp \
  /usr/bin/cmake
