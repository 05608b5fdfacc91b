# Header-only libraries for the browser build. Emscripten must not see all of /usr/include (its
# own C library headers would clash), so a folder of symlinks exposes just nlohmann, fmt and CLI11.
set(PW_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${PW_WEB_INCLUDE})
foreach(lib nlohmann fmt CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install nlohmann-json3-dev, libfmt-dev and libcli11-dev")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${PW_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()
add_library(pw_web_libraries INTERFACE)
target_include_directories(pw_web_libraries SYSTEM INTERFACE ${PW_WEB_INCLUDE})
# fmt as a header-only library; exceptions on, since JSON errors and failed lookups throw.
target_compile_definitions(pw_web_libraries INTERFACE FMT_HEADER_ONLY=1)
# The toolchain only has <experimental/coroutine> (see sequence/Coroutine.h): its deprecation
# notice is not ours to fix.
target_compile_options(pw_web_libraries INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(pw_web_libraries INTERFACE -fexceptions)
