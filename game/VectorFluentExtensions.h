// Copies of a vector with one component replaced or offset; the argument is unchanged.
// The 3-D offsets of y and z are spelt WitOffsetY and WitOffsetZ, the names the game's
// scripts call.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class VectorFluentExtensions {
public:
    VectorFluentExtensions() = delete;

    static Engine::Vector2 WithX(Engine::Vector2 v, float x) { return {x, v.y}; }
    static Engine::Vector2 WithOffsetX(Engine::Vector2 v, float x) { return {v.x + x, v.y}; }
    static Engine::Vector2 WithY(Engine::Vector2 v, float y) { return {v.x, y}; }
    static Engine::Vector2 WithOffsetY(Engine::Vector2 v, float y) { return {v.x, v.y + y}; }

    static Engine::Vector3 WithX(Engine::Vector3 v, float x) { return {x, v.y, v.z}; }
    static Engine::Vector3 WithOffsetX(Engine::Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static Engine::Vector3 WithY(Engine::Vector3 v, float y) { return {v.x, y, v.z}; }
    static Engine::Vector3 WitOffsetY(Engine::Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static Engine::Vector3 WithZ(Engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static Engine::Vector3 WitOffsetZ(Engine::Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
};
