#pragma once
// The fish book: one entry per species in catalogue order, a black silhouette until the species is
// first caught and its picture in colour from then on; a caught entry opens a card with the
// picture, name, price and level stars. Catches are written to the device store the moment they
// happen ("LV<level>_<number>" = 1) but the book reads them only when it is opened.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class BookManager : public engine::Cloneable<BookManager> {
public:
    /// Stars on the card: one per level of the deepest species.
    static constexpr int kInformationStars = 6;
    /// An entry's children: its picture, then the holder of its level stars.
    static constexpr int kPictureChild = 0;
    static constexpr int kStarsChild = 1;

    // Scene-set, in the order the book lists them.
    engine::GameObject* bookFish = nullptr;         ///< template of one entry (inactive)
    engine::GameObject* starImg = nullptr;          ///< template of one level star (inactive)
    engine::GameObject* bookFishParents = nullptr;  ///< container of the entries, catalogue order
    /// The picture of each entry, index = species number; filled by AddBookFish.
    std::vector<engine::ui::Image*> FishImgList;
    engine::GameObject* bookPanel = nullptr;         ///< the book screen
    engine::GameObject* informationPanel = nullptr;  ///< the card
    engine::ui::Image* informationImg = nullptr;     ///< picture on the card
    /// The card's six level stars, index 0 first.
    std::vector<engine::GameObject*> informationStarList;
    engine::ui::Text* informationFishNameText = nullptr;
    engine::ui::Text* informationFishPriceText = nullptr;
    /// Species of each level, from the pool's per-level queue lists.
    int lv1_FishCount = 0;
    int lv2_FishCount = 0;
    int lv3_FishCount = 0;
    int lv4_FishCount = 0;
    int lv5_FishCount = 0;
    int lv6_FishCount = 0;
    /// The book's "caught / all" line (nullptr: none).
    engine::ui::Text* caughtCountText = nullptr;

    /// Start-up (after the store): builds the entries, all black, and takes the level counts.
    void Initialized();
    /// One entry per species picture of the screens, with as many stars as its catalogue level.
    void AddBookFish();
    /// Records a catch of species `num` of level `lv` (1..6) under "LV<lv>_<num>"; any other level
    /// is not recorded.
    void FishSave(int lv, int num);
    /// Whether "LV<lv>_<num>" holds 1. A level outside 1..6 counts as caught, so nothing is ever
    /// announced as new that the book could not record.
    bool IsCaught(int lv, int num) const;
    /// Reads the saved catches: caught entries turn white (they never turn back) and the count line
    /// is refreshed.
    void BookSave();
    /// The book button: reloads the catches, then opens the book.
    void OpenBookBtn();
    /// The book's close button.
    void CloseBookBtn();
    /// The card's close button.
    void CloseInformationBtn();
    bool IsBookPanel() const;
    /// `entry`'s position among the children of bookFishParents; 0 when it is not one of them.
    int TouchBookNum(const engine::GameObject* entry) const;
    /// Opens the card of species `num`. A number without a catalogue row or picture opens nothing
    /// (warning).
    void OpenFishInformation(int num);
    /// Entries shown in colour since the last BookSave.
    int caughtCount() const { return caughtCount_; }
    /// Shows or hides the "NEW" mark (a child named "NewMark") on a catch-panel picture.
    static void MarkNew(engine::GameObject* picture, bool isNew);

    /// The `book` member of the state dump: the saved catch keys of the catalogue's species, their
    /// number, the entries shown caught and whether the book and the card are open.
    nlohmann::json ToJson() const;

    const char* TypeName() const override { return "BookManager"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    int LevelCount(int lv) const;

    int caughtCount_ = 0;
};
