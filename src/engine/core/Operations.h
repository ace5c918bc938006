#pragma once
// Scene-bound operations by name ("UiManager.SellBtn"): what a button calls, and what the scenario
// runner's `call` command calls. The scene builder registers them; operations report nothing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Operations {
public:
    using Fn = std::function<void(std::optional<int> arg)>;
    /// Registers (or replaces) `name`.
    void Register(std::string name, Fn fn) { ops_[std::move(name)] = std::move(fn); }
    void Register(std::string name, std::function<void()> fn) {
        ops_[std::move(name)] = [f = std::move(fn)](std::optional<int>) { f(); };
    }
    /// Runs `name`; false when no operation has that name.
    bool Call(std::string_view name, std::optional<int> arg = std::nullopt) const {
        auto it = ops_.find(std::string(name));
        if (it == ops_.end()) return false;
        it->second(arg);
        return true;
    }
    bool Has(std::string_view name) const { return ops_.count(std::string(name)) != 0; }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : ops_) out.push_back(k);
        return out;
    }

private:
    std::map<std::string, Fn, std::less<>> ops_;
};

}  // namespace engine
