# One-line helpers so each folder's CMakeLists.txt stays short.

# qtv_library(NAME SOURCES... LINKS libs...)
function(qtv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE ${A_PRIVATE_LINKS})
endfunction()

# qtv_logica(NAME SOURCES... LINKS libs...): the logic of a subsystem, which
# decides what runs and what is written and is called by the windows, the
# command-line tool and the tests alike. It links QtCore and the data layer
# (or other logic) only: a widget here is refused when the build is
# configured, and a widget header cannot be found when it compiles.
function(qtv_logica name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  _qtv_sem_widgets(${name} ${A_LINKS} ${A_PRIVATE_LINKS})
  qtv_library(${name} SOURCES ${A_SOURCES} LINKS ${A_LINKS} PRIVATE_LINKS ${A_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY QTV_ALVOS_LOGICA ${name})
endfunction()

# Fails the configuration when `alvo` would link Qt Widgets, directly or
# through one of the project's libraries it links.
function(_qtv_sem_widgets alvo)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "Widgets|PrintSupport")
      message(FATAL_ERROR "${alvo} is business logic and may not link ${lib}")
    endif()
    if(TARGET ${lib})
      get_target_property(tipo ${lib} TYPE)
      if(NOT tipo STREQUAL "INTERFACE_LIBRARY")
        get_target_property(deps ${lib} LINK_LIBRARIES)
        if(deps)
          _qtv_sem_widgets(${alvo} ${deps})
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# qtv_test(NAME [WIDGETS] SOURCES... LINKS libs...): a GoogleTest program under CTest with
# the environment every test needs: no display, private runtime and config
# directories, and Firebird's lock files somewhere this user can write.
# With WIDGETS the program gets the shared main that makes the QApplication
# widget and report tests need.
function(qtv_test name)
  cmake_parse_arguments(A "WIDGETS" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  if(A_WIDGETS)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/main.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  else()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest qtv_testes_comum)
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
