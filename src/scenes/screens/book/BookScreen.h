#pragma once
// The fish book: the book screen with its 45-entry grid and "caught / all" line, the species card,
// the entry and star templates, the book button on the main screen and the "NEW" tag of the catch
// panel's pictures. Values in BookValues.h.

namespace engine {
class GameObject;
namespace render {
class Picture;
}
}  // namespace engine

class BookManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
}  // namespace art

/// What BuildFishBook needs of the screens made before it.
struct BookInputs {
    engine::GameObject* canvas = nullptr;     ///< the root canvas
    engine::GameObject* uiParents = nullptr;  ///< the main interface group: the book button goes there
    engine::GameObject* managers = nullptr;   ///< where the BookManager component goes
    /// The catch panel's picture template (before the pool copies it): gets the hidden "NEW" tag.
    engine::GameObject* catchPictureTemplate = nullptr;
    const engine::render::Picture* buttonIcon = nullptr;  ///< the book button's fish
};

/// Builds the book (hidden) and its card, adds and fills the BookManager and registers its
/// operations "BookManager.OpenBookBtn", "BookManager.CloseBookBtn" and
/// "BookManager.CloseInformationBtn".
BookManager* BuildFishBook(UiBuilder& b, const BookInputs& in, const art::ScenePictures& pictures,
                           const art::ScreensPictures& art);

}  // namespace scenes
