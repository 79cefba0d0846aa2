/*
 * Gives the base class's text builder a scalar formatter and logs the result as one entry.
 */
#include "mathlib/BSpline1d.h"

#include "engine/core/Debug.h"

namespace Vortil {

void BSpline1d::Dump() const {
    Engine::Debug::Log(DumpText([](float p) { return TextForm::Default(p); }));
}

}  // namespace Vortil
