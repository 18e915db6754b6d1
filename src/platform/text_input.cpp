/*
 * Forwards each text input call to SDL only while its video subsystem is initialized; otherwise
 * the setters do nothing and the query answers false.
 */
#include "platform/text_input.h"

#include <SDL.h>

namespace wf::platform {

void StartTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_StartTextInput();
    }
}

void StopTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_StopTextInput();
    }
}

bool IsTextInputActive() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsTextInputActive() == SDL_TRUE;
}

void SetTextInputRect(const Rect& rect) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // SDL takes a size, not edges: left 10 and right 110 give a width of 100.
    SDL_Rect area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetTextInputRect(&area);
}

}  // namespace wf::platform
