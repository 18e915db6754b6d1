// Not even the writers' library draws text through FreeType: refused.
#include <ft2build.h>
