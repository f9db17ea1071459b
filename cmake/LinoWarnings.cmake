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

# A fuzzing build instruments every library, not only the fuzzer's own sources, so
# that the fuzzer sees the coverage of the readers it drives.
if(LINO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LINO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# lino_fuzzer(NAME SOURCES... LIBS ... [DEFINES ...] CORPUS dir [DICT file]): a libFuzzer
# target when LINO_FUZZ is on (listed with its corpus and dictionary in
# fuzzers.txt of the build folder for tests/fuzz/run_fuzzers.sh), and, when tests are
# built, tst_corpus_<NAME without fuzz_>: the same entry function run over every file
# of the corpus by an ordinary executable, so a reader that starts failing on a known
# input fails the suite with any compiler.
function(lino_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS;DEFINES" ${ARGN})
  if(F_CORPUS)
    get_filename_component(F_CORPUS ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(F_DICT)
    get_filename_component(F_DICT ${F_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(LINO_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS} lino_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE ${F_DEFINES})
    set_property(GLOBAL APPEND PROPERTY LINO_FUZZERS "${name}|${F_CORPUS}|${F_DICT}")
    get_property(fuzzers GLOBAL PROPERTY LINO_FUZZERS)
    list(JOIN fuzzers "\n" lines)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${lines}\n")
  endif()
  if(LINO_TESTS AND F_CORPUS)
    string(REGEX REPLACE "^fuzz_" "" short ${name})
    lino_test(tst_corpus_${short} SOURCES ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzCorpusMain.cpp
      LIBS ${F_LIBS} TIMEOUT 600)
    target_compile_definitions(tst_corpus_${short} PRIVATE ${F_DEFINES} LINO_FUZZ_CORPUS="${F_CORPUS}")
  endif()
endfunction()

# lino_test(NAME SOURCES... LIBS ... [X11]): a Qt Test executable run by CTest.
# Tests run on Qt's offscreen platform unless X11 is given (then the X server
# started by the test command is used).
function(lino_test name)
  cmake_parse_arguments(T "X11" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # A build without tests (fuzzing only) declares the executable but neither builds
  # nor registers it, so that the test folders' own lines about it still apply.
  if(NOT LINO_TESTS)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test lino_warnings)
    return()
  endif()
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
