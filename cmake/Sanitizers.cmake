# Sanitizer builds. MATCHDAY_SANITIZE picks one:
#   address  AddressSanitizer and UndefinedBehaviorSanitizer together (leaks included); any report ends
#            the run with a failing status
#   thread   ThreadSanitizer (cannot be combined with the address sanitizer)
# The GL and X driver libraries keep allocations until exit; their leaks are suppressed by the defaults
# compiled into the sanitized programs (cmake/SanitizerDefaults.cpp), so no environment is needed.
set(MATCHDAY_SANITIZE "" CACHE STRING "Sanitizer build: empty (none), address (ASan+UBSan) or thread (TSan)")
set_property(CACHE MATCHDAY_SANITIZE PROPERTY STRINGS "" address thread)

if(MATCHDAY_SANITIZE STREQUAL "address")
  set(_matchday_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(MATCHDAY_SANITIZE STREQUAL "thread")
  set(_matchday_sanitize_flags -fsanitize=thread)
elseif(NOT MATCHDAY_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MATCHDAY_SANITIZE must be empty, address or thread, not '${MATCHDAY_SANITIZE}'")
endif()

if(_matchday_sanitize_flags)
  add_compile_options(${_matchday_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${_matchday_sanitize_flags})
endif()

# Gives a sanitized program the suppressions and report options (does nothing in a plain build).
function(matchday_sanitizer_defaults target)
  if(_matchday_sanitize_flags)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
endfunction()
