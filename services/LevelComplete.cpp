/*
 * Switches the image component on or off, and does nothing when no image is set.
 */
#include "services/LevelComplete.h"

namespace Vortil::HyperCasual {

void LevelComplete::Start() {
    Hide();
}

void LevelComplete::Show() {
    if (auto* i = image.Get()) i->SetEnabled(true);
}

void LevelComplete::Hide() {
    if (auto* i = image.Get()) i->SetEnabled(false);
}

}  // namespace Vortil::HyperCasual
