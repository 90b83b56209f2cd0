// The Advanced Sound engineer's own actions and its expression.
#pragma once

#include "framework/Ace.h"

namespace vek {

// Prompts for the parameters; the handlers take the values by position, not by these texts.
inline constexpr char kSoundFileParam[] = "Sound File";
inline constexpr char kStringIdParam[] = "String ID";
inline constexpr char kLoopsParam[] = "Number of Loops";
inline constexpr char kVolumeParam[] = "Volume (Value from 0=SILENT to 1000=FULL)";
inline constexpr char kPanParam[] = "Pan (Value from -1000=LEFT to 1000=RIGHT (0=CENTER))";
inline constexpr char kFrequencyParam[] = "Frequency Multiplier (1000 = 1.0x, 500 = 0.5x, 2000 = 2.0x, etc)";
inline constexpr char kExtensionMaskParam[] = "File Extension (no .) (eg \"mod\")";

// The two HostValue arguments are unused by the bodies, which fetch their parameters through the
// run object.
void AddSoundToCache(RunData* object, HostValue, HostValue);
void AddSoundToCacheMasked(RunData* object, HostValue, HostValue);
// This and the plays below find the sound by its ID in the cache. An ID that was not added plays
// nothing and reports no error.
void PlaySound(RunData* object, HostValue, HostValue);
void PlaySoundLooped(RunData* object, HostValue, HostValue);
void PlaySoundVolumePan(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanLooped(RunData* object, HostValue, HostValue);
void PlaySoundFrequency(RunData* object, HostValue, HostValue);
void PlaySoundLoopedFrequency(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanFrequency(RunData* object, HostValue, HostValue);
void PlaySoundVolumePanLoopedFrequency(RunData* object, HostValue, HostValue);
// Answers -1 when the sound is unknown or has no deck yet, and also, with a message, when the core
// is too old.
int32_t SoundIdLastDeck(RunData* object, int32_t cookie);

}  // namespace vek
