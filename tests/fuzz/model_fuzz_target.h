// One fuzz input: any bytes as a .glb model. Must never crash.
#pragma once
#include <cstddef>
#include <cstdint>

void FuzzModelBytes(const uint8_t* data, size_t size);
