platform/kv_platform_autogen/timestamp: \
  /work/main/platform/CMakeLists.txt \
  /work/main/platform/fileerror.h \
  /work/main/platform/savefile.cpp \
  /work/main/platform/savefile.h \
  /usr/bin/cmake
