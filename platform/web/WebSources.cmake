# The sources of the web program: the system and the engine as on the desktop, the SDL window's
# drawing, input and sound, and platform/web in place of the parts a page does differently
# (the frame loop, the program's start, web requests, video).
set(root ${SUDS_ROOT})
file(GLOB_RECURSE SUDS_WEB_SOURCES CONFIGURE_DEPENDS
  ${root}/platform/engine/*.cpp ${root}/platform/sdk/*.cpp ${root}/common/*.cpp ${root}/gameplay/*.cpp ${root}/kit/*.cpp
  ${root}/monetisation/*.cpp ${root}/houseads/*.cpp ${root}/scenes/*.cpp ${root}/platform/sdl/*.cpp
  ${root}/platform/web/*.cpp)
list(APPEND SUDS_WEB_SOURCES ${root}/app/CommandLine.cpp)
list(REMOVE_ITEM SUDS_WEB_SOURCES
  ${root}/platform/sdl/SdlBackend.cpp        # the frame loop: the browser calls each frame
  ${root}/platform/sdl/WindowModule.cpp      # no loadable modules in a page
  ${root}/platform/engine/WebRequest.cpp     # libcurl: the browser's fetch instead
  ${root}/platform/engine/VideoDecoder.cpp)  # the video module: the browser's decoder instead
