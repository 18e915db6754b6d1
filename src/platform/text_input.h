#pragma once
// The window system's text input (the input method of double-byte
// languages): started and stopped around editing, told where the
// composition shows, and feeding composed text as TextInput window events.
#include "platform/rect.h"

namespace wf::platform {

void StartTextInput();
void StopTextInput();
bool IsTextInputActive();
void SetTextInputRect(const Rect& rect);

}  // namespace wf::platform
