#include "resources/resource_holder.h"

#include "engine/diagnostics.h"
#include "engine/log_text.h"

namespace wf {

ResourceHolder::~ResourceHolder() {
    Unbind();
}

void ResourceHolder::Bind(const ResourceName& newName, std::uint16_t newType) {
    if (resource != nullptr && newName == name && newType == type) {
        resource->Hold();
        return;
    }

    ResourceFile* previous = resource;
    ResourceManager* previousManager = manager;
    if (previous != nullptr && kept != 0) {
        previous->Unhold();
    }
    resource = nullptr;
    manager = nullptr;
    kept = 0;
    name = ResourceName();
    type = newType;

    if (!newName.IsEmpty()) {
        if (ResourceManager* active = GetActiveResourceManager()) {
            if (ResourceFile* found = active->Get(newName, newType, 1)) {
                resource = found;
                manager = active;
                kept = 1;
                name = newName;
            }
        }
    }
    // Given back only after the new Get, so that a name that differs only in
    // letter case (the same object) is not dropped and read again.
    if (previous != nullptr && previousManager != nullptr) {
        previousManager->Return(previous);
    }
    if (resource != nullptr) {
        resource->Hold();
    }
}

void ResourceHolder::Unbind() {
    if (resource == nullptr) {
        return;
    }
    if (kept != 0) {
        resource->Unhold();
        kept = 0;
    }
    if (manager != nullptr) {
        manager->Return(resource);
    }
    resource = nullptr;
    manager = nullptr;
}

TextResource* ResourceHolder::BindText(const ResourceName& newName, std::uint16_t newType) {
    Bind(newName, newType);
    if (resource == nullptr) {
        return nullptr;
    }
    auto* text = dynamic_cast<TextResource*>(resource);
    if (text == nullptr) {
        WriteDebugLogLine("resources: %s of type %u is not a text resource",
                          EscapeForLog(name.View()).c_str(), static_cast<unsigned>(type));
    }
    return text;
}

std::int32_t ResourceHolder::DemandText() {
    auto* text = dynamic_cast<TextResource*>(resource);
    if (text == nullptr || name.IsEmpty()) {
        return 0;
    }
    text->Demand();
    return 1;
}

std::int32_t ResourceHolder::ReleaseText() {
    auto* text = dynamic_cast<TextResource*>(resource);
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
    resource.Release();
    if (!demanded) {
        WriteDebugLogLine("resources: the text of %s of type %u cannot be read",
                          EscapeForLog(resource.GetName().View()).c_str(),
                          static_cast<unsigned>(resource.GetType()));
    }
    return demanded;
}

}  // namespace wf
