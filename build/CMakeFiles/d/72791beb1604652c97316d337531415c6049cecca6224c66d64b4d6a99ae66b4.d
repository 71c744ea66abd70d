core/kv_core_autogen/timestamp: \
  /work/main/core/CMakeLists.txt \
  /work/main/core/binaryreader.h \
  /work/main/core/numtext.cpp \
  /work/main/core/numtext.h \
  /usr/bin/cmake
