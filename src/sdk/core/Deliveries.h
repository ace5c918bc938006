#pragma once
// Where the stand-in SDKs hand their answers to the game: a callback is queued with a delay in
// real (unscaled) seconds and runs on the main thread after LateUpdate of the first frame at or past
// that time, never inside the call that queued it. Real SDKs answer on their own threads and the
// game's glue posts the answer to the main thread; this is that post, without the thread.
// Real time, not scaled: a slow motion in the game does not slow an SDK down.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {
class Engine;
}

namespace sdk {

class Deliveries final : public engine::FrameSystem {
public:
    /// Answers the queues have room for from the start; more grow them.
    static constexpr std::size_t kRoom = 32;

    /// Joins the engine's frame; the engine must outlive this.
    explicit Deliveries(engine::Engine& engine);
    ~Deliveries() override;
    Deliveries(const Deliveries&) = delete;
    Deliveries& operator=(const Deliveries&) = delete;

    /// Runs `answer` after `seconds` of real time (0 or less: after the coming LateUpdate).
    void After(double seconds, std::function<void()> answer);
    /// Answers queued and not yet run.
    std::size_t Pending() const { return pending_.size(); }

    void AfterLateUpdate() override;

private:
    struct Item {
        double due = 0.0;
        std::function<void()> answer;
    };
    engine::Engine& engine_;
    std::vector<Item> pending_;
    std::vector<Item> running_;  ///< the due batch; an answer may queue another for a later frame
};

}  // namespace sdk
