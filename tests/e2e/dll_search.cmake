# The DLL search: stand-ins of system DLLs that are not KnownDLLs, planted
# beside Tandrel.exe and preferred by Wine (native first), must never load.

# Every such DLL the program and the system DLLs it uses may load.
set(tandrel_planted msimg32 version uxtheme dwmapi windowscodecs oleacc propsys winmm cryptbase)
find_path(TANDREL_WINE_PE_DIR version.dll
  PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(tandrel_standin_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/standins)
set(tandrel_standins "")
foreach(dll IN LISTS tandrel_planted)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/standin_${dll}.def)
  set(real "")
  if(TANDREL_WINE_PE_DIR AND EXISTS ${TANDREL_WINE_PE_DIR}/${dll}.dll)
    set(real ${TANDREL_WINE_PE_DIR}/${dll}.dll)
  endif()
  add_custom_command(OUTPUT ${def}
    COMMAND ${TANDREL_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/standin/standin_def.py ${dll} ${def}
            ${real}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/standin/standin_def.py ${PROJECT_SOURCE_DIR}/cmake/pe.py
            ${real} VERBATIM)
  add_library(standin_${dll} SHARED standin/standin.cpp ${def})
  set_target_properties(standin_${dll} PROPERTIES OUTPUT_NAME ${dll} PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${tandrel_standin_dir})
  # Nothing but kernel32: the stand-in must not bring DLLs of its own.
  target_link_options(standin_${dll} PRIVATE -nostdlib -Wl,--entry,StandinEntry)
  target_link_libraries(standin_${dll} PRIVATE kernel32)
  list(APPEND tandrel_standins standin_${dll})
endforeach()
add_executable(dll_probe standin/probe.cpp)
target_link_options(dll_probe PRIVATE -municode)

string(REPLACE ";" "," tandrel_planted_list "${tandrel_planted}")
# Native first for the planted names (Windows' order for a DLL that is not a
# KnownDLL: the program's folder first).
tandrel_e2e(e2e_dll_search SOURCES dll_search_test.cpp DEPENDS ${tandrel_standins} dll_probe
            tandrel_help ENV "TANDREL_DLLOVERRIDES=${tandrel_planted_list}=n,b")
target_compile_definitions(e2e_dll_search PRIVATE
  PLANTED_DLLS=L"${tandrel_planted_list}")
target_link_libraries(e2e_dll_search PRIVATE psapi)
