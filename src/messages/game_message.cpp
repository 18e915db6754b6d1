#include "messages/game_message.h"

namespace wf {

GameMessage::~GameMessage() = default;

}  // namespace wf
