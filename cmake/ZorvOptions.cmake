# Build options: warnings, sanitizers, fuzzing.
option(ZORV_BUILD_TESTS "Build the tests" ON)
option(ZORV_ASAN "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZORV_TSAN "Build with ThreadSanitizer" OFF)
option(ZORV_FUZZ "Build libFuzzer targets (needs clang)" OFF)

if(ZORV_ASAN AND ZORV_TSAN)
  message(FATAL_ERROR "ZORV_ASAN and ZORV_TSAN cannot be combined")
endif()

add_compile_options(-Wall -Wextra)

if(ZORV_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZORV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZORV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZORV_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
if(ZORV_FUZZ)
  # Every library carries the fuzzer's coverage, so a target is guided through the code it calls and
  # not only through its own harness; zorv_add_fuzz links the fuzzer's main into the targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
