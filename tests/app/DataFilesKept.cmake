# Configures and builds the project twice into a scratch folder, with the application directory's
# data files edited in between, and fails when the second build put a sample file over an edit.
#   cmake -DSOURCE_DIR=... -DSCRATCH=... -P DataFilesKept.cmake
set(build ${SCRATCH}/build)
file(REMOVE_RECURSE ${build})
set(data Device.xml SchemeTask.xml AlarmGlobal.xml AlarmEnable.xml AlarmLink.xml)

function(configure_and_build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja -DZORV_BUILD_TESTS=OFF
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target settings_default_config
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build failed: ${rc}")
  endif()
endfunction()

configure_and_build()
foreach(name IN LISTS data)
  if(NOT EXISTS ${build}/bin/${name})
    message(FATAL_ERROR "the first build gave no bin/${name}")
  endif()
  file(APPEND ${build}/bin/${name} "<!-- edited by the operator -->\n")
endforeach()
configure_and_build()
foreach(name IN LISTS data)
  file(READ ${build}/bin/${name} text)
  string(FIND "${text}" "edited by the operator" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the second build replaced bin/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE ${build})
