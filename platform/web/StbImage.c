/* stb_image's code for the page: the desktop links Debian's compiled libstb, a page compiles the
   same header (libstb-dev) into itself. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
