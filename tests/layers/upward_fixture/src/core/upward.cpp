// A game source that includes SDL directly: the layer check must refuse it.
#include <SDL2/SDL.h>
