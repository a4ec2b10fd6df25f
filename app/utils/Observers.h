// The named-notification hub. A listener is a record with `thisObj` (the receiver) and `func`
// (the name of the receiver's method, called as method(name, data)).
//
// Walking rule of sendNotify: by position from 0 while the position is below the list's current
// length, so a record removed during the walk lets the next one move into its place unvisited,
// and a record appended during the walk is called in the same walk. Records whose thisObj is
// null stay listed and are skipped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace utils {

class Observers {
public:
    using Record = std::shared_ptr<platform::Object>;

    void addListener(const std::string& name, const Record& listener);
    void sendNotify(const std::string& name, const platform::Value& data);
    void removeListener(const std::string& name, const Record& listener);
    void removeListenerByBody(const Record& listener);
    void destroy();

    // Position of the first record equal to listener (same func, same thisObj), or -1.
    static int find_listener(const std::vector<Record>& list, const Record& listener);
    // A fresh record {thisObj, func}.
    static Record makeRecord(const platform::Value& thisObj, const std::string& func);

    // The list for a name (tests); null when the name was never used.
    const std::vector<Record>* listFor(const std::string& name) const;

private:
    std::map<std::string, std::vector<Record>> listeners;
};

}  // namespace utils
