// The registry of the C++ classes that artwork symbols name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class MovieClip;

// Factories of the C++ classes that artwork symbols name.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;
    struct Entry {
        Factory factory;
        // Instance names the class reaches on its clip; the loader checks the artwork has them.
        std::vector<std::string> requiredChildren;
        // Numbered children "prefix1", "prefix2", ... that must be present without gaps from 1
        // up to the count.
        std::vector<std::pair<std::string, int>> numberedChildren;
    };
    void add(const std::string& className, Factory factory, std::vector<std::string> requiredChildren = {},
             std::vector<std::pair<std::string, int>> numberedChildren = {});
    template <class T>
    void add(const std::string& className, std::vector<std::string> requiredChildren = {},
             std::vector<std::pair<std::string, int>> numberedChildren = {}) {
        add(className, [] { return std::make_shared<T>(); }, std::move(requiredChildren), std::move(numberedChildren));
    }
    const Entry* find(const std::string& className) const;
    bool has(const std::string& className) const { return find(className) != nullptr; }

private:
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace platform
