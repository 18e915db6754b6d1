#include "engine/resource_file.h"

#include <optional>
#include <system_error>

#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "platform/ascii_case.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace wf {
namespace {

// The lock of the resources over memory images; they are few (built by the
// program, received from a peer, made by a test), so they share one.
std::mutex& StandaloneMutex() {
    static std::mutex mutex;
    return mutex;
}

// What an empty image points at: a demand of an empty file succeeds, and no
// byte may be read since the image size is 0.
constexpr std::uint8_t EmptyImageByte[1] = {0};

}  // namespace

const std::uint8_t* ResourceFile::EmptyImage() {
    return EmptyImageByte;
}

ResourceFile::ResourceFile() = default;

ResourceFile::ResourceFile(std::vector<std::uint8_t> image)
    : hasMemoryImage_(true), memoryImage_(std::move(image)) {}

ResourceFile::~ResourceFile() = default;

std::mutex& ResourceFile::StateMutex() const {
    return manager_ ? manager_->mutex_ : StandaloneMutex();
}

const std::uint8_t* ResourceFile::DemandBase() {
    if (manager_) {
        return manager_->DemandFile(*this);
    }
    std::lock_guard lock(StateMutex());
    ++demandCount_;
    if (!hasMemoryImage_) {
        return nullptr;
    }
    image_ = memoryImage_.empty() ? EmptyImage() : memoryImage_.data();
    imageSize_ = memoryImage_.size();
    OnImageDemanded(image_, imageSize_);
    return image_;
}

std::int32_t ResourceFile::GetDemandCount() const {
    std::lock_guard lock(StateMutex());
    return demandCount_;
}

std::int32_t ResourceFile::ReleaseBase() {
    if (manager_) {
        return manager_->ReleaseFile(*this);
    }
    {
        std::lock_guard lock(StateMutex());
        if (demandCount_ > 0) {
            if (--demandCount_ == 0) {
                image_ = nullptr;
                imageSize_ = 0;
                OnLastRelease();
            }
            return demandCount_;
        }
    }
    ReportAssertion(__LINE__, __FILE__, "demandCount > 0",
                    "a resource was released more often than demanded");
    return 0;
}

void ResourceFile::Hold() {
    SetHeld(true);
}

void ResourceFile::Unhold() {
    SetHeld(false);
}

void ResourceFile::SetHeld(bool held) {
    if (manager_) {
        manager_->SetHeld(*this, held);
        return;
    }
    std::lock_guard lock(StateMutex());
    held_ = held;
}

bool ResourceFile::IsHeld() const {
    std::lock_guard lock(StateMutex());
    return held_;
}

std::size_t ResourceFile::GetImageSize() const {
    std::lock_guard lock(StateMutex());
    return imageSize_;
}

std::optional<std::filesystem::path> WriteResourceFile(const std::filesystem::path& folder,
                                                       const ResourceName& name, std::uint16_t type,
                                                       const void* data, std::size_t size) {
    if (!IsSafeResourceName(name.View()) || GetExtension(type).empty() || (size != 0 && data == nullptr)) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || error) {
        return std::nullopt;
    }
    // A file of this name in another letter case is replaced, never doubled;
    // of several, the one that the folder's listing finds for the name.
    const std::string fileName = ResourceIndex::FileNameOf(name, type);
    std::filesystem::path target = folder / fileName;
    if (const auto files = platform::ListFilesIgnoringCase(folder)) {
        if (const auto it = files->find(platform::ToUpperAscii(fileName)); it != files->end()) {
            target = it->second;
        }
    }
    if (!platform::WriteFileAtomically(target,
                                       std::string_view(static_cast<const char*>(data), data ? size : 0))) {
        return std::nullopt;
    }
    return target;
}

bool ResourceFile::WriteToFolder(const std::filesystem::path& folder, const void* data, std::size_t size) {
    const std::optional<std::filesystem::path> target = WriteResourceFile(folder, name_, type_, data, size);
    if (!target) {
        return false;
    }
    if (manager_) {
        manager_->NoteFileWritten(*this, folder, *target);
    }
    return true;
}

void ResourceFile::OnImageDemanded(const std::uint8_t* /*image*/, std::size_t /*size*/) {}

void ResourceFile::OnLastRelease() {}

}  // namespace wf
