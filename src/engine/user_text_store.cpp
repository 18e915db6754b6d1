/*
 * Keeps texts by id in a live map, which lookups read, and in a second map that exists only
 * between Release and the next Reopen or Open. That released_ holds a value, even an empty map, is
 * what marks the store as released, and Add, Remove, Unmarshal, Release and Reopen act on it. Open
 * and Unmarshal parse into a local map first and take the lock only to put it in place. WriteFile
 * and Marshal share BuildImage for the opposite direction.
 */
#include "engine/user_text_store.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "platform/atomic_file.h"

namespace wf {
namespace {

// Without a NUL, find answers npos and substr keeps the whole text. The result is a view into the
// caller's text, so it must be copied before that text goes away.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Open and Reopen call this before they touch any member, so a refusal leaves the store as it was.
bool CheckFileName(const std::filesystem::path& folder, std::string_view fileName) {
    if (folder.empty() || !IsSafeFileName(fileName)) {
        // A string_view need not end in a NUL, hence the explicit length, capped at 200 bytes to
        // keep the log line short.
        WriteDebugLogLine("user texts: refused the file name \"%.*s\"",
                          static_cast<int>(std::min<std::size_t>(fileName.size(), 200)), fileName.data());
        return false;
    }
    return true;
}

}  // namespace

bool UserTextStore::Store(StringId textId, std::string_view text) {
    if (textId < 0) {
        WriteDebugLogLine("user texts: refused to store a text under the id %d", textId);
        return false;
    }
    std::lock_guard lock(mutex_);
    texts_[textId] = UpToNul(text);
    return true;
}

StringId UserTextStore::Add(std::string_view text) {
    std::lock_guard lock(mutex_);
    // The lowest id from FirstAddedId that neither the live texts nor the
    // texts put aside use, so that Reopen cannot bring back a clash.
    StringId id = FirstAddedId;
    // Both maps are sorted, so one iterator in each can advance along with `id` and a single pass
    // finds the gap. With the first two ids live and the third put aside, the fourth is given.
    auto live = texts_.lower_bound(id);
    std::optional<TextMap::const_iterator> aside;
    if (released_) {
        aside = released_->lower_bound(id);
    }
    for (;;) {
        bool used = false;
        if (live != texts_.end() && live->first == id) {
            ++live;
            used = true;
        }
        // Tested even when the live map already matched: an id present in both maps must advance
        // both iterators, or the one left behind would match no later id.
        if (aside && *aside != released_->end() && (*aside)->first == id) {
            ++*aside;
            used = true;
        }
        if (!used) {
            break;
        }
        // Checked before the increment, which would otherwise overflow at the highest id.
        if (id == MaxStringId) {
            return NoStringId;
        }
        ++id;
    }
    texts_[id] = UpToNul(text);
    return id;
}

bool UserTextStore::Lookup(StringId textId, std::string& out) const {
    std::lock_guard lock(mutex_);
    const auto found = texts_.find(textId);
    if (found == texts_.end()) {
        out.clear();
        return false;
    }
    // Copied under the lock, so a later Store or Remove cannot affect what the caller holds.
    out = found->second;
    return true;
}

bool UserTextStore::Remove(StringId textId) {
    std::lock_guard lock(mutex_);
    // The text is erased from both maps, or Reopen would bring it back. Two separate statements
    // make sure that the second erase is not skipped when the first succeeds.
    const bool removedLive = texts_.erase(textId) != 0;
    const bool removedAside = released_ && released_->erase(textId) != 0;
    return removedLive || removedAside;
}

std::size_t UserTextStore::GetCount() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

bool UserTextStore::Open(const std::filesystem::path& folder, std::string_view fileName) {
    if (!CheckFileName(folder, fileName)) {
        return false;
    }
    const std::filesystem::path path = folder / fileName;
    std::vector<std::uint8_t> bytes;
    // Reading and parsing happen before the lock is taken, so lookups do not wait for the disk.
    const FileReadResult read = StringTableFile::ReadFileBytes(path, bytes);
    StringTableFile file;
    bool ok = true;
    // A missing file passes both branches: `ok` stays true and `file` stays without entries.
    if (read == FileReadResult::Ok) {
        ok = file.Parse(bytes, path.string());
    } else if (read != FileReadResult::Missing) {
        WriteDebugLogLine("user texts: cannot read %s (%s)", path.c_str(), DescribeFileReadResult(read));
        ReportWarning(__LINE__, __FILE__, "read == FileReadResult::Ok",
                      "user text file unreadable; store empty");
        ok = false;
    }
    TextMap texts;
    for (std::size_t i = 0; i < file.GetEntryCount(); ++i) {
        // The end hint makes insertion cheap when ids ascend, as BuildImage writes them. If an id
        // occurs twice, the first entry is kept.
        texts.emplace_hint(texts.end(), file.GetIdAt(i), std::string(file.GetTextAt(i)));
    }
    std::lock_guard lock(mutex_);
    texts_ = std::move(texts);
    // Besides dropping the old texts, this ends the released state.
    released_.reset();
    file_ = path;
    return ok;
}

bool UserTextStore::Unmarshal(std::span<const std::uint8_t> image) {
    StringTableFile file;
    if (!file.Parse(image, "peer texts")) {
        ReportWarning(__LINE__, __FILE__, "file.Parse(image)", "the texts from a peer are refused");
        return false;
    }
    TextMap texts;
    for (std::size_t i = 0; i < file.GetEntryCount(); ++i) {
        texts.emplace_hint(texts.end(), file.GetIdAt(i), std::string(file.GetTextAt(i)));
    }
    std::lock_guard lock(mutex_);
    // While released, the peer's texts replace those put aside. They answer only after Reopen,
    // where texts stored in the meantime win over them.
    if (released_) {
        released_ = std::move(texts);
    } else {
        texts_ = std::move(texts);
    }
    return true;
}

bool UserTextStore::WriteFile() {
    // Held from building the image to the end of the write, so two calls cannot finish in the
    // wrong order and leave the older image in the file.
    std::lock_guard writeLock(writeMutex_);
    std::filesystem::path path;
    std::string image;
    {
        // Path and image are taken under one lock, so a Release running alongside cannot clear one
        // between the two.
        std::lock_guard lock(mutex_);
        path = file_;
        if (!path.empty()) {
            image = BuildImage(texts_);
        }
    }
    if (path.empty()) {
        WriteDebugLogLine("user texts: not written, the store has no file");
        return false;
    }
    if (image.size() > StringTableFile::MaxFileSize) {
        // A file the reader would refuse is no better than none.
        ReportWarning(__LINE__, __FILE__, "image.size() <= MaxFileSize", "user texts too large to write");
        return false;
    }
    if (!platform::WriteFileAtomically(path, image)) {
        WriteDebugLogLine("user texts: writing %s failed; the file is left as it was", path.c_str());
        return false;
    }
    return true;
}

void UserTextStore::Release() {
    std::lock_guard lock(mutex_);
    // If id 7 is "a" aside and "b" live, "b" is what remains.
    if (released_) {
        // Released twice: the newer texts win over those already put aside.
        for (auto& [id, text] : texts_) {
            (*released_)[id] = std::move(text);
        }
    } else {
        released_ = std::move(texts_);
    }
    // Needed after both branches: the merge leaves the ids behind with moved-from texts, and a
    // moved-from map has no guaranteed content.
    texts_.clear();
    file_.clear();
}

bool UserTextStore::Reopen(const std::filesystem::path& folder, std::string_view fileName) {
    if (!CheckFileName(folder, fileName)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // If the store was not released, only the file path changes.
    if (released_) {
        TextMap texts = std::move(*released_);
        released_.reset();
        // Texts stored since the release overwrite those put aside under the same id; the others
        // are kept.
        for (auto& [id, text] : texts_) {
            texts[id] = std::move(text);
        }
        texts_ = std::move(texts);
    }
    file_ = folder / fileName;
    return true;
}

std::filesystem::path UserTextStore::GetFilePath() const {
    std::lock_guard lock(mutex_);
    return file_;
}

std::string UserTextStore::Marshal() const {
    std::lock_guard lock(mutex_);
    return BuildImage(texts_);
}

// Takes no lock itself, so callers hold mutex_ while they pass texts_. Entries come out in
// ascending id order, and an empty map gives the signature alone.
std::string UserTextStore::BuildImage(const TextMap& texts) {
    std::string image;
    StringTableFile::AppendSignature(image);
    for (const auto& [id, text] : texts) {
        StringTableFile::AppendEntry(image, id, text);
    }
    return image;
}

}  // namespace wf
