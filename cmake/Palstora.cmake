# One library per folder of src/: every .cpp/.h in the folder belongs to it,
# so adding a file needs no edit here.
function(palstora_library name)
  # DEPS reach the library's users; PRIVATE_DEPS only its own sources (a library that must stay
  # free of widgets cannot even find their headers).
  # A folder that holds two libraries names the files of one (SOURCES) and leaves them out of the
  # other (EXCLUDE).
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(excluded ${ARG_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// folder has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(palstora_${name} STATIC ${sources})
  target_include_directories(palstora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(palstora_${name} PRIVATE -Wall -Wextra)
  target_link_libraries(palstora_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest executable per folder of tests/, run headless.
function(palstora_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE -Wall -Wextra)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} palstora_testsupport GTest::gtest GTest::gmock Qt6::Test)
  target_compile_definitions(test_${name} PRIVATE
    PALSTORA_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    PALSTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
