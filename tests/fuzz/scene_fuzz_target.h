// One fuzz input: any bytes as a scene file and as a template file. Must never crash.
#pragma once
#include <cstddef>
#include <cstdint>

void FuzzSceneBytes(const uint8_t* data, size_t size);
