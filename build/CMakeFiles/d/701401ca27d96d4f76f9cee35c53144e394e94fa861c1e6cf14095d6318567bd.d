library/kelvane_grid_autogen/timestamp: \
  /work/main/library/CMakeLists.txt \
  /work/main/library/gridmath.cpp \
  /work/main/library/gridmath.h \
  /usr/bin/cmake
