/*
 * Opens the card of a tapped book entry, using the colour of its picture as the test for caught
 * and its place among its siblings as the species number.
 */
#include "game/progress/BookFish.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/hub/GameManager.h"
#include "game/progress/BookManager.h"

void BookFish::OnPointerClick(const engine::ui::PointerEventData&) {
    BookManager* book = GameManager::instance ? GameManager::instance->bookManager : nullptr;
    if (!book) return;
    engine::Transform* pictureChild = transform()->GetChild(BookManager::kPictureChild);
    const auto* picture =
        pictureChild ? pictureChild->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
    // White is what BookSave gives a caught entry; any other colour is a silhouette.
    if (!picture || picture->color != engine::render::Color(1.0f)) return;
    // The container's child order must therefore match the species order.
    book->OpenFishInformation(book->TouchBookNum(gameObject()));
}
