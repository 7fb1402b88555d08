# Warnings for our own targets: call orbiterra_warnings(target).
function(orbiterra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()
