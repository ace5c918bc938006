/*
 * Strips colour tags through the free PlainText, qualified because the member hides it.
 */
#include "engine/ui/Text.h"

#include "engine/ui/TextMarkup.h"

namespace engine::ui {

std::string Text::PlainText() const {
    return ui::PlainText(text);
}

}  // namespace engine::ui
