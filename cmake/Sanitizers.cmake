# Sanitizer builds of the whole tree, each in its own build directory:
#   -DNVX_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer, every report fatal
#   -DNVX_SANITIZE=thread   ThreadSanitizer, for the tests where the link thread meets the others
# The target nvx_line_tests builds the unit and pseudo-terminal test programs only, so such a build
# never compiles the window.
set(NVX_SANITIZE "" CACHE STRING "Sanitizers for every target: empty, address (with undefined) or thread")
set_property(CACHE NVX_SANITIZE PROPERTY STRINGS "" address thread)

if(NVX_SANITIZE STREQUAL "address")
  set(NVX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(NVX_SANITIZE STREQUAL "thread")
  set(NVX_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT NVX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "NVX_SANITIZE must be empty, address or thread, not '${NVX_SANITIZE}'")
endif()

if(NVX_SANITIZER_FLAGS)
  # Light optimisation and line tables only: quicker to build, and the reports keep their lines.
  add_compile_options(-O1 -g1)
  # GCC's instrumentation makes the standard library's regex code look as if it read uninitialised
  # members; the plain build keeps that warning.
  add_compile_options(${NVX_SANITIZER_FLAGS} -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(${NVX_SANITIZER_FLAGS})
endif()
