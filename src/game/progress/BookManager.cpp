/*
 * Builds the fish book and keeps its pictures in step with the saved catches. Initialized creates
 * one black entry per picture; FishSave records a catch in the preferences, and BookSave later
 * turns recorded entries white and refreshes the count. The species number is the shared index: it
 * selects the picture, the catalogue row, the FishImgList slot and the child of the container, so
 * all four must keep the same order. A colour shows what the last BookSave found, while IsCaught
 * reads the preferences directly.
 */
#include "game/progress/BookManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/hub/GameManager.h"
#include "game/progress/UiManager.h"

namespace {

// Entry colours double as state and are compared exactly, here and in BookFish. Any tint or fade
// on a picture would drop it from the count and stop it reacting to taps.
const engine::render::Color kCaught{1.0f, 1.0f, 1.0f, 1.0f};
const engine::render::Color kSilhouette{0.0f, 0.0f, 0.0f, 1.0f};

// Null when any link from the hub to the catalogue is absent; entries are then built without stars
// and no card opens.
const std::vector<FishInformation>* Rows() {
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->googleSheetManager || !gm->googleSheetManager->FishInfo) return nullptr;
    return &gm->googleSheetManager->FishInfo->FishDataList;
}

const std::vector<const engine::render::Picture*>* Pictures() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->uiManager ? &gm->uiManager->FishImgList : nullptr;
}

}  // namespace

void BookManager::Initialized() {
    // Entries come first, since the loop below can only blacken pictures that AddBookFish has put
    // in FishImgList.
    AddBookFish();
    for (engine::ui::Image* image : FishImgList)
        if (image) image->color = kSilhouette;
    const OP* pool = GameManager::instance ? GameManager::instance->Op : nullptr;
    // Addresses, so the loop writes straight into the fields; level 1 sits at index 0. A level
    // without pool queues takes its count from the catalogue helper instead.
    int* counts[] = {&lv1_FishCount, &lv2_FishCount, &lv3_FishCount,
                     &lv4_FishCount, &lv5_FishCount, &lv6_FishCount};
    for (int lv = FishData::kMinLevel; lv <= FishData::kMaxLevel; ++lv) {
        const std::vector<OP::Queue*>* queues = pool ? pool->LevelQueues(lv) : nullptr;
        *counts[lv - 1] = queues ? static_cast<int>(queues->size()) : FishData::SpeciesCountOfLevel(lv);
    }
}

// Each call appends a whole set of entries, so it must run once per book; a second set would push
// the indices past the species numbers.
void BookManager::AddBookFish() {
    const auto* pictures = Pictures();
    if (!bookFish || !bookFishParents || !pictures) {
        log().Error("BookManager.AddBookFish: the entry template, its container or the pictures are missing");
        return;
    }
    const auto* rows = Rows();
    engine::Scene& scene = *gameObject()->scene();
    FishImgList.reserve(pictures->size());
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        engine::GameObject* entry = scene.Instantiate(*bookFish, bookFishParents);
        // Named by species number, so a script can tap one entry among the 45 copies.
        entry->name = "BookFish" + std::to_string(i);
        entry->transform()->localScale = glm::vec3(1.0f);
        entry->SetActive(true);
        engine::Transform* pictureChild = entry->transform()->GetChild(kPictureChild);
        auto* image = pictureChild ? pictureChild->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
        if (image) image->sprite = (*pictures)[i];
        // Pushed even when null: skipping an entry without an image would shift every later
        // species down by one.
        FishImgList.push_back(image);

        // A species without a catalogue row counts as level 0 and gets no stars, but its entry
        // stays.
        const int level = rows && i < rows->size() ? (*rows)[i].FishLv : 0;
        engine::Transform* stars = entry->transform()->GetChild(kStarsChild);
        if (!stars || !starImg) continue;
        for (int s = 0; s < level && s < kInformationStars; ++s) {
            engine::GameObject* star = scene.Instantiate(*starImg, stars->gameObject());
            star->transform()->localScale = glm::vec3(1.0f);
            star->SetActive(true);
        }
    }
}

// Writes the flag only. The entry stays black until the next BookSave, and catching the same
// species again just stores 1 once more.
void BookManager::FishSave(int lv, int num) {
    if (lv < FishData::kMinLevel || lv > FishData::kMaxLevel) return;
    engine().prefs.SetInt(game::save::FishBookKey(lv, num), 1);
}

