/*
 * Steps a Theora clip along by elapsed time and keeps its picture in texture_. Play has Open bring
 * the right decoder into decoder_, then decodes frame 0; Update feeds Advance, which decodes up to
 * the frame due and loops or stops at the end. Decoders for other files wait in prepared_ and
 * trade places with decoder_. A fault goes through Failed, which closes the decoder and stops
 * playing.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/video/TheoraDecoder.h"

namespace engine::video {

VideoPlayer::VideoPlayer() : decoder_(std::make_unique<TheoraDecoder>()) {
    texture_.name = "VideoPlayer";
}

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Cloneable<VideoPlayer>(other),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      decoder_(std::make_unique<TheoraDecoder>()),
      texture_(other.texture_) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Fields(FieldVisitor& v) {
    v.Computed("clip", [&] { return clip_ ? clip_->name : std::string(); });
    v.Field("isPlaying", playing_);
    v.Field("isLooping", isLooping);
    v.Field("failed", failed_);
    v.Field("frame", shown_);
}

void VideoPlayer::SetClip(const VideoClip* clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = clip;
    failed_ = false;
}

void VideoPlayer::Failed(const std::string& why) {
    playing_ = false;
    failed_ = true;
    decoder_->Close();
    openPath_.clear();
    // Remembering the path last reported keeps repeated plays of one broken clip to a single log
    // line.
    if (!clip_ || reportedPath_ == clip_->path) return;
    reportedPath_ = clip_->path;
    if (gameObject())
        log().Error("Video clip \"" + clip_->name + "\" (" + clip_->path + ") cannot be played: it " + why);
}

void VideoPlayer::Prepare(const VideoClip* clip) {
    if (!clip) return;
    if (decoder_->isOpen() && openPath_ == clip->path) return;
    for (const OpenFile& f : prepared_)
        if (f.path == clip->path) return;
    auto decoder = std::make_unique<TheoraDecoder>();
    if (!decoder->Open(clip->path)) return;
    prepared_.push_back({clip->path, std::move(decoder)});
}

int VideoPlayer::openClips() const {
    return static_cast<int>(prepared_.size()) + (decoder_->isOpen() ? 1 : 0);
}

bool VideoPlayer::Open() {
    if (decoder_->isOpen() && openPath_ == clip_->path) {
        decoder_->Rewind();
        return true;
    }
    for (std::size_t i = 0; i < prepared_.size(); ++i) {
        OpenFile& f = prepared_[i];
        if (f.path != clip_->path) continue;
        // The clip that played stays open in the prepared one's place, for when it comes round again.
        std::swap(f.decoder, decoder_);
        std::swap(f.path, openPath_);
        // The slot now holds what decoder_ held before. If no file was open there, the slot is
        // dropped: the last entry takes its place, as the order does not matter.
        if (!f.decoder->isOpen() || f.path.empty()) {
            if (i + 1 != prepared_.size()) f = std::move(prepared_.back());
            prepared_.pop_back();
        }
        // One that has not decoded yet stands where a fresh open leaves it.
        if (decoder_->framesDecoded() > 0) decoder_->Rewind();
        return true;
    }
    openPath_.clear();
    if (!decoder_->Open(clip_->path)) {
        Failed(decoder_->error());
        return false;
    }
    openPath_ = clip_->path;
    return true;
}

void VideoPlayer::Play() {
    if (!clip_) return;
    playing_ = false;
    if (!Open()) return;
    time_ = 0.0;
    shown_ = -1;
    if (!decoder_->NextFrame(&texture_)) {
        Failed(decoder_->error().empty() ? "holds no frames" : decoder_->error());
        return;
    }
    failed_ = false;
    shown_ = 0;
    ++framesShown_;
    playing_ = true;
}

// The decoder stays open on its file, so playing the same clip again only rewinds.
void VideoPlayer::Stop() {
    playing_ = false;
}

void VideoPlayer::Advance(double seconds) {
    // Written as a negated comparison so that NaN is refused too.
    if (!playing_ || !(seconds > 0.0)) return;
    const double fps = decoder_->fps();
    time_ += seconds;
    // One pass of a clip is at most a few minutes of frames at 240 fps: well inside an int.
    int due = static_cast<int>(time_ * fps);
    while (shown_ < due) {
        // At 30 fps, 0.11 s from the start makes frame 3 due: 1 and 2 are only decoded, 3 is
        // converted.
        const bool convert = shown_ + 1 == due;
        if (decoder_->NextFrame(&texture_, convert)) {
            ++shown_;
            if (convert) ++framesShown_;
            continue;
        }
        // NextFrame returns false for damage as well as for the end; the error text tells them
        // apart.
        if (!decoder_->error().empty() || !decoder_->isOpen()) {
            Failed(decoder_->error());
            return;
        }
        // The end of the clip.
        const int length = shown_ + 1;
        // length is 0 when the pass gave no frame at all; looping would then never end.
        if (!isLooping || length <= 0) {
            playing_ = false;
            time_ = static_cast<double>(shown_) / fps;
            return;
        }
        decoder_->Rewind();
        // With 10 frames at 10 fps and 1.25 s gone, due goes from 12 to 2 and time_ to 0.25, so
        // the loop decodes frames 0 and 1 and converts 2.
        time_ -= static_cast<double>(length) / fps;
        if (time_ < 0.0) time_ = 0.0;
        due -= length;
        shown_ = -1;
        if (due < 0) due = 0;
    }
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    Advance(engine().time.unscaledDeltaTime);
}

void VideoPlayer::OnDisable() {
    Stop();
}

}  // namespace engine::video
