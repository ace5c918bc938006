/*
 * Keeps a picture's pixels together with the identity that texture caches know it by. An id stands
 * for one set of contents: a copy takes a fresh id, while a move carries id and revision along
 * with the pixels. Ids given up by destruction or assignment collect in one list shared by the
 * program and guarded by a mutex, until TakeRetired empties it.
 */
#include "engine/render/Picture.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace engine::render {

namespace {
std::mutex gRetiredMutex;
std::vector<std::uint64_t>& RetiredIds() {
    static std::vector<std::uint64_t> ids;
    return ids;
}
}  // namespace

Picture::~Picture() {
    Retire();
}

void Picture::Retire() {
    if (width_ == 0 || height_ == 0) return;  // never uploaded: no texture to let go
    const std::lock_guard lock(gRetiredMutex);
    std::vector<std::uint64_t>& ids = RetiredIds();
    // A full list drops its oldest half, 2048 of 4096 ids, so the shifting is paid once in many
    // calls rather than on each one.
    if (ids.size() >= kMaxRetired)
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kMaxRetired / 2));
    ids.push_back(id_);
}

void Picture::TakeRetired(std::vector<std::uint64_t>& out) {
    out.clear();
    const std::lock_guard lock(gRetiredMutex);
    // Swapping keeps the lock short and leaves the caller's emptied storage for the next ids.
    out.swap(RetiredIds());
}

std::uint64_t Picture::NextId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, as only uniqueness matters; counting from 1 leaves 0 unused.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(std::string pictureName, int width, int height)
    : name(std::move(pictureName)), id_(NextId()) {
    Resize(width, height);
}

Picture::Picture(const Picture& other)
    : name(other.name),
      pivot(other.pivot),
      border(other.border),
      shape(other.shape),
      id_(NextId()),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_) {}

Picture& Picture::operator=(const Picture& other) {
    if (this == &other) return *this;
    // Must run before the size and id are overwritten, since it reads both.
    Retire();
    name = other.name;
    pivot = other.pivot;
    border = other.border;
    shape = other.shape;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    id_ = NextId();
    return *this;
}

Picture::Picture(Picture&& other) noexcept
    : name(std::move(other.name)),
      pivot(other.pivot),
      border(other.border),
      shape(std::move(other.shape)),
      id_(other.id_),
      revision_(other.revision_),
      width_(other.width_),
      height_(other.height_),
      pixels_(std::move(other.pixels_)) {
    // The emptied source must not share an id with the picture that now holds its pixels.
    other.id_ = NextId();
    // With no size, the source's destructor retires nothing.
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this == &other) return *this;
    Retire();
    name = std::move(other.name);
    pivot = other.pivot;
    border = other.border;
    shape = std::move(other.shape);
    id_ = other.id_;
    revision_ = other.revision_;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    other.id_ = NextId();
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    return *this;
}

std::uint32_t Picture::At(int x, int y) const {
    return Contains(x, y) ? pixels_[IndexOf(x, y)] : 0u;
}

void Picture::Set(int x, int y, std::uint32_t rgba) {
    // The revision is not raised here, so call MarkChanged() after a run of writes.
    if (Contains(x, y)) pixels_[IndexOf(x, y)] = rgba;
}

void Picture::Resize(int width, int height) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    // Widened before multiplying; assign also clears old pixels when the size stays the same.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u);
    ++revision_;
}

}  // namespace engine::render
