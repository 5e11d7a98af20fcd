# Second compiler: Debian's clang for 64-bit Windows, against the MinGW-w64
# headers, the posix-thread GCC's libstdc++ and the MinGW libraries, linked
# with lld. A build check: it finds what GCC lets pass.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TANDREL_MINGW_ROOT /usr/x86_64-w64-mingw32)
set(TANDREL_GCC_DIR /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
# Clang's own search would take the win32-thread GCC's directory; name the
# posix one (std::thread and std::mutex, as the GCC build).
set(tandrel_cxx_includes
    "-nostdinc++ -isystem ${TANDREL_GCC_DIR}/include/c++ -isystem ${TANDREL_GCC_DIR}/include/c++/x86_64-w64-mingw32 -isystem ${TANDREL_GCC_DIR}/include/c++/backward")
set(CMAKE_CXX_FLAGS_INIT "${tandrel_cxx_includes}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${TANDREL_GCC_DIR} -L${TANDREL_MINGW_ROOT}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${TANDREL_GCC_DIR} -L${TANDREL_MINGW_ROOT}/lib")
set(CMAKE_FIND_ROOT_PATH ${TANDREL_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
