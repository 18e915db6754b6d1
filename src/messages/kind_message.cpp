/*
 * Raises a warning that names a message kind and the operation asked of it, for operations that
 * are not available yet.
 */
#include "messages/kind_message.h"

#include <string>

#include "engine/diagnostics.h"
#include "messages/message_catalogue.h"

namespace wf {

void ReportKindNotAvailable(std::uint8_t kind, const char* operation) {
    const std::string message =
        std::string(GetMessageKindName(kind)) + "::" + operation + " is not available yet";
    ReportWarning(__LINE__, __FILE__, "ReportKindNotAvailable", message.c_str());
}

}  // namespace wf
