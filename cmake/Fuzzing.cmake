# The fuzzing build: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer. The libraries
# are instrumented for coverage; only the targets link the fuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NVX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()
if(NVX_SANITIZE)
  message(FATAL_ERROR "NVX_FUZZ brings its own sanitizers; leave NVX_SANITIZE empty")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

foreach(layer core serial link device pages radio events)
  add_subdirectory(${layer})
endforeach()
# The firmware file reader alone: the rest of its folder carries the images as toolkit resources.
add_library(nvx_firmware_file STATIC ${CMAKE_SOURCE_DIR}/firmware/FirmwareFile.cpp)
target_link_libraries(nvx_firmware_file PUBLIC nvx_core)
add_subdirectory(tests/fuzz)
