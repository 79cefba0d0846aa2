/*
 * Gives the base class's text builder a vector formatter; the knots keep their own default form.
 */
#include "mathlib/BSpline3d.h"

#include "engine/core/Debug.h"

namespace Vortil {

void BSpline3d::Dump() const {
    Engine::Debug::Log(DumpText([](const Engine::Vector3& p) { return TextForm::Fixed(p, 2); }));
}

}  // namespace Vortil
