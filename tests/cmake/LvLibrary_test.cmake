# lv_library over small projects: a mistyped source list stops the configure step with a
# message naming the fault; a correct one configures. Run as
#   cmake -DLV_ROOT=<checkout> -DWORK=<scratch folder> -P LvLibrary_test.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/lib/f.cpp "int f() { return 1; }\n")
file(MAKE_DIRECTORY ${WORK}/src/none)

# Configures a project whose folder Dir calls Call; fails the test unless the outcome
# holds Want (the output of a failed configure, or "ok"). One build folder for all, so
# the compiler is looked at once.
function(expect dir call want)
  file(WRITE ${WORK}/src/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(t CXX)\n"
       "include(${LV_ROOT}/cmake/LvLibrary.cmake)\nadd_subdirectory(${dir})\n")
  file(WRITE ${WORK}/src/${dir}/CMakeLists.txt "${call}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(want STREQUAL "ok")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${call}: configure failed: ${err}")
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${want}")
    message(SEND_ERROR "${call}: wanted an error with '${want}', got (${rc}) ${err}")
  endif()
endfunction()

expect(lib "lv_library(x SOURCES f.cpp)" ok)
expect(lib "lv_library(x)" ok)
expect(lib "lv_library(x SOURCES f.cpp g.cpp)" "source file .*/lib/g.cpp does not exist")
expect(lib "lv_library(x SOURCES)" "SOURCES lists no file")
expect(lib "lv_library(x EXCLUDE main.cpp)" "excluded file .*/lib/main.cpp does not exist")
expect(none "lv_library(x)" "no source file in .*/none")
file(REMOVE_RECURSE ${WORK})
