# One-line helpers so each folder's CMakeLists.txt stays short.

# qtv_library(NAME SOURCES... LINKS libs...)
function(qtv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE ${A_PRIVATE_LINKS})
endfunction()

# qtv_test(NAME SOURCES... LINKS libs...): a GoogleTest program under CTest with
# the environment every test needs: no display, private runtime and config
# directories, and Firebird's lock files somewhere this user can write.
function(qtv_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main qtv_testes_comum)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(run_dir ${CMAKE_BINARY_DIR}/test-run/${name})
  file(MAKE_DIRECTORY ${run_dir}/xdg-config)
  file(MAKE_DIRECTORY ${run_dir}/xdg-runtime)
  file(CHMOD ${run_dir}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env
             QT_QPA_PLATFORM=offscreen
             XDG_RUNTIME_DIR=${run_dir}/xdg-runtime
             XDG_CONFIG_HOME=${run_dir}/xdg-config
             QTV_TEST_DIR=${run_dir}
             QTV_DB_DIR=${PROJECT_SOURCE_DIR}/db
             $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()
