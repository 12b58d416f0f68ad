// The font baker's code: on desktop it comes from the system's stb library, which a browser
// build cannot link, so it is compiled in here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
