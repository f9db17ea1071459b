# lino_warnings: the warning set every target of the project links.
add_library(lino_warnings INTERFACE)
target_compile_options(lino_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough -Wformat=2)
# GLib headers (libgsf) clash with Qt's "signals" keyword.
target_compile_definitions(lino_warnings INTERFACE QT_NO_KEYWORDS)

if(LINO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# lino_fuzzer(NAME SOURCES... LIBS ...): a libFuzzer target when LINO_FUZZ is on.
function(lino_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT LINO_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS} lino_warnings)
endfunction()

# lino_test(NAME SOURCES... LIBS ... [X11]): a Qt Test executable run by CTest.
# Tests run on Qt's offscreen platform unless X11 is given (then the X server
# started by the test command is used).
function(lino_test name)
  cmake_parse_arguments(T "X11" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test lino_warnings)
  # Helpers the tests share are included as "tests/common/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  if(T_X11)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
    "LINOSCOPE_SOURCE_DIR=set:${CMAKE_SOURCE_DIR};LINOSCOPE_DATA_DIR=set:${CMAKE_SOURCE_DIR}/data")
endfunction()
