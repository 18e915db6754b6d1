// The program's entry includes FreeType by its folder: refused.
#include <freetype/freetype.h>
