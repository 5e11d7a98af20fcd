# The Windows test programs: one call makes the ctest entry that runs a
# program under Wine and its line in bin/windows-tests.json, the list a
# Windows runner (tools/windows/run-tests.ps1) reads. So the two lists are
# one and cannot drift apart; tools/windows/manifest.py checks that too.
#
# tandrel_windows_test(<name> PROGRAM <target | absolute path>
#     [ARGS <arg...>] [ENV <VAR=value...>] [TIMEOUT <s>] [RIG <layout>]
#     [WINE_ENV <VAR=value...>] [DPI_CHANGE])
#
# ENV is the program's own environment, on both systems. WINE_ENV is for the
# Wine runner only (a Windows runner ignores it). RIG runs the program on the
# multi-monitor Xorg rig with that layout. DPI_CHANGE: the program changes
# the system DPI itself (a Windows runner cannot, short of a new sign-in).
# TIMEOUT defaults to 1500 s: both runners need one (ctest would otherwise
# wait without end).

function(tandrel_json_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# {"VAR": "value", ...} of a list of VAR=value.
function(tandrel_json_env out)
  set(items "")
  foreach(pair IN LISTS ARGN)
    string(FIND "${pair}" "=" eq)
    if(eq LESS 1)
      message(FATAL_ERROR "tandrel_windows_test: '${pair}' is not VAR=value")
    endif()
    string(SUBSTRING "${pair}" 0 ${eq} var)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${pair}" ${from} -1 value)
    tandrel_json_string(k "${var}")
    tandrel_json_string(v "${value}")
    list(APPEND items "${k}: ${v}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "{${joined}}" PARENT_SCOPE)
endfunction()

function(tandrel_windows_test name)
  cmake_parse_arguments(W "DPI_CHANGE" "PROGRAM;TIMEOUT;RIG" "ARGS;ENV;WINE_ENV" ${ARGN})
  if(NOT W_PROGRAM)
    message(FATAL_ERROR "tandrel_windows_test(${name}): PROGRAM is missing")
  endif()
  if(NOT W_TIMEOUT)
    set(W_TIMEOUT 1500)
  endif()
  set(runner ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
  if(TARGET ${W_PROGRAM})
    set(exe $<TARGET_FILE:${W_PROGRAM}>)
    set(listed $<TARGET_FILE_NAME:${W_PROGRAM}>)
  else()
    set(exe ${W_PROGRAM})
    file(RELATIVE_PATH listed ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${W_PROGRAM})
  endif()
  if(W_RIG)
    set(command ${PROJECT_SOURCE_DIR}/tools/xorg-rig.sh "${W_RIG}" ${runner} ${exe})
  else()
    set(command ${runner} ${exe})
  endif()
  add_test(NAME ${name} COMMAND ${command} ${W_ARGS})
  set(environment ${W_ENV} ${W_WINE_ENV})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${W_TIMEOUT} ENVIRONMENT "${environment}")

  # What a Windows runner needs to know before it starts the program.
  set(x_input false)
  set(locale false)
  set(dpi false)
  foreach(pair IN LISTS W_ENV)
    if(pair MATCHES "^TANDREL_INPUT=[xX]$")
      set(x_input true)
    elseif(pair MATCHES "^TANDREL_LANG=")
      set(locale true)
    elseif(pair MATCHES "^TANDREL_LOGPIXELS=")
      set(dpi true)
    endif()
  endforeach()
  if(W_DPI_CHANGE)
    set(dpi true)
  endif()
  set(args "")
  foreach(a IN LISTS W_ARGS)
    tandrel_json_string(j "${a}")
    list(APPEND args "${j}")
  endforeach()
  list(JOIN args ", " args)
  tandrel_json_string(jname "${name}")
  tandrel_json_string(jprogram "${listed}")
  tandrel_json_string(jrig "${W_RIG}")
  tandrel_json_env(jenv ${W_ENV})
  tandrel_json_env(jwine ${W_WINE_ENV})
  set_property(GLOBAL APPEND PROPERTY TANDREL_WINDOWS_TESTS
    "    {\"name\": ${jname}, \"program\": ${jprogram}, \"args\": [${args}],
     \"env\": ${jenv}, \"timeout\": ${W_TIMEOUT},
     \"x_input\": ${x_input}, \"locale\": ${locale}, \"dpi\": ${dpi}, \"rig\": ${jrig},
     \"wine_env\": ${jwine}}")
endfunction()

# Written once every directory has added its tests.
function(tandrel_write_windows_manifest)
  get_property(entries GLOBAL PROPERTY TANDREL_WINDOWS_TESTS)
  list(JOIN entries ",\n" body)
  file(GENERATE OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/windows-tests.json CONTENT
"{
  \"about\": \"The Windows test programs of this build: program (beside this file), args, env, timeout in seconds; x_input, locale, dpi and rig say what only the Wine runner here can set up.\",
  \"tests\": [
${body}
  ]
}
")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tandrel_write_windows_manifest)
