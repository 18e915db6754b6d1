#include "ui/cursor.h"

namespace wf {

// PROVISIONAL: the cursor has no sprites of its own yet.
void Cursor::Draw(VideoSurface* /*surface*/) {}

void Cursor::SetKind(std::int32_t newKind, std::int32_t /*force*/, std::int32_t newFrame) {
    kind = newKind;
    frame = newFrame;
}

}  // namespace wf
