// Fuzz inputs: any bytes through one parser of bytes from outside the game. None may crash, hang or leak.
#pragma once
#include <cstddef>
#include <cstdint>

void FuzzScene(const uint8_t* data, size_t size);        // as a scene file and as a template file
void FuzzInputScript(const uint8_t* data, size_t size);  // an --input-script file, replayed
void FuzzImage(const uint8_t* data, size_t size);        // a picture file (PNG, JPEG)
void FuzzSound(const uint8_t* data, size_t size);        // a sound file (WAV, Ogg Vorbis)
void FuzzModel(const uint8_t* data, size_t size);        // a .glb model
void FuzzPromotion(const uint8_t* data, size_t size);    // a promoted address list, and one address
void FuzzTransferCode(const uint8_t* data, size_t size); // a typed progress transfer code
