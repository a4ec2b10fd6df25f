// The local store: a small persistent key-value store under a name ("Pemberlo"), kept as one
// JSON object in a file "<name>.json" in a folder.
//
// Values are numbers, texts or no value (null), and the three stay apart. The file is read
// once, when the store is opened, as a regular file within kMaxFileBytes (a FIFO or a device at
// its name is never waited on or read); a missing file is an empty store, and a file that cannot
// be read or parsed is ignored with one trace line (the store starts empty). Entries of another
// kind (objects, arrays, booleans) or of absurd size are dropped one by one. flush() writes the
// whole store atomically, as compact JSON: a temporary file of a fresh name, created exclusively
// in the same folder (readable by the user only), fsync, rename over the old one. Nothing planted
// in the folder is followed: a link at the store's own name is replaced, not written through. A
// failed write leaves the old file as it was and is traced and said on stderr, with its cause;
// so is a store that would come to more than kMaxFileBytes, which the next start could not read.
//
// Without a folder (none given, and neither XDG_DATA_HOME nor HOME set to an absolute path) the
// store is kept in memory for this run only, which is said once when it is opened; flush() then
// writes nothing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/core/value.h"

namespace platform {

class LocalStore {
public:
    // Files larger than this are not read; texts longer than this are dropped.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr std::size_t kMaxTextBytes = 4096;

    // Opens the store `name` in `folder` (empty: defaultFolder()) and reads its file.
    static std::shared_ptr<LocalStore> open(const std::string& name, const std::string& folder = {});
    // $XDG_DATA_HOME/tallimoo, else ~/.local/share/tallimoo; a variable that is unset, empty or
    // relative is passed over, and "" when both are: the current folder is no place for the
    // player's settings.
    static std::string defaultFolder();

    // The stored value, or undefined when the key is not stored.
    Value get(const std::string& key) const;
    bool has(const std::string& key) const { return data_.count(key) != 0; }
    // Stores a number, a text or null; undefined removes the key. Other values are refused
    // (returns false).
    bool set(const std::string& key, const Value& value);
    void remove(const std::string& key) { data_.erase(key); }
    const std::map<std::string, Value>& entries() const { return data_; }

    // Writes the store to its file. Returns whether the write succeeded (false for a store kept
    // in memory only).
    bool flush();

    // Whether the store has a file; false when it is kept for this run only.
    bool persistent() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    void load();

    std::string name_;
    std::string folder_;
    std::string path_;
    std::map<std::string, Value> data_;
};

}  // namespace platform
