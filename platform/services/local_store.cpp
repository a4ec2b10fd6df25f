#include "platform/services/local_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/core/escape_controls.h"
#include "platform/core/regular_file.h"
#include "platform/core/runtime.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

bool storable(const Value& v) {
    if (v.isNull()) return true;
    if (v.isNumber()) return std::isfinite(v.asNumber());
    if (v.isString()) return v.asString().size() <= LocalStore::kMaxTextBytes;
    return false;
}

// A JSON entry as a store value; undefined when it is of another kind or out of range.
Value fromJson(const json& j) {
    Value v;
    if (j.is_null())
        v = Value(nullptr);
    else if (j.is_number_integer() || j.is_number_float())
        v = Value(j.get<double>());
    else if (j.is_string())
        v = Value(j.get<std::string>());
    return storable(v) ? v : Value();
}

json toJson(const Value& v) {
    if (v.isNumber()) {
        double d = v.asNumber();
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return json(static_cast<int64_t>(d));
        return json(d);
    }
    if (v.isString()) return json(v.asString());
    return json(nullptr);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string LocalStore::defaultFolder() {
    // A relative folder is ignored, as the base-directory rules say: it would put the store in
    // whatever folder the game was started from.
    auto absolute = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && fs::path(value).is_absolute() ? value : nullptr;
    };
    if (const char* xdg = absolute("XDG_DATA_HOME")) return (fs::path(xdg) / "tallimoo").string();
    if (const char* home = absolute("HOME")) return (fs::path(home) / ".local" / "share" / "tallimoo").string();
    return "";
}

std::shared_ptr<LocalStore> LocalStore::open(const std::string& name, const std::string& folder) {
    auto store = std::make_shared<LocalStore>();
    store->name_ = name;
    store->folder_ = folder.empty() ? defaultFolder() : folder;
    if (store->folder_.empty()) {
        std::string line = "local store " + name +
                           ": neither XDG_DATA_HOME nor HOME is set to an absolute path; the settings are kept for this run only";
        trace(line);
        std::cerr << "tallimoo: " << oneLine(line) << "\n";
        return store;
    }
    store->path_ = (fs::path(store->folder_) / (name + ".json")).string();
    store->load();
    return store;
}

void LocalStore::load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;  // first launch
    // Opened once, without waiting, and checked on the open file: what is read is the regular
    // file that was checked, within the bound, even if the name is swapped meanwhile.
    std::string text;
    std::string fault = readRegularFile(path_, kMaxFileBytes, text);
    auto ignore = [this](const std::string& why) {
        data_.clear();
        trace("local store " + path_ + " ignored: " + why);
    };
    if (!fault.empty()) return ignore(fault);
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return ignore("not valid JSON");
    if (!doc.is_object()) return ignore("not a JSON object");
    for (const auto& [key, entry] : doc.items()) {
        Value v = fromJson(entry);
        if (!v.isUndefined()) data_[key] = v;
    }
}

Value LocalStore::get(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? Value() : it->second;
}

bool LocalStore::set(const std::string& key, const Value& value) {
    if (value.isUndefined()) {
        data_.erase(key);
        return true;
    }
    if (!storable(value)) return false;
    data_[key] = value;
    return true;
}

bool LocalStore::flush() {
    if (!persistent()) return false;  // kept for this run only, as said when it was opened
    json doc = json::object();
    for (const auto& [key, value] : data_) doc[key] = toJson(value);
    // Compact: the file must stay within what the next start reads.
    std::string bytes = doc.dump() + "\n";

    // Said on stderr as well as in the trace: the player's settings now live only as long as
    // this run, and the file keeps what it held before.
    auto refuse = [&](const std::string& why) {
        std::string line = "local store " + path_ + " not written: " + why;
        trace(line);
        std::cerr << "tallimoo: " << oneLine(line) << " (an earlier file is left as it was)\n";
        return false;
    };
    auto fail = [&](const char* step) { return refuse(std::string(step) + ": " + std::strerror(errno)); };
    if (bytes.size() > kMaxFileBytes)
        return refuse(std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                      " a start reads");
    // The folder's own failure is the cause to name (permission denied, say), not the missing
    // folder that the next step would meet.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        errno = ec.value();
        return fail("create the folder");
    }
    // The temporary file gets a fresh name and is created exclusively: others may write to the
    // folder, and a link planted at a known name would be followed, a leftover entry would block.
    std::string temp = (fs::path(folder_) / ("." + name_ + ".json.XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("open");
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        ::unlink(temp.c_str());
        return fail("write");
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail("rename");
    }
    // Make the rename itself durable.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platform