bool BookManager::IsCaught(int lv, int num) const {
    // A level outside the range reads as caught, so it can never look like a first catch; FishSave
    // ignores the same levels.
    if (lv < FishData::kMinLevel || lv > FishData::kMaxLevel) return true;
    return engine().prefs.GetInt(game::save::FishBookKey(lv, num), 0) == 1;
}

int BookManager::LevelCount(int lv) const {
    const int counts[] = {lv1_FishCount, lv2_FishCount, lv3_FishCount,
                          lv4_FishCount, lv5_FishCount, lv6_FishCount};
    return lv >= FishData::kMinLevel && lv <= FishData::kMaxLevel ? counts[lv - 1] : 0;
}

// Walks the levels with base as the first species number of each. If level 1 holds 9 species and
// level 2 holds 8, level 3 starts at 17. The level counts must therefore be filled first and agree
// with the numbering used in the save keys.
void BookManager::BookSave() {
    int base = 0;
    for (int lv = FishData::kMinLevel; lv <= FishData::kMaxLevel; ++lv) {
        const int count = LevelCount(lv);
        for (int i = 0; i < count; ++i) {
            const int num = base + i;
            // Leaves only the inner loop; base still moves on by the full count.
            if (num < 0 || static_cast<std::size_t>(num) >= FishImgList.size()) break;
            engine::ui::Image* image = FishImgList[static_cast<std::size_t>(num)];
            // Entries only ever turn white here; a flag that is no longer set does not blacken one
            // again.
            if (image && engine().prefs.GetInt(game::save::FishBookKey(lv, num), 0) == 1)
                image->color = kCaught;
        }
        base += count;
    }
    // Counted from the colours rather than the flags, so the text always agrees with what the book
    // shows.
    caughtCount_ = 0;
    for (const engine::ui::Image* image : FishImgList)
        if (image && image->color == kCaught) ++caughtCount_;
    if (caughtCountText)
        caughtCountText->SetText(std::to_string(caughtCount_) + " / " + std::to_string(FishImgList.size()));
}

void BookManager::OpenBookBtn() {
    // Catches made since the last opening are coloured before the panel appears.
    BookSave();
    if (bookPanel) bookPanel->SetActive(true);
}

void BookManager::CloseBookBtn() {
    if (bookPanel) bookPanel->SetActive(false);
}

void BookManager::CloseInformationBtn() {
    if (informationPanel) informationPanel->SetActive(false);
}

bool BookManager::IsBookPanel() const {
    return bookPanel && bookPanel->activeSelf();
}

// The child index equals the species number only while the container holds no other child ahead of
// the entries. A null or unknown entry gives 0, the same answer as the first entry.
int BookManager::TouchBookNum(const engine::GameObject* entry) const {
    if (!entry || !bookFishParents) return 0;
    const engine::Transform* parents = bookFishParents->transform();
    for (int i = 0; i < parents->childCount(); ++i)
        if (parents->GetChild(i)->gameObject() == entry) return i;
    return 0;
}

void BookManager::OpenFishInformation(int num) {
    const auto* rows = Rows();
    const auto* pictures = Pictures();
    // Both the row and the picture must exist before anything changes, so a bad number leaves the
    // card as it was.
    if (num < 0 || !rows || !pictures || static_cast<std::size_t>(num) >= rows->size() ||
        static_cast<std::size_t>(num) >= pictures->size()) {
        log().Warning("BookManager.OpenFishInformation: no species " + std::to_string(num));
        return;
    }
    const FishInformation& row = (*rows)[static_cast<std::size_t>(num)];
    if (informationPanel) informationPanel->SetActive(true);
    if (informationImg) informationImg->sprite = (*pictures)[static_cast<std::size_t>(num)];
    if (informationFishNameText) informationFishNameText->SetText(row.FishName);
    if (informationFishPriceText) informationFishPriceText->SetText(std::to_string(row.Price));
    for (std::size_t i = 0; i < informationStarList.size(); ++i) {
        engine::GameObject* star = informationStarList[i];
        if (!star) continue;
        // Switching off first makes a star that was already lit go through activation again. Star
        // i lights when i is below the level: level 3 lights stars 0, 1 and 2.
        star->SetActive(false);
        star->SetActive(static_cast<int>(i) < row.FishLv);
    }
}

