// Registration of the game play's settings and data assets, so scenes and level
// templates can configure them, and of the operations the characters' animation data
// calls (Shot, Shot2 on enemies; AnimatorUpdateModeSet, AnimatorSpeedSet, TrailSet,
// TrailTimeSet on the hero):
//   {"type": "Enemy", "maxHealth": 3, "bullet": {"asset": "Prefabs/Bullet"}, …}
//   {"type": "GameParameter", "MaxStamina": 30, "EnemyColors": [[1, 0.8, 0.1, 1], …]}
// Type names are the class names; setting names are the field names.
#pragma once

// Safe to call more than once; call at start-up, before loading templates.
void RegisterGameplayTypes();
