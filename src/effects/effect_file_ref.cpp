#include "effects/effect_file_ref.h"

#include <atomic>

#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {

std::unique_ptr<Effect> EffectFileRef::CreateEffect() const {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "EffectFileRef::CreateEffect",
                      "effect files are not read yet: no effect is made");
    }
    return nullptr;
}

}  // namespace wf
