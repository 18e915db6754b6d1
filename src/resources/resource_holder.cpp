/*
 * Keeps a named resource bound and held, and gives it back when the binding changes or ends. Bind
 * and Unbind handle the reference and the hold, with kept recording that a hold is there to be
 * undone. The text functions build on that binding and check at run time that the object really is
 * a text resource.
 */
#include "resources/resource_holder.h"

#include "engine/diagnostics.h"
#include "engine/log_text.h"

namespace wf {

ResourceHolder::~ResourceHolder() {
    Unbind();
}

void ResourceHolder::Bind(const ResourceName& newName, std::uint16_t newType) {
    ResourceFile* previous = binding.Get();
    if (previous != nullptr && newName == name && newType == type) {
        previous->Hold();
        return;
    }
    // Has to happen before Rebind, which gives the previous object back.
    if (previous != nullptr && kept != 0) {
        previous->Unhold();
    }
    kept = 0;
    // Cleared first, so a failed Rebind leaves the empty name; the new name is stored only once an
    // object is found.
    name = ResourceName();
    type = newType;
    // The binding gives the previous object back after the new Get, so a
    // name that differs only in letter case keeps the same object.
    if (ResourceFile* found = binding.Rebind(newName, newType, 1)) {
        kept = 1;
        name = newName;
        found->Hold();
    }
}

void ResourceHolder::Unbind() {
    ResourceFile* bound = binding.Get();
    if (bound == nullptr) {
        return;
    }
    // The hold is undone while the object is still bound, ahead of the Reset that ends the
    // binding.
    if (kept != 0) {
        bound->Unhold();
        kept = 0;
    }
    binding.Reset();
}

TextResource* ResourceHolder::BindText(const ResourceName& newName, std::uint16_t newType) {
    Bind(newName, newType);
    ResourceFile* resource = binding.Get();
    if (resource == nullptr) {
        return nullptr;
    }
    // A resource of another class stays bound although the answer is null.
    auto* text = dynamic_cast<TextResource*>(resource);
    if (text == nullptr) {
        WriteDebugLogLine("resources: %s of type %u is not a text resource",
                          EscapeForLog(name.View()).c_str(), static_cast<unsigned>(type));
    }
    return text;
}

std::int32_t ResourceHolder::DemandText() {
    auto* text = dynamic_cast<TextResource*>(binding.Get());
    if (text == nullptr || name.IsEmpty()) {
        return 0;
    }
    text->Demand();
    return 1;
}

std::int32_t ResourceHolder::ReleaseText() {
    auto* text = dynamic_cast<TextResource*>(binding.Get());
    if (text == nullptr) {
        return 0;
    }
    text->Release();
    return 1;
}

bool CopyWholeText(TextResource& resource, std::string& out) {
    out.clear();
    const bool demanded = resource.Demand() != nullptr;
    if (demanded) {
        resource.GetText(out);
    }
    // Runs after a failed demand as well, so the two calls stay paired; the text has to be copied
    // before it.
    resource.Release();
    if (!demanded) {
        WriteDebugLogLine("resources: the text of %s of type %u cannot be read",
                          EscapeForLog(resource.GetName().View()).c_str(),
                          static_cast<unsigned>(resource.GetType()));
    }
    return demanded;
}

}  // namespace wf
