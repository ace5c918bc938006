#pragma once
// The social network's SDK as the analytics reporter calls it at launch: initialise with a
// completion callback, then report an app activation.

#include <functional>
#include <nlohmann/json.hpp>

namespace sdk {

class Social {
public:
    virtual ~Social() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts initialising; `done` runs later, on the main thread between frames, whether it
    /// succeeded or not (ask IsInitialized).
    virtual void Init(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    /// What the SDK holds, for the state dump.
    virtual nlohmann::json ToJson() const = 0;
};

}  // namespace sdk
