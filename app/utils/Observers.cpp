/*
 * Keeps an ordered list of listener records for each notification name, and calls each record's
 * named method on its receiver when that name is sent. Two records match when both func and
 * thisObj are strictly equal, so addListener ignores a repeated pair and each removal takes out
 * only the first match. addListener, sendNotify and removeListener all create a name's list on
 * first use.
 */
#include "app/utils/Observers.h"

namespace utils {

using platform::Value;

Observers::Record Observers::makeRecord(const Value& thisObj, const std::string& func) {
    return platform::Record::make({{"thisObj", thisObj}, {"func", func}});
}

// Matches by field values rather than record identity, so a fresh makeRecord with the same pair
// finds the stored record.
int Observers::find_listener(const std::vector<Record>& list, const Record& listener) {
    if (!listener) return -1;
    Value func = listener->get("func");
    Value thisObj = listener->get("thisObj");
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        if (list[i]->get("func").strictEquals(func) && list[i]->get("thisObj").strictEquals(thisObj))
            return static_cast<int>(i);
    }
    return -1;
}

void Observers::addListener(const std::string& name, const Record& listener) {
    auto& list = listeners[name];
    if (find_listener(list, listener) == -1) list.push_back(listener);
}

void Observers::sendNotify(const std::string& name, const Value& data) {
    // Look the list up at every step: a called method may add or remove records.
    listeners[name];
    for (size_t i = 0; i < listeners[name].size(); ++i) {
        // Holding a shared_ptr copy keeps the record alive if the called method removes it.
        Record record = listeners[name][i];
        if (!record) continue;
        Value thisObj = record->get("thisObj");
        if (!thisObj.isObject()) continue;
        // The method is looked up by name when the notification is sent, so the receiver's current
        // member is the one called.
        Value method = thisObj.asObject()->get(record->get("func").toString());
        auto fn = method.as<platform::Function>();
        // The throw ends the walk, and the remaining records get no call.
        if (!fn) throw platform::ScriptError("TypeError: " + record->get("func").toString() + " is not a function");
        Value args[] = {Value(name), data};
        fn->call(thisObj, args);
    }
}

void Observers::removeListener(const std::string& name, const Record& listener) {
    auto& list = listeners[name];
    int pos = find_listener(list, listener);
    if (pos >= 0) list.erase(list.begin() + pos);
}

// Lists left empty stay in the map under their names.
void Observers::removeListenerByBody(const Record& listener) {
    for (auto& [name, list] : listeners) {
        int pos = find_listener(list, listener);
        if (pos >= 0) list.erase(list.begin() + pos);
    }
}

void Observers::destroy() { listeners.clear(); }

const std::vector<Observers::Record>* Observers::listFor(const std::string& name) const {
    auto it = listeners.find(name);
    return it == listeners.end() ? nullptr : &it->second;
}

}  // namespace utils
