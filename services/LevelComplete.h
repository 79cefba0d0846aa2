// The level-complete image: hidden when it starts, shown and hidden on request.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace Vortil::HyperCasual {

class LevelComplete : public Engine::Component {
public:
    Engine::Ref<Engine::Image> image;  // setting

    void Show();
    void Hide();

protected:
    void Start() override;
};

}  // namespace Vortil::HyperCasual
