// Registration of the game play's settings and data assets, so scenes and level
// templates can configure them, and of the operations the characters' animation data
// calls (Shot, Shot2 on enemies; AnimatorUpdateModeSet, AnimatorSpeedSet, TrailSet,
// TrailTimeSet on the hero):
//   {"type": "Enemy", "maxHealth": 3, "bullet": {"asset": "Prefabs/Bullet"}, …}
//   {"type": "GameParameter", "MaxStamina": 30, "EnemyColors": [[1, 0.8, 0.1, 1], …]}
// Type names are the class names; setting names are the field names.
//
// Every number is a finite float (or an int in its type's range). Settings the game's
// rules bound are refused outside these ranges when their template or asset is read, with
// an error naming the file, the object and the field:
//   Level.slowTime              0 … 10 s        (the slow-down of each turn)
//   Player.speed                0 … 1 s/unit    (run time per unit of stroke)
//   Bullet.speed                0 … 100 units/s
//   Enemy.maxHealth             1 … 100         (one separator mark per point)
//   Enemy.randX, Enemy.randY    −180 … 180°     (both parts)
//   Enemy.fuzzyPos              −10 … 10 units  (each part)
//   Line.shiftPos               −10 … 10 units  (each part)
//   Line.moveThreshold          0 … 10 units
//   Line.maxLinePosCount        0 … 10000
//   GameParameter.MaxStamina    0 … 1000 units
//   HPBarSeparator.barWidth     0 … 10000 layout units
//   Main.interstitialInterval   0 … 86400 s
// What only the whole level shows (an enemy to kill, everything standing on the arena)
// is checked when the level loop loads the level (LevelCheck.h).
#pragma once

// Safe to call more than once; call at start-up, before loading templates.
void RegisterGameplayTypes();
