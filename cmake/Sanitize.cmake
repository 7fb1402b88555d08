# Sanitizer and fuzzing builds. Undefined behaviour must fail the run, not just print.
set(ORBITERRA_ASAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(ORBITERRA_SANITIZE STREQUAL "address")
  add_compile_options(${ORBITERRA_ASAN_FLAGS})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(ORBITERRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ORBITERRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ORBITERRA_SANITIZE must be empty, address or thread")
endif()

# A fuzzing build gives every library coverage feedback and the same sanitizers,
# so the fuzzer sees into the loaders and not only into its own entry point.
if(ORBITERRA_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  if(NOT ORBITERRA_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ORBITERRA_BUILD_FUZZ brings its own sanitizers; leave ORBITERRA_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${ORBITERRA_ASAN_FLAGS})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
