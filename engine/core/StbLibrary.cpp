// Debian's stb is a library holding the implementations, and the desktop build links it;
// where there is no such library (the web build) the implementations are compiled here.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h>
#endif
