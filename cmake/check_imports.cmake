cmake_policy(SET CMP0057 NEW)
# Fails when EXE imports a DLL that is not part of Windows itself.
# Through pe_imports.py: it also sees the DLLs loaded on first use.
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/pe_imports.py ${EXE}
                OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pe_imports.py failed on ${EXE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${dump}")
set(allowed kernel32.dll user32.dll gdi32.dll comctl32.dll shell32.dll msvcrt.dll advapi32.dll
    ole32.dll oleaut32.dll msimg32.dll windowscodecs.dll shlwapi.dll uxtheme.dll comdlg32.dll
    imm32.dll version.dll oleacc.dll shcore.dll dwmapi.dll)
set(at_start kernel32.dll msvcrt.dll advapi32.dll)
set(bad "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" dll)
  message(STATUS "imports ${dll}")
  # A name found after other data comes as its readings, a|b|c: one allowed
  # reading is enough.
  string(REPLACE "|" ";" readings "${dll}")
  set(ok FALSE)
  foreach(reading IN LISTS readings)
    string(TOLOWER "${reading}" lower)
    if(lower IN_LIST allowed OR lower MATCHES "^api-ms-win-")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    list(APPEND bad "${dll}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "non-system imports: ${bad}")
endif()
if(NOT lines)
  message(FATAL_ERROR "no imports found in ${EXE}")
endif()

# At start only kernel32, the C runtime and advapi32 (KnownDLLs that bring no
# others; a Debug link keeps the runtime's use of advapi32): every other DLL
# is loaded after the entry point has narrowed the search. A function of
# another DLL belongs in cmake/delayload/<dll>.def.
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/pe_imports.py --static ${EXE}
                OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pe_imports.py --static failed on ${EXE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${dump}")
set(bad "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" dll)
  string(TOLOWER "${dll}" lower)
  message(STATUS "imports at start ${dll}")
  if(NOT lower IN_LIST at_start)
    list(APPEND bad "${dll}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "imported at start, not on first use: ${bad} (see cmake/delayload)")
endif()
