#pragma once
// Plays a VideoClip into a picture that a UI image or a sprite shows: set the clip, Play, Stop,
// loop. Frames follow unscaled time, so a slow motion of the game does not slow a clip down.
//
// Only the frame due is converted to pixels: frames that a long frame of the game skipped are
// decoded (later frames are built on them) but never converted, so a stall costs little. Playing
// opens the clip's file and sizes the picture; after that a frame allocates nothing, looping
// included. Prepare opens a clip ahead of its first play and keeps it open, so that playing it (or
// going back to it from another clip) only rewinds: a player switching among a few clips in play
// opens none of them there. The clip's audio is not played: clips are shown muted on a screen that has its
// own sound.
//
// A clip that cannot be opened or turns out damaged stops the player with failed() set and one
// error line naming the clip and the fault (once per clip, however often it is played again).

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Picture.h"
#include "engine/scene/Component.h"
#include "engine/video/VideoClip.h"

namespace engine::video {

class TheoraDecoder;

class VideoPlayer : public Cloneable<VideoPlayer> {
public:
    VideoPlayer();
    /// A copy has the same settings and clip but starts stopped, with its own picture.
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    const char* TypeName() const override { return "VideoPlayer"; }
    void Fields(FieldVisitor& v) override;

    bool isLooping = true;     ///< start again after the last frame (default), or stop on it
    bool playOnAwake = false;  ///< start playing when the object wakes

    /// The clip to play (not owned; must outlive the player). A different clip stops the player.
    void SetClip(const VideoClip* clip);
    const VideoClip* clip() const { return clip_; }
    /// Opens `clip`'s file now and keeps it open beside the clip playing, so that a later Play of it
    /// rewinds instead of opening (which reads the file and builds the decoder). A clip that cannot
    /// be opened is left for Play to report. Without a clip, or one held open already, nothing
    /// happens. A copy of the player prepares nothing.
    void Prepare(const VideoClip* clip);
    /// Clip files held open, the one playing included.
    int openClips() const;
    /// Plays the clip from its first frame, which is shown at once. Without a clip nothing happens;
    /// a clip that cannot be opened sets failed() instead. Playing while playing starts over.
    void Play();
    /// Stops; the picture keeps the frame last shown. The next Play starts from the first frame.
    void Stop();
    /// Moves the clip on by `seconds` of real time (the Update does this with unscaled delta time).
    void Advance(double seconds);

    bool isPlaying() const { return playing_; }
    /// The current clip could not be played (missing, not Ogg Theora, damaged).
    bool failed() const { return failed_; }
    /// Index of the frame shown in the clip, -1 before the first one.
    int frame() const { return shown_; }
    /// Frames converted to pixels since the player was made (a measure of the work done).
    long long framesShown() const { return framesShown_; }
    /// The frame shown, for an image or sprite to draw; empty until a clip has played.
    const render::Picture& texture() const { return texture_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Open();
    void Failed(const std::string& why);

    /// A decoder held open for a clip file (clips sharing a file share it).
    struct OpenFile {
        std::string path;
        std::unique_ptr<TheoraDecoder> decoder;
    };

    const VideoClip* clip_ = nullptr;
    std::unique_ptr<TheoraDecoder> decoder_;
    std::string openPath_;  ///< the file the decoder holds (clips sharing a file share it)
    /// Prepared files not playing now; the one playing swaps places with the next one asked for.
    std::vector<OpenFile> prepared_;
    render::Picture texture_;
    bool playing_ = false;
    bool failed_ = false;
    std::string reportedPath_;  ///< the last clip file whose fault was logged
    double time_ = 0.0;         ///< seconds since the first frame of this pass through the clip
    int shown_ = -1;
    long long framesShown_ = 0;
};

}  // namespace engine::video
