# Second compiler: Debian's clang for 64-bit Windows, against the MinGW-w64
# headers, the posix-thread GCC's libstdc++ and the MinGW libraries, linked
# with lld. It finds what GCC lets pass, and its Tandrel.exe must run as well.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TANDREL_MINGW_ROOT /usr/x86_64-w64-mingw32)
set(TANDREL_GCC_DIR /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar)
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib)
# Clang's own search would also look into the host's /usr/include and
# /usr/include/c++; name every directory instead: clang's own headers, the
# posix-thread GCC's libstdc++ (std::thread and std::mutex, as the GCC build)
# and the MinGW headers.
execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE tandrel_clang_resources
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(tandrel_c_includes
    "-nostdinc -isystem ${tandrel_clang_resources}/include -isystem ${TANDREL_MINGW_ROOT}/include")
set(tandrel_cxx_includes
    "-nostdinc++ -isystem ${TANDREL_GCC_DIR}/include/c++ -isystem ${TANDREL_GCC_DIR}/include/c++/x86_64-w64-mingw32 -isystem ${TANDREL_GCC_DIR}/include/c++/backward")
set(CMAKE_C_FLAGS_INIT "${tandrel_c_includes}")
set(CMAKE_CXX_FLAGS_INIT "${tandrel_cxx_includes} ${tandrel_c_includes}")
# GCC's posix libgcc needs winpthread (GCC adds it by itself).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${TANDREL_GCC_DIR} -L${TANDREL_MINGW_ROOT}/lib -lpthread -Wno-unused-command-line-argument")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_FIND_ROOT_PATH ${TANDREL_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
