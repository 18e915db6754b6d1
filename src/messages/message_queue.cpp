#include "messages/message_queue.h"

namespace wf {

// PROVISIONAL: nothing is queued yet, so there is nothing to run or clear.
void MessageQueue::Pump() {
    pumpCount.fetch_add(1);
}
void MessageQueue::EndOfFrame() {
    endOfFrameCount.fetch_add(1);
}
void MessageQueue::Clear() {}
int MessageQueue::IsSpecialKind(const std::uint8_t*, std::size_t) const {
    return 0;
}

}  // namespace wf
