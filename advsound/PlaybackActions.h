// The Advanced Sound engineer's own actions and its expression.
#pragma once

#include "framework/Ace.h"

namespace vek {

void AddSoundToCache(RunData* object, HostValue, HostValue);
void AddSoundToCacheMasked(RunData* object, HostValue, HostValue);
void PlaySound(RunData* object, HostValue, HostValue);
void PlaySoundLooped(RunData* object, HostValue, HostValue);
void PlaySoundVolumePan(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanLooped(RunData* object, HostValue, HostValue);
void PlaySoundFrequency(RunData* object, HostValue, HostValue);
void PlaySoundLoopedFrequency(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanFrequency(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanLoopedFrequency(RunData* object, HostValue, HostValue);
int32_t SoundIdLastDeck(RunData* object, int32_t cookie);

}  // namespace vek
