# Helpers that register Qt Test executables and fuzz targets with CTest.
#
#   zorv_add_qtest(tst_Name SOURCES a.cpp ... LIBS lib ... [LABELS unit|x11|sim ...] [TIMEOUT s])
#
# Every test gets scratch HOME, XDG_RUNTIME_DIR (0700) and TMPDIR folders of its own, and
# ZORV_TEST_SOURCE_DIR pointing at its source folder (fixtures). Tests without the x11 label run
# on the offscreen platform; x11 tests use the DISPLAY that the test command started, one at a
# time: their top-level windows would overlap on the shared screen and spoil each other's grabs
# and expose handling.
# sim tests find the simulator through ZORV_DEVSIM.
#
#   zorv_add_fuzz(fuzz_Name SOURCES f.cpp LIBS ... CORPUS dir)
#
# builds a regression runner over the corpus (label unit) and, with ZORV_FUZZ, a libFuzzer binary in
# fuzz-bin/ (the libraries it links carry the fuzzer's coverage too, see ZorvOptions.cmake).

enable_testing()
set(ZORV_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests-bin)
set(ZORV_TEST_SCRATCH_DIR ${CMAKE_BINARY_DIR}/test-scratch)

function(zorv_test_environment name out_var)
  set(scratch ${ZORV_TEST_SCRATCH_DIR}/${name})
  file(MAKE_DIRECTORY ${scratch}/home ${scratch}/runtime ${scratch}/tmp)
  file(CHMOD ${scratch}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(env
    "HOME=${scratch}/home"
    "XDG_RUNTIME_DIR=${scratch}/runtime"
    "XDG_CONFIG_HOME=${scratch}/home/.config"
    "TMPDIR=${scratch}/tmp"
    "ZORV_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
    "ZORV_TEST_SCRATCH=${scratch}"
    "ZORV_APP_DIR=${ZORV_APP_DIR}"
    "ZORV_DEVSIM=${ZORV_APP_DIR}/devsim"
    "QT_FORCE_STDERR_LOGGING=1"
    "ASAN_OPTIONS=detect_leaks=0"
    # sim tests start devsim with QProcess from a process that already runs threads.
    "TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-qt.supp")
  set(${out_var} ${env} PARENT_SCOPE)
endfunction()

function(zorv_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test zorv_test_support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORV_TEST_BIN_DIR})
  add_test(NAME ${name} COMMAND ${name})
  zorv_test_environment(${name} env)
  if("x11" IN_LIST T_LABELS)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
  if("x11" IN_LIST T_LABELS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x11_screen)
  endif()
  if("sim" IN_LIST T_LABELS AND TARGET devsim)
    add_dependencies(${name} devsim)
  endif()
endfunction()

function(zorv_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_regression ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/FuzzRegressionMain.cpp)
  target_link_libraries(${name}_regression PRIVATE ${F_LIBS})
  target_include_directories(${name}_regression PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set_target_properties(${name}_regression PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORV_TEST_BIN_DIR})
  add_test(NAME ${name}_regression COMMAND ${name}_regression ${F_CORPUS})
  zorv_test_environment(${name}_regression env)
  list(APPEND env "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${name}_regression PROPERTIES LABELS unit TIMEOUT 300 ENVIRONMENT "${env}")
  if(ZORV_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  endif()
endfunction()