// A picture without a "NewMark" child is left alone.
void BookManager::MarkNew(engine::GameObject* picture, bool isNew) {
    if (!picture) return;
    if (engine::GameObject* mark = picture->FindChild("NewMark")) mark->SetActive(isNew);
}

// caughtCount comes from the saved flags and shownCaught from the last BookSave, so after a fresh
// catch the first can be one ahead until the book is refreshed.
nlohmann::json BookManager::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (int num = 0; num < FishData::kSpeciesCount; ++num) {
        const int lv = FishData::LevelOfSpecies(num);
        if (IsCaught(lv, num)) keys.push_back(game::save::FishBookKey(lv, num));
    }
    // Read before the return moves the array away.
    const std::size_t caught = keys.size();
    // Whether each picture now on the catch panel wears the "NEW" tag.
    nlohmann::json marks = nlohmann::json::array();
    if (const GameManager* gm = GameManager::instance; gm && gm->uiManager)
        for (const engine::GameObject* picture : gm->uiManager->getFishImgList) {
            const engine::GameObject* mark = picture ? picture->FindChild("NewMark") : nullptr;
            // A missing picture or mark still adds false, keeping positions in line with the catch
            // panel.
            marks.push_back(mark && mark->activeSelf());
        }
    return {{"caughtKeys", std::move(keys)},
            {"caughtCount", caught},
            {"shownCaught", caughtCount_},
            {"open", IsBookPanel()},
            {"cardOpen", informationPanel && informationPanel->activeSelf()},
            {"newOnCatchPanel", std::move(marks)}};
}

void BookManager::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Computed("IsBookPanel", [&] { return IsBookPanel(); });
    v.Computed("caughtCount", [&] { return caughtCount_; });
    v.Computed("FishImgList", [&] { return FishImgList.size(); });
    // 1 for an entry shown in colour, 0 for a silhouette, by species number.
    v.Computed("shownCaught", [&] {
        nlohmann::json shown = nlohmann::json::array();
        for (const engine::ui::Image* image : FishImgList)
            shown.push_back(image && image->color == kCaught ? 1 : 0);
        return shown;
    });
    // Level stars under each entry, by species number.
    v.Computed("entryStars", [&] {
        nlohmann::json stars = nlohmann::json::array();
        if (bookFishParents)
            for (int i = 0; i < bookFishParents->transform()->childCount(); ++i) {
                const engine::Transform* holder =
                    bookFishParents->transform()->GetChild(i)->GetChild(kStarsChild);
                // An entry without a star holder reports 0, so later entries keep their index.
                stars.push_back(holder ? holder->childCount() : 0);
            }
        return stars;
    });
    // Closing the card leaves its stars as they were, so this keeps giving the level of the last
    // card opened.
    v.Computed("informationStars", [&] {
        int on = 0;
        for (const engine::GameObject* star : informationStarList)
            if (star && star->activeSelf()) ++on;
        return on;
    });
    v.Field("lv1_FishCount", lv1_FishCount);
    v.Field("lv2_FishCount", lv2_FishCount);
    v.Field("lv3_FishCount", lv3_FishCount);
    v.Field("lv4_FishCount", lv4_FishCount);
    v.Field("lv5_FishCount", lv5_FishCount);
    v.Field("lv6_FishCount", lv6_FishCount);
    v.Ref("bookFish", bookFish, RefShow::RemapOnly);
    v.Ref("starImg", starImg, RefShow::RemapOnly);
    v.Ref("bookFishParents", bookFishParents, RefShow::RemapOnly);
    v.Refs("FishImgList", FishImgList, RefShow::RemapOnly);
    v.Ref("bookPanel", bookPanel);
    v.Ref("informationPanel", informationPanel);
    v.Ref("informationImg", informationImg);
    v.Refs("informationStar", informationStarList);  // "informationStar0" ... "informationStar5"
    v.Ref("informationFishNameText", informationFishNameText);
    v.Ref("informationFishPriceText", informationFishPriceText);
    v.Ref("caughtCountText", caughtCountText);
}
