// The platform includes FreeType: refused, as anywhere in the program.
#include <ft2build.h>
