/*
 * Keeps one entry per class name, holding its factory and the children the artwork must provide,
 * and looks entries up by exact name.
 */
#include "platform/core/class_registry.h"

namespace platform {

void ClassRegistry::add(const std::string& className, Factory factory, std::vector<std::string> requiredChildren,
                        std::vector<std::pair<std::string, int>> numberedChildren) {
    // Assignment by key, so adding a class name again replaces its earlier entry.
    entries_[className] = Entry{std::move(factory), std::move(requiredChildren), std::move(numberedChildren)};
}

const ClassRegistry::Entry* ClassRegistry::find(const std::string& className) const {
    auto it = entries_.find(className);
    // Null for an unregistered name; otherwise a pointer to the stored entry.
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace platform
