// Simple rigid posing of a character body from its animator: the body is drawn whole
// (no bones), moved a little by what it is doing so that running, slashing, finishing,
// shooting and standing read differently. The pose is a placement in the body's own
// space (world units, its origin the pivot), chosen by the state's name — "Run", "Slash"
// (or "Attack"), "Finish", "Shoot" (or "Shot", "Fire"), anything else as standing — and
// driven by its normalised time: looping states repeat each pass, others hold their end.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

enum class PoseKind { Idle, Run, Slash, Finish, Shoot };

// The kind of movement a state's name stands for (case does not matter).
PoseKind PoseKindOf(std::string_view stateName);
// The body's placement for a state at a normalised time.
Matrix4x4 CharacterPose(const AnimatorStateInfo& state);

}  // namespace Engine
